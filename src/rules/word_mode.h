#pragma once

#include "rules/rule_pairs.h"

#include <QHash>
#include <QString>

#include <bitset>
#include <memory>

namespace gridora::rules {

// The prepared form of a "[WORDMODE]" block, built once and applied to any number of texts.
class WordModeTable {
public:
    WordModeTable(const QString& WordModeRules, const QString& ReplaceRules);

    // Every whole word that equals, ignoring case, the find text of a pair replaced by that pair's
    // replacement; the characters between words copied unchanged. Throws RuleGrowthLimitHit
    // (rules/growth_limit.h) as soon as the result passes the rule result cap.
    QString apply(const QString& Str) const;
    bool empty() const { return pairs_.empty(); }

private:
    bool isWordChar(QChar c) const { return wordChars_->test(c.toLower().unicode()); }

    std::vector<RulePair> pairs_;
    QHash<QString, qsizetype> firstPair_; // lower-cased find text -> its first pair
    std::unique_ptr<std::bitset<0x10000>> wordChars_;
};

// Replaces whole words through the pairs of a "[WORDMODE]" block in one pass. WordModeRules is the
// block's header line: after "[WORDMODE]" it lists the word characters ("{LETTERS}", "{ENGLETTERS}",
// "{RUSLETTERS}", "{NUMBERS}" and single characters), "{LETTERS}{NUMBERS}" when empty. ReplaceRules
// holds the block's lines. Words compare ignoring case; the first pair of a word wins.
QString WordModeReplace(const QString& Str, const QString& WordModeRules, const QString& ReplaceRules);

} // namespace gridora::rules
