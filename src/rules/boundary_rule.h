#pragma once

#include "rules/boundary_pattern.h"
#include "rules/plain_replacer.h"

#include <QString>

#include <vector>

namespace gridora::rules {

// A boundary rule line (find part with "{skip}"/"{get}", replace part and its modifiers) read once and
// applied to any number of texts: the find part is merged, classified and split into boundaries here, so
// a run over many cells only pays for the scan.
class BoundaryRule {
public:
    BoundaryRule(const QString& firstparam, const QString& secondparam, bool ignorecase, bool once,
                 bool GreedyMode, bool reverse);

    // The new text; the outputs get the rule's skip-value list and its get value.
    QString apply(const QString& str, QString& PrevSkipVALUEOut, QString& PrevGETVALUEOut) const;

private:
    enum class Form { TailSkip, TailGet, WholeGet, WholeSkip, General };

    Form form_ = Form::General;
    QString prefix_; // of a tail form, as compared
    QString replace_;
    BoundaryPattern pattern_;
    // Without letter case, a forward scan finds each piece of the pattern with these rather than in a
    // lower-cased copy of every text.
    std::vector<PlainReplacer> pieceFinders_;
    bool ignorecase_ = false;
    bool once_ = false;
    bool greedy_ = true;
    bool reverse_ = false;
};

} // namespace gridora::rules
