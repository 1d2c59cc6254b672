/*
 * Replaces many fixed texts in one left-to-right scan. The constructor spells the find texts into
 * a prefix tree and apply walks it from each position it reaches. Only the text is lower-cased
 * during the walk, so a find text must come from buildRulePairs in lower case to match.
 */
#include "rules/avoid_regex_mode.h"

#include "rules/growth_limit.h"
#include "text/string_core.h"

namespace gridora::rules {

AvoidReTable::AvoidReTable(const QString& ReplaceRules) : pairs_(buildRulePairs(ReplaceRules)), nodes_(1) {
    for (qsizetype p = 0; p < qsizetype(pairs_.size()); ++p) {
        qsizetype node = 0;
        for (QChar c : pairs_[size_t(p)].find) {
            const quint64 key = edgeKey(node, c);
            auto edge = edges_.constFind(key);
            if (edge == edges_.constEnd()) {
                edge = edges_.insert(key, qsizetype(nodes_.size()));
                nodes_.emplace_back();
            }
            node = *edge;
        }
        // A repeated find text keeps its first pair. An empty one ends on the root, which apply
        // never reads because it looks at a node only after following an edge.
        if (nodes_[size_t(node)].pair < 0)
            nodes_[size_t(node)].pair = p;
    }
}

QString AvoidReTable::apply(const QString& Str) const {
    if (pairs_.empty())
        return Str;
    QString out;
    out.reserve(Str.size());
    const qsizetype n = Str.size();
    qsizetype i = 0;
    while (i < n) {
        qsizetype best = -1;
        qsizetype node = 0;
        for (qsizetype k = i; k < n; ++k) {
            const auto edge = edges_.constFind(edgeKey(node, text::lowerUnit(Str[k])));
            if (edge == edges_.constEnd())
                break;
            node = *edge;
            const qsizetype pair = nodes_[size_t(node)].pair;
            // Block order beats length, so the walk goes on after a hit. With "ab" listed before
            // "abc", the text "abc" has its "ab" replaced and keeps "c".
            if (pair >= 0 && (best < 0 || pair < best))
                best = pair;
        }
        if (best >= 0) {
            out.append(pairs_[size_t(best)].replace);
            checkRuleGrowth(out.size(), n);
            i += pairs_[size_t(best)].find.size();
        } else {
            out.append(Str[i]);
            ++i;
        }
    }
    return out;
}

QString AvoidRe_ModeReplace(const QString& Str, const QString& ReplaceRules) {
    return AvoidReTable(ReplaceRules).apply(Str);
}

} // namespace gridora::rules
