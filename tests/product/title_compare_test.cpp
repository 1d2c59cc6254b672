#include "product/title_compare.h"
#include "title_rules_of.h"

#include <gtest/gtest.h>

using namespace gridora::product;

namespace {

struct CompareCase {
    const char* name;
    QString title1;
    QString title2;
    int words;
    int sku;
    int minimum;
    QString replace;
    QString remove;
    bool same;
};

const QString kPhone = u"Смартфон Apple iPhone 12 128GB черный"_qs;

const CompareCase kCompareCases[] = {
    {"identical titles with both steps off", kPhone, kPhone, 0, 0, 1, {}, {}, false},
    {"empty titles, words", {}, {}, 1, 2, 1, {}, {}, false},
    {"empty titles, two way", {}, {}, 2, 1, 0, {}, {}, false},
    {"one way, colour not counted", kPhone, u"Apple iPhone 12 128GB"_qs, 1, 0, 3, {}, {}, true},
    {"one way, reversed", u"Apple iPhone 12 128GB"_qs, kPhone, 1, 0, 3, {}, {}, true},
    {"two way leaves words unpaired", kPhone, u"Apple iPhone 12 128GB"_qs, 2, 0, 3, {}, {}, false},
    {"minimum above the shorter title", kPhone, u"Apple iPhone 12 128GB"_qs, 1, 0, 5, {}, {}, false},
    {"minimum equal to the shorter title", kPhone, u"Apple iPhone 12 128GB"_qs, 1, 0, 4, {}, {}, true},
    {"look-alike letters fold", u"Кабель USB"_qs, u"Кабель USВ"_qs, 2, 0, 2, {}, {}, true},
    {"case and yo ignored", u"ЗЕЛЁНЫЙ Чай Пуэр"_qs, u"зеленый чай пуэр"_qs, 2, 0, 2, {}, {}, true},
    {"sku decides whatever the words",
     u"Фильтр XYZ-1234"_qs,
     u"Фильтр для воды XYZ1234"_qs,
     0,
     1,
     3,
     {},
     {},
     true},
    {"same pair by words only", u"Фильтр XYZ-1234"_qs, u"Фильтр для воды XYZ1234"_qs, 1, 0, 1, {}, {}, false},
    {"short sku never decides", u"Товар AB-1"_qs, u"Другое AB-1"_qs, 0, 1, 1, {}, {}, false},
    {"digits-only sku never decides", u"Товар 123456"_qs, u"Другое 123456"_qs, 0, 1, 1, {}, {}, false},
    {"sku mode 1 ignores colours",
     u"Кружка ABC-123 красная"_qs,
     u"Кружка ABC123 синяя"_qs,
     0,
     1,
     1,
     {},
     {},
     true},
    {"sku+color: colours differ, words off",
     u"Кружка ABC-123 красная"_qs,
     u"Кружка ABC123 синяя"_qs,
     0,
     2,
     1,
     {},
     {},
     false},
    {"sku+color: colours differ, words decide",
     u"Кружка ABC-123 красная"_qs,
     u"Кружка ABC123 синяя"_qs,
     1,
     2,
     1,
     {},
     {},
     false},
    {"sku+color: one title without colour",
     u"Кружка ABC-123 красная"_qs,
     u"Кружка ABC123"_qs,
     0,
     2,
     1,
     {},
     {},
     true},
    {"sku+color: same colour", u"Кружка ABC-123 красная"_qs, u"ABC123 RED"_qs, 0, 2, 1, {}, {}, true},
    {"unknown sku mode is off", u"Фильтр XYZ-1234"_qs, u"Фильтр для воды XYZ1234"_qs, 0, 3, 1, {}, {}, false},
    {"remove rule cuts letters off numbers",
     u"Флешка 128GB"_qs,
     u"Флешка 128"_qs,
     2,
     0,
     2,
     {},
     u"gb"_qs,
     true},
    {"without the remove rule", u"Флешка 128GB"_qs, u"Флешка 128"_qs, 2, 0, 2, {}, {}, false},
    {"removal joins digits", u"Память 7gb8"_qs, u"Память 78"_qs, 2, 0, 2, {}, u"GB"_qs, true},
    {"remove rule matches whole letter runs only",
     u"Кабель gbx"_qs,
     u"Кабель x"_qs,
     2,
     0,
     1,
     {},
     u"gb"_qs,
     false},
    {"replace rule with empty to",
     kPhone,
     u"Apple iPhone 12 128GB черный"_qs,
     2,
     0,
     4,
     u"смартфон|"_qs,
     {},
     true},
    {"without the replace rule", kPhone, u"Apple iPhone 12 128GB черный"_qs, 2, 0, 4, {}, {}, false},
    {"replace rule renames",
     u"телефон Samsung A52"_qs,
     u"Смартфон Samsung A52"_qs,
     2,
     0,
     3,
     u"смартфон|телефон"_qs,
     {},
     true},
    {"replace rules chain", u"x Samsung"_qs, u"z Samsung"_qs, 2, 0, 2, u"x|y\ny|z"_qs, {}, true},
    {"replacement that is a colour is not counted",
     u"Чехол blk"_qs,
     u"Чехол black"_qs,
     2,
     0,
     2,
     u"blk|black"_qs,
     {},
     false},
    {"replacement that is a colour, minimum 1",
     u"Чехол blk"_qs,
     u"Чехол black"_qs,
     2,
     0,
     1,
     u"blk|black"_qs,
     {},
     true},
    {"rule written with capital yo", u"Ёлка Большая"_qs, u"большая"_qs, 2, 0, 1, u"ЁЛКА|"_qs, {}, true},
    {"minimum 0 counts as 1", u"черный чехол"_qs, u"чехол"_qs, 1, 0, 0, {}, {}, true},
    {"minimum 2 with one non-colour word", u"черный чехол"_qs, u"чехол"_qs, 1, 0, 2, {}, {}, false},
    {"colour words alone are too few", u"черный"_qs, u"черный"_qs, 1, 0, 0, {}, {}, false},
    {"word mode above 2 behaves as 1", kPhone, u"Apple iPhone 12 128GB"_qs, 7, 0, 3, {}, {}, true},
    {"word mode below 0 is off", kPhone, kPhone, -1, 0, 1, {}, {}, false},
    {"repeated words pair once each", u"apple apple iphone"_qs, u"apple iphone"_qs, 1, 0, 1, {}, {}, true},
    {"repeated words, two way", u"apple apple iphone"_qs, u"apple iphone"_qs, 2, 0, 1, {}, {}, false},
    {"no shared word", u"apple iphone"_qs, u"samsung galaxy"_qs, 1, 0, 1, {}, {}, false},
    {"all words removed by rules", u"смартфон"_qs, u"смартфон"_qs, 1, 0, 1, u"смартфон|"_qs, {}, false},
};

TEST(CompareTwoTitles, ModesAndRules) {
    for (const CompareCase& c : kCompareCases) {
        const CompareTitlesRules rules = makeRules(c.replace, c.remove);
        EXPECT_EQ(CompareTwoTitles(rules, c.title1, c.title2, c.words, c.sku, c.minimum), c.same) << c.name;
    }
}

TEST(MakeFancyTitle, WordsAsTheTitleSpellsThem) {
    const struct {
        QString title;
        QString replace;
        QString fancy;
    } cases[] = {
        {u"  Ноутбук , Lenovo!! (серый)."_qs, {}, u"Ноутбук Lenovo серый"_qs},
        {u"  Ноутбук , Lenovo!! (серый)."_qs, u"ноутбук|"_qs, u"Lenovo серый"_qs},
        {u"  Ноутбук , Lenovo!! (серый)."_qs, u"lenovo|леново"_qs, u"Ноутбук Lenovo серый"_qs},
        {u"Wi-Fi 5.0 USB+ 2шт."_qs, {}, u"Wi-Fi 5.0 USB+ 2шт"_qs},
        {u"Зелёный чай"_qs, {}, u"Зеленый чай"_qs},
        {u"ЁЛКА зелёная"_qs, u"Ёлка|"_qs, u"зеленая"_qs},
        {u"-abc +def _x"_qs, {}, u"abc def x"_qs},
        {u"ab.. c."_qs, {}, u"ab. c"_qs},
        {u"a|b"_qs, u"b|"_qs, u"a"_qs},
        {u"!!! ..."_qs, {}, u""_qs},
        {u""_qs, {}, u""_qs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeFancyTitle(makeRules(c.replace, {}), c.title), c.fancy) << c.title.toStdString();
}

TEST(removeTitleWords, DeletesWholeLetterRuns) {
    const TitleRuleList remove = parseTitleRules(u"gb\nшт"_qs);
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {u"7GB"_qs, u"7"_qs},
        {u"7gb8"_qs, u"78"_qs},
        {u"gbx gb, ШТ."_qs, u"gbx , ."_qs},
        {u"ноль"_qs, u"ноль"_qs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(removeTitleWords(remove, c.in), c.out);
}

} // namespace
