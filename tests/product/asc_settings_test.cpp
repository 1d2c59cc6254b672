#include "product/asc_settings.h"

#include <gtest/gtest.h>

using namespace gridora::product;

namespace {

TEST(AscSettings, DefaultsAndComparison) {
    AscSettings s;
    EXPECT_EQ(s.skuMatchType, 2);
    EXPECT_EQ(s.wordsMatchType, 1);
    EXPECT_EQ(s.minWordsToMatch, 3);
    EXPECT_TRUE(
        compareTitlesWithAsc(s, u"Смартфон Apple iPhone 12 128GB черный"_qs, u"Apple iPhone 12 128GB"_qs));
    s.wordsMatchType = 0;
    s.skuMatchType = 0;
    EXPECT_FALSE(compareTitlesWithAsc(s, u"Apple iPhone 12"_qs, u"Apple iPhone 12"_qs));
}

TEST(AscSettings, RuleTextsTakeEffectAtTheNextComparison) {
    AscSettings s;
    s.wordsMatchType = 2;
    s.minWordsToMatch = 2;
    EXPECT_FALSE(compareTitlesWithAsc(s, u"Флешка Kingston 128GB"_qs, u"Флешка Kingston 128"_qs));
    s.removeWordsText = u"GB"_qs;
    EXPECT_TRUE(compareTitlesWithAsc(s, u"Флешка Kingston 128GB"_qs, u"Флешка Kingston 128"_qs));
    s.replaceRulesText = u"флешка|накопитель"_qs;
    EXPECT_TRUE(compareTitlesWithAsc(s, u"Накопитель Kingston 128"_qs, u"Флешка Kingston 128GB"_qs));
    EXPECT_EQ(loadAscRules(s).replaceRules.rules().size(), 1);
}

TEST(AscSettings, ProjectItemsRoundTrip) {
    AscSettings s;
    s.skuMatchType = 0;
    s.wordsMatchType = 2;
    s.minWordsToMatch = 5;
    s.replaceRulesText = u"a|b\r\nc|"_qs;
    s.removeWordsText = u"gb"_qs;
    QMap<QString, QString> items;
    writeAscSettings(s, items);
    EXPECT_EQ(items.value(u"F47_RB1"_qs), u"1"_qs);
    EXPECT_EQ(items.value(u"F47_RB4"_qs), u"3"_qs);
    EXPECT_EQ(items.value(u"F47_SPIN1"_qs), u"5"_qs);
    EXPECT_EQ(items.value(u"F47_M1"_qs), s.replaceRulesText);
    EXPECT_EQ(items.value(u"F47_M2"_qs), s.removeWordsText);
    AscSettings back;
    readAscSettings(items, back);
    EXPECT_EQ(back, s);
}

TEST(AscSettings, UnreadableItemsKeepTheCurrentValues) {
    const struct {
        QString key;
        QString value;
    } cases[] = {
        {u"F47_RB1"_qs, u"0"_qs},
        {u"F47_RB1"_qs, u"x"_qs},
        {u"F47_RB4"_qs, u"4"_qs},
        {u"F47_SPIN1"_qs, u""_qs},
    };
    for (const auto& c : cases) {
        AscSettings s;
        readAscSettings({{c.key, c.value}}, s);
        EXPECT_EQ(s, AscSettings{}) << c.key.toStdString() << "=" << c.value.toStdString();
    }
    AscSettings s;
    readAscSettings({{u"F47_SPIN1"_qs, u"0"_qs}}, s);
    EXPECT_EQ(s.minWordsToMatch, 1);
    readAscSettings({{u"F47_SPIN1"_qs, u"99999999"_qs}}, s);
    EXPECT_EQ(s.minWordsToMatch, 77888);
}

} // namespace
