/*
 * Decides whether two product titles name the same product, and rebuilds titles as cleaned words
 * joined by spaces. A comparison tries the SKUs first and ends there when they settle it;
 * otherwise both titles go through the remove rules, the word splitter, the replace rules and
 * look-alike folding, and equal words are paired off one to one. The two clean-up functions share
 * one routine, which has a wider notion of a word and applies the replace rules but not the remove
 * rules.
 */
#include "product/title_compare.h"

#include "product/color_words.h"
#include "product/sku_extraction.h"
#include "product/title_chars.h"
#include "product/title_words.h"

#include <algorithm>

namespace gridora::product {

QString removeTitleWords(const TitleRuleList& removeRules, QStringView title) {
    if (removeRules.isEmpty())
        return title.toString();
    QString out;
    out.reserve(title.size());
    const qsizetype n = title.size();
    qsizetype i = 0;
    while (i < n) {
        if (!text::isLetterChar(title[i])) {
            out.append(title[i]);
            ++i;
            continue;
        }
        // The run stops at the first non-letter, so with the rule "nike" the title "Nike2 Air"
        // becomes "2 Air". Separators around a deleted run stay in place.
        qsizetype end = i + 1;
        while (end < n && text::isLetterChar(title[end]))
            ++end;
        QString run(end - i, Qt::Uninitialized);
        for (qsizetype k = i; k < end; ++k)
            run[k - i] = foldYo(title[k].toLower());
        if (!removeRules.hasFrom(run))
            out.append(title.mid(i, end - i));
        i = end;
    }
    return out;
}

QString skuForTitleComparison(QStringView title, int& trustLevel) {
    return PerformSKUForCompare(ExtractSKUFromTitle(title, trustLevel));
}

namespace {

// False means undecided, not different: the caller then goes on to the words.
bool skusDecide(const QString& title1, const QString& title2, int skuMatchType) {
    if (skuMatchType != SkuMatchSku && skuMatchType != SkuMatchSkuColor)
        return false;
    int trust1 = 0;
    int trust2 = 0;
    const QString sku1 = skuForTitleComparison(title1, trust1);
    const QString sku2 = skuForTitleComparison(title2, trust2);
    // Testing the length of sku1 covers sku2 as well, because the two must be equal to get past
    // this line.
    if (sku1.size() < 4 || trust1 < 3 || sku1 != sku2)
        return false;
    if (skuMatchType == SkuMatchSku)
        return true;
    const int c1 = GETColorCode(title1);
    const int c2 = GETColorCode(title2);
    // Code 0 agrees with any colour: 0 and 5 pass, 5 and 5 pass, 3 and 5 do not.
    return c1 == 0 || c2 == 0 || c1 == c2;
}

struct RuleWords {
    QStringList words; // after the rules and then folded; "" where a rule emptied a word
    int nonColor = 0;
};

RuleWords wordsAfterRules(const CompareTitlesRules& rules, const QString& title) {
    RuleWords r;
    forEachTitleWord(removeTitleWords(rules.removeWordsRules, title), [&](QString w) {
        QString replaced = rules.replaceRules.apply(w);
        // The colour is looked up before folding, which would put Latin letters into a Russian
        // colour word. A word emptied by a rule is not counted but stays in the list as "", which
        // the pairing treats as already settled.
        if (!replaced.isEmpty() && GETColorCode(replaced) == 0)
            ++r.nonColor;
        r.words.append(ReplaceRUtoENSimillarChars(replaced));
    });
    return r;
}

} // namespace

bool CompareTwoTitles(const CompareTitlesRules& rules, const QString& Title1, const QString& Title2,
                      int WordsMatchType, int SKUMatchType, int MinWordsToMatch) {
    if (skusDecide(Title1, Title2, SKUMatchType))
        return true;
    if (WordsMatchType < 1)
        return false;

    RuleWords a = wordsAfterRules(rules, Title1);
    RuleWords b = wordsAfterRules(rules, Title2);

    bool paired = false;
    // Clearing both partners keeps the pairing one to one: "nike nike" against "nike" leaves one
    // "nike" over in the first list. The nonColor counts were taken earlier, so clearing does not
    // lower them.
    for (QString& wa : a.words) {
        if (wa.isEmpty())
            continue;
        for (QString& wb : b.words) {
            if (!wb.isEmpty() && wb == wa) {
                wa.clear();
                wb.clear();
                paired = true;
                break;
            }
        }
    }
    if (!paired)
        return false;

    // Zero or a negative setting still asks for one word, so two titles made of the same single
    // colour word do not match here.
    const int minimum = std::max(1, MinWordsToMatch);
    const auto allEmpty = [](const QStringList& words) {
        return std::all_of(words.begin(), words.end(), [](const QString& w) { return w.isEmpty(); });
    };
    const bool allA = allEmpty(a.words);
    const bool allB = allEmpty(b.words);
    const bool enough = a.nonColor >= minimum && b.nonColor >= minimum;
    // With "red" a colour and no rules, "nike air red" against "nike air" leaves "red" unpaired.
    // Both titles have two other words, so up to a minimum of 2 the one-way mode accepts them,
    // while the two-way mode does not.
    if (WordsMatchType == WordsMatchTwoWay)
        return allA && allB && enough;
    return (allA || allB) && enough;
}

namespace {

// The word a replacement takes the place of keeps its capital first letter: rules are lower-case.
QString replacementSpelledLike(const QString& replacement, QStringView word) {
    if (replacement.isEmpty() || word.isEmpty() || !word[0].isUpper())
        return replacement;
    return replacement.left(1).toUpper() + replacement.mid(1);
}

QString fancyTitle(const CompareTitlesRules& rules, QStringView Title1, bool replaceWords) {
    QString out;
    const qsizetype n = Title1.size();
    qsizetype i = 0;
    while (i < n) {
        if (!isTitleWordChar(Title1[i])) {
            ++i;
            continue;
        }
        // A word starts with a letter or digit but may run on over the four joining characters. A
        // rule for "air-max" therefore applies here, while CompareTwoTitles looks up "air" and
        // "max" separately.
        qsizetype end = i + 1;
        while (end < n) {
            const QChar c = Title1[end];
            const char16_t u = c.unicode();
            if (!isTitleWordChar(c) && u != u'-' && u != u'_' && u != u'+' && u != u'.')
                break;
            ++end;
        }
        QStringView span = Title1.mid(i, end - i);
        i = end;
        // One final point is dropped, so "2.0." becomes "2.0". The span cannot become empty, as
        // its first character is a letter or digit.
        if (span.endsWith(QLatin1Char('.')))
            span.chop(1);
        QString word(span.size(), Qt::Uninitialized);
        QString lowered(span.size(), Qt::Uninitialized);
        for (qsizetype k = 0; k < span.size(); ++k) {
            // foldYo changes the small letter alone, so a capital "Ё" survives in word; lowered is
            // lower-cased first and has "е" there, as the rules do.
            word[k] = foldYo(span[k]);
            lowered[k] = foldYo(span[k].toLower());
        }
        if (!rules.replaceRules.isEmpty()) {
            const QString replaced = rules.replaceRules.apply(lowered);
            if (replaced.isEmpty())
                continue;
            // When the rules leave the word as it was, the title's own spelling is kept, so "NIKE"
            // does not turn into "Nike".
            if (replaceWords && replaced != lowered)
                word = replacementSpelledLike(replaced, word);
        }
        if (!out.isEmpty())
            out.append(QLatin1Char(' '));
        out.append(word);
    }
    return out;
}

} // namespace

QString MakeFancyTitle(const CompareTitlesRules& rules, QStringView Title1) {
    return fancyTitle(rules, Title1, false);
}

QString cleanTitleWords(const CompareTitlesRules& rules, QStringView title) {
    return fancyTitle(rules, title, true);
}

} // namespace gridora::product
