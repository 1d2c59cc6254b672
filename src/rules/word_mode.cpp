/*
 * Replaces whole words through a table prepared once from a block's header and its lines. The
 * constructor fills a bit set of word characters and a hash from find text to pair; apply() then
 * cuts the text into runs of word characters and looks up each run as a whole. With the pair "cat"
 * to "dog", "Cat cats" becomes "dog cats", as "cats" is a different word.
 */
#include "rules/word_mode.h"

#include "rules/growth_limit.h"
#include "text/string_core.h"

namespace gridora::rules {

namespace {

constexpr QStringView kRusLetters = u"абвгдеёжзийклмнопрстуфхцчшщьъыэюя";
constexpr QStringView kEngLetters = u"abcdefghijklmnopqrstuvwxyz";
constexpr QStringView kNumbers = u"0123456789";

} // namespace

WordModeTable::WordModeTable(const QString& WordModeRules, const QString& ReplaceRules)
    : pairs_(buildRulePairs(ReplaceRules)), wordChars_(std::make_unique<std::bitset<0x10000>>()) {
    firstPair_.reserve(qsizetype(pairs_.size()));
    // Walked backwards because insert overwrites: the first pair of a find text is the one kept.
    for (qsizetype i = qsizetype(pairs_.size()) - 1; i >= 0; --i)
        firstPair_.insert(pairs_[size_t(i)].find, i);

    QString letters = WordModeRules;
    letters.remove(QStringLiteral("[WORDMODE]"));
    if (letters.isEmpty())
        letters = QStringLiteral("{LETTERS}{NUMBERS}");
    // The opening brace is part of each name, so replacing "{LETTERS}" leaves "{ENGLETTERS}" and
    // "{RUSLETTERS}" untouched.
    letters.replace(QStringLiteral("{LETTERS}"), kRusLetters.toString() + kEngLetters.toString());
    letters.replace(QStringLiteral("{ENGLETTERS}"), kEngLetters.toString());
    letters.replace(QStringLiteral("{RUSLETTERS}"), kRusLetters.toString());
    letters.replace(QStringLiteral("{NUMBERS}"), kNumbers.toString());
    // What the header holds now counts character by character, stored lower-cased because
    // isWordChar() lowers a character before its test.
    for (QChar c : letters)
        wordChars_->set(c.toLower().unicode());
}

QString WordModeTable::apply(const QString& Str) const {
    if (pairs_.empty())
        return Str;
    QString out;
    out.reserve(Str.size());
    QString lowerWord;
    const qsizetype n = Str.size();
    qsizetype i = 0;
    while (i < n) {
        if (!isWordChar(Str[i])) {
            out.append(Str[i]);
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < n && isWordChar(Str[end]))
            ++end;
        const QStringView word = QStringView(Str).mid(i, end - i);
        lowerWord.resize(word.size());
        for (qsizetype k = 0; k < word.size(); ++k)
            lowerWord[k] = text::lowerUnit(word[k]);
        // The keys are the find texts as buildRulePairs() gave them, so a pair can match only if
        // its find text is already lower-cased.
        const auto found = firstPair_.constFind(lowerWord);
        if (found == firstPair_.constEnd()) {
            out.append(word);
        } else {
            out.append(pairs_[size_t(*found)].replace);
            // A long replacement of a short word repeated over a long text would otherwise build
            // gigabytes before the rule runner could refuse the result.
            checkRuleGrowth(out.size(), n);
        }
        // The scan goes on behind the word in Str, so inserted text is not replaced again.
        i = end;
    }
    return out;
}

QString WordModeReplace(const QString& Str, const QString& WordModeRules, const QString& ReplaceRules) {
    return WordModeTable(WordModeRules, ReplaceRules).apply(Str);
}

} // namespace gridora::rules
