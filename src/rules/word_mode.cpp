#include "rules/word_mode.h"

#include "rules/rule_pairs.h"
#include "text/string_core.h"

#include <QHash>

#include <bitset>
#include <memory>

namespace gridora::rules {

namespace {

constexpr QStringView kRusLetters = u"абвгдеёжзийклмнопрстуфхцчшщьъыэюя";
constexpr QStringView kEngLetters = u"abcdefghijklmnopqrstuvwxyz";
constexpr QStringView kNumbers = u"0123456789";

using CharSet = std::bitset<0x10000>;

// The word characters of a header, lower-cased; a character counts when its lower case is in the set.
std::unique_ptr<CharSet> wordCharacters(const QString& header) {
    QString spec = header;
    spec.remove(QStringLiteral("[WORDMODE]"));
    if (spec.isEmpty())
        spec = QStringLiteral("{LETTERS}{NUMBERS}");
    spec.replace(QStringLiteral("{LETTERS}"), kRusLetters.toString() + kEngLetters.toString());
    spec.replace(QStringLiteral("{ENGLETTERS}"), kEngLetters.toString());
    spec.replace(QStringLiteral("{RUSLETTERS}"), kRusLetters.toString());
    spec.replace(QStringLiteral("{NUMBERS}"), kNumbers.toString());
    auto set = std::make_unique<CharSet>();
    for (QChar c : spec)
        set->set(c.toLower().unicode());
    return set;
}

} // namespace

QString WordModeReplace(const QString& Str, const QString& WordModeRules, const QString& ReplaceRules) {
    const std::vector<RulePair> pairs = BuildRulePairs(ReplaceRules);
    if (pairs.empty())
        return Str;
    QHash<QString, qsizetype> firstPair;
    firstPair.reserve(qsizetype(pairs.size()));
    // Walked backwards because insert overwrites: the first pair of a find text is the one kept.
    for (qsizetype i = qsizetype(pairs.size()) - 1; i >= 0; --i)
        firstPair.insert(pairs[size_t(i)].find, i);

    const std::unique_ptr<CharSet> word = wordCharacters(WordModeRules);
    auto isWordChar = [&word](QChar c) { return word->test(c.toLower().unicode()); };

    QString out;
    out.reserve(Str.size());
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
        const QStringView wordText = QStringView(Str).mid(i, end - i);
        const auto found = firstPair.constFind(text::LowerCaseUnits(wordText));
        if (found == firstPair.constEnd())
            out.append(wordText);
        else
            out.append(pairs[size_t(*found)].replace);
        i = end;
    }
    return out;
}

} // namespace gridora::rules
