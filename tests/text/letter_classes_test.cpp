/*
 * Checks letter classification, changes of case and transliteration for Latin, Russian and
 * Ukrainian text. The tables record exactly which characters count, since the accepted set does
 * not follow Unicode categories.
 */
#include "text/letter_classes.h"
#include "text_literals.h"

#include <gtest/gtest.h>

using namespace gridora::text;

// Only the first character decides, so "ab" is a letter and "1a" is not; empty text is in no
// class. QChar::isLetter could not stand in here, as it accepts "é" and "ґ".
TEST(LetterClasses, Letters) {
    struct Case {
        const char16_t* s;
        bool letter, eng, rus;
    } cases[] = {
        {u"a", true, true, false},   {u"Z", true, true, false},    {u"я", true, false, true},
        {u"А", true, false, true},   {u"ё", true, false, true},    {u"Ё", true, false, true},
        {u"_", false, false, false}, {u"", false, false, false},   {u"ñ", true, false, false},
        {u"Ḻ", true, false, false},  {u"Ḷ", false, false, false},  {u"ґ", false, false, false},
        {u"ї", true, false, false},  {u"Є", true, false, false},   {u"1", false, false, false},
        {u"ab", true, true, false},  {u"1a", false, false, false}, {u"é", false, false, false},
        {u"ç", true, false, false},  {u"Ç", true, false, false},   {u"ṃ", true, false, false},
    };
    for (const auto& c : cases) {
        const std::string name = QString::fromUtf16(c.s).toStdString();
        EXPECT_EQ(isletter(c.s), c.letter) << name;
        EXPECT_EQ(IsEngLetter(c.s), c.eng) << name;
        EXPECT_EQ(IsRusLetter(c.s), c.rus) << name;
    }
}

// A dot starts a sentence only when a blank follows, so "a 3.5 kG" ends in "kg". After "wORLD!"
// the capital is still due when the digits have passed, which gives "Kg". CRLF starts a sentence
// too, a bare LF does not. An unclosed bracket is not protected as a macro.
TEST(LetterClasses, SentenceCase) {
    struct Case {
        const char16_t *in, *out;
        bool macros = false, tags = false;
    } cases[] = {
        {u"hELLO. wORLD! 3.5 kG", u"Hello. World! 3.5 Kg"},
        {u"a 3.5 kG", u"A 3.5 kg"},
        {u"ОДИН. ДВА", u"Один. Два"},
        {u"1) привет", u"1) Привет"},
        {u"ёЛКА", u"Ёлка"},
        {u"ЁЛКА. ЁЖ", u"Ёлка. Ёж"},
        {u"a\r\nb\nc", u"A\r\nB\nc"},
        {u"what? yes", u"What? Yes"},
        {u"x [MACRO] Y <B>Z</B>", u"X [macro] y <b>z</b>"},
        {u"x [MACRO] Y <B>Z</B>", u"X [MACRO] y <B>z</b>", true, true},
        {u"x [MACRO Y", u"X [macro y", true, false},
        {u"x [1A] Y", u"X [1a] y", true, false},
        {u"élan. ÉCOLE", u"Élan. École"},
        {u"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FIXRegister2(c.in, c.macros, c.tags), S(c.out)) << QString::fromUtf16(c.in).toStdString();
}

// Neither function lowers the remaining letters. UpAll starts a word after a hyphen, comma or
// underscore but not after a digit, hence "3d-Model".
TEST(LetterClasses, UpFirstAndUpAll) {
    EXPECT_EQ(FIXRegister2UpFirst(u"  ёлка "), S(u"Ёлка"));
    EXPECT_EQ(FIXRegister2UpFirst(u" \r\n "), S(u""));
    EXPECT_EQ(FIXRegister2UpFirst(u"1 wORD"), S(u"1 wORD"));
    EXPECT_EQ(FIXRegister2UpAll(u"hello wORLD 3d-model"), S(u"Hello WORLD 3d-Model"));
    EXPECT_EQ(FIXRegister2UpAll(u"ёлка,иглы_ель"), S(u"Ёлка,Иглы_Ель"));
    EXPECT_EQ(FIXRegister2UpAll(u"straße élan"), S(u"Straße Élan"));
}

// A capital gives capitals throughout, so "Ж" becomes "ZH" even before a small letter. Hard and
// soft signs vanish, and unmapped characters pass through.
TEST(LetterClasses, Transliteration) {
    struct Case {
        const char16_t *in, *out;
    } cases[] = {
        {u"Объявление №5", u"Obyavlenie №5"},
        {u"Київ", u"Kiiv"},
        {u"Жук", u"ZHuk"},
        {u"ЩИ", u"SHCHI"},
        {u"ёжик Ёж", u"yozhik YOzh"},
        {u"Ґанок Єва", u"Ganok Eva"},
        {u"съешь", u"sesh"},
        {u"Эхо цирк", u"EHho cirk"},
        {u"abc 123", u"abc 123"},
        {u"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rustotranslit(c.in), S(c.out)) << QString::fromUtf16(c.in).toStdString();
}
