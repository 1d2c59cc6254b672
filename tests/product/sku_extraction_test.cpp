/*
 * Checks how a product code is picked out of a title by two variants that accept different
 * characters and endings, each returning the code and setting a level. Further tests cover the
 * second variant's minimum length, the characters a code may hold and the normalised form for
 * comparing codes.
 */
#include "product/sku_extraction.h"

#include <gtest/gtest.h>

using namespace gridora::product;

namespace {

// Level 0 goes with an empty code. A higher level beats an earlier place: the second variant
// passes over "HDMI" at 2 for "2.0" at 3.
struct SkuCase {
    QString title;
    QString sku1; // first variant
    int level1;
    QString sku2; // second variant, minimum length 0
    int level2;
};

TEST(SkuExtraction, BothVariants) {
    // In the first variant, equal levels leave the choice to length, so CD-1234 beats AB-12 in
    // either order; with equal lengths the earlier code stays.
    const SkuCase cases[] = {
        {u""_qs, u""_qs, 0, u""_qs, 0},
        {u"просто слова"_qs, u""_qs, 0, u""_qs, 0},
        {u"Кабель HDMI 2.0 1.5м"_qs, u"HDMI"_qs, 2, u"2.0"_qs, 3},
        {u"Фильтр XYZ-1234"_qs, u"XYZ-1234"_qs, 3, u"XYZ-1234"_qs, 3},
        {u"Чехол АБВ123"_qs, u""_qs, 0, u"АБВ123"_qs, 3},
        {u"Артикул 123456."_qs, u"123456."_qs, 1, u"123456"_qs, 3},
        {u"AB-12 CD-1234"_qs, u"CD-1234"_qs, 3, u"CD-1234"_qs, 3},
        {u"CD-1234 AB-12"_qs, u"CD-1234"_qs, 3, u"CD-1234"_qs, 3},
        {u"AB-12 CD-34"_qs, u"AB-12"_qs, 3, u"AB-12"_qs, 3},
        {u"123 4567"_qs, u"4567"_qs, 1, u"123"_qs, 3},
        {u"Модель Xa12 и ZZ"_qs, u"ZZ"_qs, 2, u"ZZ"_qs, 2},
        {u"12 ---"_qs, u"12"_qs, 1, u"---"_qs, 2},
        {u"набор 7"_qs, u"7"_qs, 1, u"7"_qs, 1},
        {u"ЁЖ12"_qs, u""_qs, 0, u""_qs, 0}, // "Ё" is a letter but not among the capitals А-Я
        {u"ЁЖ12 ЖЖ12"_qs, u""_qs, 0, u"ЖЖ12"_qs, 3},
        {u"A.B."_qs, u"A.B."_qs, 2, u"A.B"_qs, 2},
    };
    for (const auto& c : cases) {
        // No case expects -1, so a call that left the level unset when it finds nothing would
        // fail.
        int level = -1;
        EXPECT_EQ(ExtractSKUFromTitle(c.title, level), c.sku1) << c.title.toStdString();
        EXPECT_EQ(level, c.level1) << c.title.toStdString();
        level = -1;
        EXPECT_EQ(ExtractSKUFromTitle2(c.title, level, 0), c.sku2) << c.title.toStdString();
        EXPECT_EQ(level, c.level2) << c.title.toStdString();
    }
}

TEST(SkuExtraction, MinimumLengthOfTheSecondVariant) {
    const struct {
        QString title;
        int minLength;
        QString sku;
        int level;
    } cases[] = {
        {u"AB12"_qs, 5, u""_qs, 0},
        {u"AB12"_qs, 4, u"AB12"_qs, 3},
        {u"AB12 CDE345"_qs, 5, u"CDE345"_qs, 3},
        {u"Артикул 1234."_qs, 5, u""_qs, 0},
        {u"Артикул 12345."_qs, 5, u"12345"_qs, 3},
    };
    // The limit is inclusive and ignores a final dot: "1234." counts as 4 characters, so a minimum
    // of 5 refuses it.
    for (const auto& c : cases) {
        int level = -1;
        EXPECT_EQ(ExtractSKUFromTitle2(c.title, level, c.minLength), c.sku) << c.title.toStdString();
        EXPECT_EQ(level, c.level);
    }
}

TEST(SkuExtraction, AllowedCharactersAndNormalising) {
    EXPECT_TRUE(IsSKUAllowedChar(QChar(u'ё')));
    EXPECT_TRUE(IsSKUAllowedChar(QChar(u'/')));
    EXPECT_TRUE(IsSKUAllowedChar(QChar(u'Ё')));
    EXPECT_FALSE(IsSKUAllowedChar(QChar(u'+')));
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {u"XYZ-1234"_qs, u"xyz1234"_qs},
        {u"A/B 12"_qs, u"ab12"_qs},
        {u"АБВ-12ё"_qs, u"абв12"_qs},
        {u"ÄÖ_.-"_qs, u""_qs},
    };
    // Normalising keeps less than a code may hold: "/" and "ё" are allowed characters but are
    // dropped here.
    for (const auto& c : cases)
        EXPECT_EQ(PerformSKUForCompare(c.in), c.out);
}

} // namespace
