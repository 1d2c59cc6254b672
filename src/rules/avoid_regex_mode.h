#pragma once

#include "rules/rule_pairs.h"

#include <QHash>
#include <QString>

namespace gridora::rules {

// The prepared form of an "[AVOID_RE]" block, built once and applied to any number of texts.
class AvoidReTable {
public:
    explicit AvoidReTable(const QString& ReplaceRules);

    // One scan ignoring case: at each position the first pair in block order whose find text starts
    // there is replaced and the scan jumps past it, so inserted text is never replaced again.
    QString apply(const QString& Str) const;
    bool empty() const { return pairs_.empty(); }

private:
    std::vector<RulePair> pairs_;
    QHash<char16_t, std::vector<size_t>> buckets_; // first character -> pairs in block order
};

// Applies the pairs of an "[AVOID_RE]" block (its lines in ReplaceRules) to Str in one scan.
QString AvoidRe_ModeReplace(const QString& Str, const QString& ReplaceRules);

} // namespace gridora::rules
