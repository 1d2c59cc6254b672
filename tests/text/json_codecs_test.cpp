/*
 * Checks the JSON string codecs in both directions: decoding with the program's own bracket words,
 * a plainer decoder, and two encoders. The last check ties encoder and decoder together in a round
 * trip.
 */
#include "text/json_codecs.h"
#include "text_literals.h"

#include <gtest/gtest.h>

using namespace gridora::text;

TEST(JsonCodecs, Decode) {
    struct Case {
        const char16_t *in, *out;
    } cases[] = {
        {u"", u""},
        {u"\\u0414\\u0430", u"Да"},
        {u"\\u0029", u")"},
        {u"[leftbracket]b[rightbracket] [ampersand]", u"<b> &"},
        {u"a\\/b", u"a/b"},
        {u"a\\nb", u"a\\nb"},
        {u"a\\\\nb", u"a\r\nb"},
        {u"a\\r\\nb", u"a\r\nb"},
        {u"\\\"", u"\\\""},
        {u"\\\\\\\"", u"\""},
        {u"\\u043A", u"к"},
        {u"\\u20AC \\u20ac", u"€ €"},
        {u"\\u005cu0041", u"A"},
        {u"\\\\u0430", u"\\а"},
        {u"\\ud83d\\ude00", u"😀"},
        {u"\\uZZZZ", u"uZZZZ"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JSONDecodeFUNction(c.in), S(c.out)) << QString::fromUtf16(c.in).toStdString();
}

TEST(JsonCodecs, DecodeX) {
    struct Case {
        const char16_t *in, *out;
    } cases[] = {
        {u"\\u1234", u"\u1234"}, {u"\\u12", u"\u0012"}, {u"\\x41", u"\\x41"},   {u"a\\", u"a\\"},
        {u"\\u", u"u"},          {u"\\u004Az", u"Jz"},  {u"\\u00 1", u"u00 1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JSONDecodeX(c.in), S(c.out)) << QString::fromUtf16(c.in).toStdString();
}

// With escapeOnly Cyrillic stays readable, while slashes, quotes, backslashes and line breaks are
// still escaped. CRLF counts as one break, so "\r\r\n" gives two.
TEST(JsonCodecs, Encode) {
    struct Case {
        const char16_t* in;
        bool escapeOnly;
        const char16_t* out;
    } cases[] = {
        {u"Да/нет", false, u"\\u0414\\u0430\\/\\u043d\\u0435\\u0442"},
        {u"Да/нет", true, u"Да\\/нет"},
        {u"a\r\nb", true, u"a\\nb"},
        {u"a\r\r\nb", true, u"a\\n\\nb"},
        {u"a\nb\rc", true, u"a\\nb\\nc"},
        {u"\t", false, u"\t"},
        {u"ї", false, u"ї"},
        {u"ёЁіІ", false, u"\\u0451\\u0401\\u0456\\u0406"},
        {u"\"it's\" \\", true, u"\\u0022it\\u0027s\\u0022 \\\\"},
        {u"", false, u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JSONEncodeFUNction(c.in, c.escapeOnly), S(c.out)) << QString::fromUtf16(c.in).toStdString();

    EXPECT_EQ(JSONEncode2FUNction(u"Aя"), S(u"\\u0041\\u044F"));
    EXPECT_EQ(JSONEncode2FUNction(u""), S(u""));
    // The emoji takes two UTF-16 units, which must come back adjacent and in order.
    EXPECT_EQ(JSONDecodeFUNction(JSONEncode2FUNction(u"Ёлка 😀")), S(u"Ёлка 😀"));
}
