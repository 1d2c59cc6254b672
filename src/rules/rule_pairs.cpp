/*
 * Cuts each line of a block at its first bar into a find and replace pair.
 */
#include "rules/rule_pairs.h"

#include "text/string_core.h"

namespace gridora::rules {

std::vector<RulePair> buildRulePairs(const QString& ReplaceRules) {
    std::vector<RulePair> pairs;
    for (const QString& line : text::splitLines(ReplaceRules)) {
        const qsizetype bar = line.indexOf(QLatin1Char('|'));
        // Covers both no bar (-1) and an empty find part (0); "a|b|c" gives "a" and "b|c".
        if (bar < 1)
            continue;
        pairs.push_back({text::lowerCaseUnits(QStringView(line).left(bar)), line.mid(bar + 1)});
    }
    return pairs;
}

} // namespace gridora::rules
