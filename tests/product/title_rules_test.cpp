#include "product/title_rules.h"

#include <gtest/gtest.h>

using namespace gridora::product;

namespace {

TEST(TitleRules, Parsing) {
    const struct {
        QString text;
        QList<TitleRule> rules;
    } cases[] = {
        {u"Смартфон|телефон{br}ЧЕХОЛ"_qs, {{u"смартфон"_qs, u"телефон"_qs}, {u"чехол"_qs, u""_qs}}},
        {u"|x"_qs, {}},
        {u"a|b|c"_qs, {{u"a"_qs, u"b|c"_qs}}},
        {u""_qs, {}},
        {u"  \r\n \t "_qs, {}},
        {u"  gb  \r\n\r\n  мм | миллиметр \rX\nx|"_qs,
         {{u"gb"_qs, u""_qs}, {u"мм"_qs, u"миллиметр"_qs}, {u"x"_qs, u""_qs}, {u"x"_qs, u""_qs}}},
        // "ё" is folded whatever its case
        {u"Ёлка|ЗЕЛЁНАЯ\nёж"_qs, {{u"елка"_qs, u"зеленая"_qs}, {u"еж"_qs, u""_qs}}},
        {u"a{BR}b"_qs, {{u"a{br}b"_qs, u""_qs}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseTitleRules(c.text).rules(), c.rules) << c.text.toStdString();
}

TEST(TitleRules, VerticalLineIsAppendedOnlyWhenMissing) {
    EXPECT_EQ(ActuateVerticalLineOnReplaceRules(u"abc"_qs), u"abc|"_qs);
    EXPECT_EQ(ActuateVerticalLineOnReplaceRules(u"a|b"_qs), u"a|b"_qs);
    EXPECT_EQ(ActuateVerticalLineOnReplaceRules(QString()), QString());
}

// Each rule in list order, acting on every word equal to its from: the plain reading of the rules.
QString applyRulesOneByOne(const QList<TitleRule>& rules, QString word) {
    for (const TitleRule& r : rules)
        if (!word.isEmpty() && word == r.from)
            word = r.to;
    return word;
}

TEST(TitleRules, ApplyChainsInListOrder) {
    const struct {
        QString rules;
        QString word;
        QString result;
    } cases[] = {
        {u"a|b\nb|c"_qs, u"a"_qs, u"c"_qs}, {u"b|c\na|b"_qs, u"a"_qs, u"b"_qs},
        {u"a|b\na|c"_qs, u"a"_qs, u"b"_qs}, {u"a|b\nb|a\na|z"_qs, u"a"_qs, u"z"_qs},
        {u"a|\na|z"_qs, u"a"_qs, u""_qs},   {u"a|b c\nb c|d"_qs, u"a"_qs, u"d"_qs},
        {u"a|b"_qs, u"x"_qs, u"x"_qs},      {u""_qs, u"a"_qs, u"a"_qs},
    };
    for (const auto& c : cases) {
        const TitleRuleList list = parseTitleRules(c.rules);
        EXPECT_EQ(list.apply(c.word), c.result) << c.rules.toStdString();
        EXPECT_EQ(applyRulesOneByOne(list.rules(), c.word), c.result);
    }
}

TEST(TitleRules, ApplyAgreesWithTheOneByOneReadingOnManyRuleSets) {
    // Rules over a four-word alphabet so that chains, cycles and repeated froms are frequent.
    const QStringList alphabet{u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs, u""_qs};
    quint32 seed = 12345;
    const auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % quint32(n));
    };
    for (int set = 0; set < 300; ++set) {
        QList<TitleRule> rules;
        const int count = 1 + next(8);
        for (int i = 0; i < count; ++i)
            rules.append({alphabet[next(4)], alphabet[next(5)]});
        const TitleRuleList list(rules);
        for (int w = 0; w < 4; ++w)
            EXPECT_EQ(list.apply(alphabet[w]), applyRulesOneByOne(rules, alphabet[w]));
    }
}

TEST(TitleRules, LoadersReplaceTheirOwnList) {
    CompareTitlesRules rules;
    LoadCompareTwoTitlesReplaceRules(rules, u"a|b"_qs);
    LoadCompareTwoTitlesRemoveWordsRules(rules, u"gb|ignored"_qs);
    EXPECT_EQ(rules.replaceRules.rules(), (QList<TitleRule>{{u"a"_qs, u"b"_qs}}));
    EXPECT_EQ(rules.removeWordsRules.rules(), (QList<TitleRule>{{u"gb"_qs, u"ignored"_qs}}));
    EXPECT_TRUE(rules.removeWordsRules.hasFrom(u"gb"_qs));
    LoadCompareTwoTitlesReplaceRules(rules, QString());
    EXPECT_TRUE(rules.replaceRules.isEmpty());
    EXPECT_FALSE(rules.removeWordsRules.isEmpty());
}

} // namespace
