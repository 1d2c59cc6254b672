#include "product/color_words.h"

#include <gtest/gtest.h>

using namespace gridora::product;

namespace {

TEST(ColorWords, CodeOfTheLastColourWord) {
    const struct {
        QString text;
        int code;
    } cases[] = {
        {u"Футболка белая, размер XL"_qs, 7},
        {u"Чехол черный/красный"_qs, 2},
        {u"Цвет: Зелёный"_qs, 1},
        {u"GREEN tea"_qs, 1},
        {u"Кроссовки темно-синие"_qs, 0},
        {u"ЧЁРНЫЙ"_qs, 9},
        {u"хаки"_qs, 1},
        {u"антрацит"_qs, 5},
        {u"Пурпурная"_qs, 11},
        {u"разноцветный"_qs, 12},
        {u"бежевая"_qs, 14},
        {u"оливковый"_qs, 15},
        {u"шоколадный brown"_qs, 10},
        {u"yellow золотой"_qs, 8},
        {u"purple"_qs, 6},
        {u"orange"_qs, 4},
        {u"голубая"_qs, 3},
        {u"черныйкот"_qs, 0},
        {u""_qs, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GETColorCode(c.text), c.code) << c.text.toStdString();
}

TEST(ColorWords, PhraseTableLoading) {
    ColorPhraseTable table;
    LoadColorWordsArray(
        table, u"  Синий  \r\nТёмно синий|темно-синий\nкрасный | red\r123\n---\n\nзеленый, светлый"_qs);
    ASSERT_EQ(table.phrases().size(), 4);
    EXPECT_EQ(table.phrases()[0].words, QStringList{u"синий"_qs});
    EXPECT_EQ(table.phrases()[0].replacement, QString());
    EXPECT_EQ(table.phrases()[1].words, (QStringList{u"темно"_qs, u"синий"_qs}));
    EXPECT_EQ(table.phrases()[1].replacement, u"темно-синий"_qs);
    EXPECT_EQ(table.phrases()[2].replacement, u" red"_qs);
    EXPECT_EQ(table.phrases()[3].words, (QStringList{u"зеленый"_qs, u"светлый"_qs}));

    LoadColorWordsArray(table, QString());
    EXPECT_TRUE(table.isEmpty());
}

TEST(ColorWords, ColourOfATitleByPhrases) {
    ColorPhraseTable table;
    LoadColorWordsArray(table, u"синий\nтемно синий|темно-синий\nкрасный\nbright red\nred|красный"_qs);
    const struct {
        QString title;
        QString colour;
    } cases[] = {
        {u"Куртка синий темно"_qs, u"темно-синий"_qs},
        {u"Куртка СИНИЙ"_qs, u"синий"_qs},
        {u"Куртка"_qs, u""_qs},
        {u""_qs, u""_qs},
        // equal lengths: the phrase whose first word stands later in the title wins
        {u"синий или красный"_qs, u"красный"_qs},
        {u"красный или синий"_qs, u"синий"_qs},
        {u"Red, bright"_qs, u"bright red"_qs},
        {u"red"_qs, u"красный"_qs},
        {u"синий2"_qs, u"синий"_qs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExtractColorFromATitle(table, c.title), c.colour) << c.title.toStdString();
}

TEST(ColorWords, SameFirstWordTieGoesToTheEarlierLine) {
    ColorPhraseTable table;
    LoadColorWordsArray(table, u"синий темный|первый\nсиний светлый|второй"_qs);
    EXPECT_EQ(ExtractColorFromATitle(table, u"синий светлый темный"_qs), u"первый"_qs);
    EXPECT_EQ(ExtractColorFromATitle(ColorPhraseTable{}, u"синий"_qs), QString());
}

} // namespace
