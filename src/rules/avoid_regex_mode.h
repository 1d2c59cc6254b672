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
    // there is replaced and the scan jumps past it, so inserted text is never replaced again. Throws
    // RuleGrowthLimitHit (rules/growth_limit.h) as soon as the result passes the rule result cap.
    QString apply(const QString& Str) const;
    bool empty() const { return pairs_.empty(); }

private:
    // The find texts as a prefix tree: walking the text from a position visits every pair whose find
    // text starts there, so the earliest of them is found without trying the pairs one by one.
    struct Node {
        qsizetype pair = -1; // the earliest pair whose find text ends at this node
    };
    static quint64 edgeKey(qsizetype node, QChar c) { return (quint64(node) << 16) | c.unicode(); }

    std::vector<RulePair> pairs_;
    std::vector<Node> nodes_;
    QHash<quint64, qsizetype> edges_; // (node, character) -> child node
};

// Applies the pairs of an "[AVOID_RE]" block (its lines in ReplaceRules) to Str in one scan.
QString AvoidRe_ModeReplace(const QString& Str, const QString& ReplaceRules);

} // namespace gridora::rules
