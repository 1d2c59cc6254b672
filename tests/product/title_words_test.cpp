#include "product/title_words.h"

#include <gtest/gtest.h>

using namespace gridora::product;

namespace {

struct WordsCase {
    QString title;
    QStringList words;
};

TEST(TitleWords, SplitsRunsOfLettersAndDigitsLowerCasedWithYoFolded) {
    const WordsCase cases[] = {
        {u"Смартфон Apple iPhone 12 128GB, черный!"_qs,
         {u"смартфон"_qs, u"apple"_qs, u"iphone"_qs, u"12"_qs, u"128gb"_qs, u"черный"_qs}},
        {u"Цвет: Зелёный"_qs, {u"цвет"_qs, u"зеленый"_qs}},
        {u"ЧЁРНЫЙ ЁЖ"_qs, {u"черный"_qs, u"еж"_qs}},
        {u"wi_fi 5.0/usb-c"_qs, {u"wi"_qs, u"fi"_qs, u"5"_qs, u"0"_qs, u"usb"_qs, u"c"_qs}},
        {u"Señor Ḻ"_qs, {u"señor"_qs, u"ḻ"_qs}},
        {u""_qs, {}},
        {u" ,.!-- "_qs, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitTitleWords(c.title), c.words) << c.title.toStdString();
}

TEST(TitleWords, LookAlikeFolding) {
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {u"usв"_qs, u"usb"_qs},
        {u"тест"_qs, u"tect"_qs},
        {u"АСЕУНКХВРОМТ"_qs, u"ACEYHKXBPOMT"_qs},
        {u"асеункхвромт"_qs, u"aceyhkxbpomt"_qs},
        {u"бгдЖзЯ 12!"_qs, u"бгдЖзЯ 12!"_qs},
        {u""_qs, u""_qs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplaceRUtoENSimillarChars(c.in), c.out);
}

TEST(TitleWords, CountSimilarWordsPairsEachWordOnce) {
    const struct {
        QString a;
        QString b;
        int pairs;
        int totalA;
        int totalB;
    } cases[] = {
        {u"Кабель USB"_qs, u"Кабель USВ"_qs, 2, 2, 2},
        {u"Apple apple"_qs, u"apple"_qs, 1, 2, 1},
        {u"apple"_qs, u"Apple apple"_qs, 1, 1, 2},
        {u"a a b"_qs, u"a b b a"_qs, 3, 3, 4},
        {u"черный чехол"_qs, u"Чехол ЧЕРНЫЙ"_qs, 2, 2, 2},
        {u""_qs, u"слово"_qs, 0, 0, 1},
        {u"!!"_qs, u""_qs, 0, 0, 0},
    };
    for (const auto& c : cases) {
        int t1 = -1;
        int t2 = -1;
        EXPECT_EQ(CountSimilarWords3(c.a, c.b, t1, t2), c.pairs) << c.a.toStdString();
        EXPECT_EQ(t1, c.totalA);
        EXPECT_EQ(t2, c.totalB);
        EXPECT_EQ(CountSimilarWords(c.a, c.b), c.pairs);
    }
}

TEST(TitleWords, OnlyRussianLetters) {
    const struct {
        QString text;
        bool only;
    } cases[] = {
        {u"Привет мир"_qs, true}, {u"Ёлка"_qs, false},     {u"тест 2"_qs, false},
        {u""_qs, true},           {u"да\r\nнет"_qs, true}, {u"ёж"_qs, false},
        {u"а\tб"_qs, false},      {u"мир!"_qs, false},     {u"abc"_qs, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ISOnlyRUSCharsInString(c.text), c.only) << c.text.toStdString();
}

} // namespace
