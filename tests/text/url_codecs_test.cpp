/*
 * Compares percent encoders and decoders with exact strings, so a change in which characters are
 * escaped, or into which bytes, shows at once. The encoders differ in byte encoding (UTF-8 or
 * Windows-1251), in how they write a space and in which characters they leave literal. The
 * decoders differ in what they do with input they cannot decode: keep it as text or return no
 * value.
 */
#include "text/url_codecs.h"
#include "text/url_facilities.h"
#include "text_literals.h"

#include <gtest/gtest.h>

using namespace gridora::text;

TEST(UrlCodecs, URLEncodeToParsing) {
    // With true the fragment is cut, so #top is gone; with false a#b keeps it.
    EXPECT_EQ(URLEncodeToParsing(u"/каталог?q=синий цвет#top", true),
              S(u"/%D0%BA%D0%B0%D1%82%D0%B0%D0%BB%D0%BE%D0%B3?q=%D1%81%D0%B8%D0%BD%D0%B8%D0%B9%20%D1%86%D0%"
                u"B2%D0%B5%D1%82"));
    EXPECT_EQ(URLEncodeToParsing(u"a#b", false), S(u"a#b"));
    // The escape already present is kept, not turned into %25D0%25BA, while the euro sign becomes
    // its three UTF-8 bytes.
    EXPECT_EQ(URLEncodeToParsing(u"/%D0%BA/€", true), S(u"/%D0%BA/%E2%82%AC"));
    EXPECT_EQ(URLEncodeToParsing(u"ї›ñ中", true), S(u"ї›ñ中"));
    EXPECT_EQ(URLEncodeToParsing(u"Д é № Ё ‹ Ω ς ϖ", true),
              S(u"%D0%94%20%C3%A9%20%E2%84%96%20%D0%81%20%E2%80%B9%20%CE%A9%20%CF%82%20%CF%96"));
    EXPECT_EQ(URLEncodeToParsing(u"a\tb", true), S(u"a\tb"));
}

TEST(UrlCodecs, QueryEncode) {
    // Windows-1251 gives one byte per letter, Ц being D6. The flag picks + or %20 for a space.
    EXPECT_EQ(QueryEncode(u"Цена 100$ (опт)", true), S(u"%D6%E5%ED%E0+100%24+%28%EE%EF%F2%29"));
    EXPECT_EQ(QueryEncode(u"Цена 100$ (опт)", false), S(u"%D6%E5%ED%E0%20100%24%20%28%EE%EF%F2%29"));
    EXPECT_EQ(QueryEncode(u"é<,%", true), S(u"é<,%25"));
    EXPECT_EQ(QueryEncode(u"аЯёЁєЇ", true), S(u"%E0%DF%B8%A8%BA%AF"));
    EXPECT_EQ(QueryEncode(u"a+b&c=d/e\\f[g]?#\"'", true), S(u"a%2Bb%26c%3Dd%2Fe%5Cf%5Bg%5D%3F%23%22%27"));
}

TEST(UrlCodecs, ParameterEncoding) {
    EXPECT_EQ(URLEncodeWidePlus(u"a b+c"), S(u"a+b+c"));
    EXPECT_EQ(URLEncodeWidePlus(u"{x}"), S(u"%7Bx%7D"));
    EXPECT_EQ(urlParameterEncode(u"a b/ц"), S(u"a%20b/%D1%86"));
    // A percent sign before two hex digits counts as an escape and stays; the one after 100 has a
    // space behind it and becomes %25.
    EXPECT_EQ(urlParameterEncode(u"100% %41 &=+"), S(u"100%25%20%41%20&=+"));
    EXPECT_EQ(urlParameterEncode(u"*<>#\"|\\^[]`"), S(u"%2A%3C%3E%23%22%7C%5C%5E%5B%5D%60"));
    EXPECT_EQ(urlParameterEncode(QString::fromUcs4(U"😀")), S(u"%F0%9F%98%80"));
    EXPECT_EQ(URLEncodeWidePlus(u"%20 x"), S(u"%20+x"));
}

// Decoding is selective: %0D%0A gives a line break but a lone %0A stays, %09 gives two spaces, and
// %41 is left alone.
TEST(UrlCodecs, URLDecodeToPARSING) {
    struct Case {
        const char16_t *in, *out;
    } cases[] = {
        {u"%d0%9f%D1%80%D0%B8%D0%B2%D0%B5%D1%82%2C%20%E2%84%96%201", u"Привет, № 1"},
        {u"%0D%0A", u"\r\n"},
        {u"%0D", u"\r"},
        {u"%09", u"  "},
        {u"%0A", u"%0A"},
        {u"%CE%B1", u"%CE%B1"},
        {u"a+b", u"a+b"},
        {u"%2541", u"%41"},
        {u"%E2%80%94%D0%81%d1%91%C3%A4", u"—Ёёä"},
        {u"%E2%82%AC", u"%E2%82%AC"},
        {u"%", u"%"},
        {u"%2", u"%2"},
        {u"%D0", u"%D0"},
        {u"%7e%5F", u"~_"},
        {u"%41", u"%41"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(URLDecodeToPARSING(c.in), S(c.out)) << QString::fromUtf16(c.in).toStdString();
}

// A malformed escape fails the whole string with nullopt, but a doubled percent sign is a literal
// one, and empty input is a valid empty result.
TEST(UrlFacilities, httpUrlDecode) {
    EXPECT_EQ(httpUrlDecode(u"a+b%2C%20c"), S(u"a b, c"));
    EXPECT_EQ(httpUrlDecode(u"%D0%9F%d1%80"), S(u"Пр"));
    EXPECT_EQ(httpUrlDecode(u"100%%"), S(u"100%"));
    EXPECT_EQ(httpUrlDecode(u"ц%20"), S(u"ц "));
    EXPECT_EQ(httpUrlDecode(u"100%"), std::nullopt);
    EXPECT_EQ(httpUrlDecode(u"%zz"), std::nullopt);
    EXPECT_EQ(httpUrlDecode(u""), S(u""));
}

TEST(UrlFacilities, SchemeRelativeAddressesAreHttp) {
    EXPECT_EQ(completeSchemeRelative(u"//cdn.example/a.jpg"), S(u"http://cdn.example/a.jpg"));
    EXPECT_EQ(completeSchemeRelative(u"https://cdn.example/a.jpg"), S(u"https://cdn.example/a.jpg"));
    EXPECT_EQ(completeSchemeRelative(u"/upload/a.jpg"), S(u"/upload/a.jpg"));
    EXPECT_EQ(completeSchemeRelative(u""), S(u""));
}

// Here bad escapes stay as text instead: %FF is not UTF-8 and is kept, while the %41 after it
// still becomes A.
TEST(UrlFacilities, percentDecodeUrl) {
    EXPECT_EQ(percentDecodeUrl(u"http://x/%D0%BA%D0%B0?q=a+b%20c"), S(u"http://x/ка?q=a+b c"));
    EXPECT_EQ(percentDecodeUrl(u"%E2%82%AC%"), S(u"€%"));
    EXPECT_EQ(percentDecodeUrl(u"%FF%41"), S(u"%FFA"));
    EXPECT_EQ(percentDecodeUrl(u"%D0"), S(u"%D0"));
    EXPECT_EQ(percentDecodeUrl(u""), S(u""));
}
