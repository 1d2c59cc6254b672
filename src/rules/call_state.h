#pragma once

#include "rules/operator_hooks.h"

#include <QHash>
#include <QString>

namespace gridora::rules {

// Values captured by boundary rules, for "{prevskip}", "{prevskip(N)}" and "{prevget}" of later lines.
struct SkipGetMemory {
    QString PrevSkipVALUE;
    QString PrevGETVALUE;
    QString PrevSkipVALUECACHE;
    QString PrevGETVALUECACHE;
};

// Everything one run of a rule text over one text keeps; nothing of it passes to the next text.
struct CallState {
    QString text;
    QString OriginalStr2;
    bool iSaveAndExitMode = false;
    bool stopped = false;
    bool OneRuleMode = false;
    bool OneRuleModeIsDone = false;
    QString OriginalStr;
    QHash<QString, QString> FRVARIABLES; // lower-cased, trimmed name -> value
    ElementsArrayDATA ElementsArrayDATAStr;
    SkipGetMemory memory;
};

// Flags of one rule line after its modifiers.
struct LineFlags {
    bool replaceAll = true;
    bool ignoreCase = false;
    bool lineMode = false;
    bool reverse = false;
    bool greedy = true;
};

} // namespace gridora::rules
