#pragma once

#include <QString>

#include <vector>

namespace gridora::rules {

// One line "find|replace" of a word-mode or avoid-regex block: the find text lower-cased by UTF-16
// unit, the replacement as written (everything after the first "|").
struct RulePair {
    QString find;
    QString replace;
};

// The pairs of a block's lines in order; lines without "|" or beginning with "|" give none. The lines
// are taken raw: no escape or marker of the rule language applies inside a block.
std::vector<RulePair> buildRulePairs(const QString& ReplaceRules);

} // namespace gridora::rules
