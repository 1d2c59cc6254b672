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
    QString text;                  // the text as the rules have made it so far
    QString OriginalStr2;          // the text at the start of the run, after "[COPY:" expansion
    bool iSaveAndExitMode = false; // a line with the save-and-exit modifier ran: the next line ends the run
    bool stopped = false;          // a flow marker ended the run
    bool OneRuleMode = false; // inside a one-rule block: only its first line that changes the text applies
    bool OneRuleModeIsDone = false; // a line of the one-rule block changed the text; the rest are skipped
    QString OriginalStr;            // the text at the start of the current one-rule block
    QHash<QString, QString> FRVARIABLES; // lower-cased, trimmed name -> value
    ElementsArrayDATA
        ElementsArrayDATAStr; // the elements cut out by the last element-array rule, for pasting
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
