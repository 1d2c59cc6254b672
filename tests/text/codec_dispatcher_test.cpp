/*
 * Checks the choice of a text codec by name and the pieces behind it: Base64 in lines, its
 * tolerant decoder, and the repair of UTF-8 text that was read through the system code page. The
 * dispatcher takes a text and a codec name and returns the converted text, or the same text when
 * it does not know the name.
 */
#include "text/base64_codec.h"
#include "text/codec_dispatcher.h"
#include "text/system_code_page.h"
#include "text_literals.h"

#include <gtest/gtest.h>

using namespace gridora::text;

// Case and surrounding blanks in a name are ignored, but inner characters count, so json_encode is
// unknown and the text comes back as it was. The ANSI URL codecs escape "/" and the UTF-8 ones
// keep it. "%D0%A0%D1%9F" first decodes to "Рџ", whose code page bytes D0 9F are the UTF-8 form of
// "П", so urldecode_2 returns "П".
TEST(CodecDispatcher, SelectsByNormalisedName) {
    struct Case {
        const char16_t *text, *codec, *out;
    } cases[] = {
        {u"Да", u"JSONEncode", u"\\u0414\\u0430"},
        {u"Да", u" jsonencode \r\n", u"\\u0414\\u0430"},
        {u"Да", u"json_encode", u"Да"},
        {u"Да", u"", u"Да"},
        {u"a b/ц", u"urlencode_utf8", u"a%20b/%D1%86"},
        {u"a b/ц", u"urlencode_utf8+", u"a+b/%D1%86"},
        {u"a b/ц", u"urlencode_ansi+", u"a+b%2F%F6"},
        {u"a b/ц", u"urlencode_ansi", u"a%20b%2F%F6"},
        {u"%D0%9F+", u"urldecode_1", u"П+"},
        {u"a+b%2C%20c", u"urldecode_2", u"a b, c"},
        {u"100%", u"urldecode_2", u"100%"},
        {u"%D0%9F%D1%80%D0%B8%D0%B2%D0%B5%D1%82", u"urldecode_2", u"Привет"},
        {u"%D0%A0%D1%9F", u"urldecode_2", u"П"},
        {u"%E4%B8%AD", u"urldecode_2", u"中"},
        {u"x/%D0%BA%D0%B0 y", u"urldecode_3", u"x/ка y"},
        {u"abc", u"base64encode", u"YWJj"},
        {u"0J/RgNC40LLQtdGC", u"base64decode", u"Привет"},
        {u"0J/RgNC4\r\n0LLQtdGC", u"base64decode", u"Привет"},
        {u"0J/RgNC40LLQtdGC", u"base64decode_utf8", u"Привет"},
        {u"0KDRnw==", u"base64decode_utf8", u"П"},
        {u"&lt;b&gt;", u"HTMLDECODE", u"<b>"},
        {u"\\u0414[ampersand]", u"jsondecode", u"Д&"},
        {u"Д'", u"jsonencode_escape_only", u"Д\\u0027"},
        {u"Aя", u"jsonencode_all", u"\\u0041\\u044F"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PROCeedSREncodingFUNction(S(c.text), c.codec), S(c.out))
            << QString::fromUtf16(c.codec).toStdString() << ": " << QString::fromUtf16(c.text).toStdString();
}

// QString compares null and empty as equal, so a codec may return either.
TEST(CodecDispatcher, EmptyTextGivesEmptyTextForEveryCodec) {
    const char16_t* names[] = {u"htmldecode",        u"urlencode_ansi",
                               u"urlencode_ansi+",   u"urlencode_utf8",
                               u"urlencode_utf8+",   u"urldecode_1",
                               u"urldecode_2",       u"urldecode_3",
                               u"base64encode",      u"base64decode",
                               u"base64decode_utf8", u"jsondecode",
                               u"jsonencode",        u"jsonencode_escape_only",
                               u"jsonencode_all"};
    for (const char16_t* name : names)
        EXPECT_EQ(PROCeedSREncodingFUNction(QString(), name), QString())
            << QString::fromUtf16(name).toStdString();
}

// A line holds 57 bytes, which is 76 characters, and a full line gets its CR LF even when it is
// the last: 76 + 2 = 78. With 58 bytes the remaining byte adds a padded group of 4 and no break
// after it.
TEST(Base64, LinesOf76Characters) {
    const QString full = base64EncodeLines(QByteArray(57, 'a'));
    EXPECT_EQ(full.size(), 78);
    EXPECT_TRUE(full.endsWith(u"\r\n"));
    const QString longer = base64EncodeLines(QByteArray(58, 'a'));
    EXPECT_EQ(longer.indexOf(u"\r\n"), 76);
    EXPECT_EQ(longer.size(), 76 + 2 + 4);
    EXPECT_EQ(base64EncodeLines("a"), S(u"YQ=="));
    EXPECT_EQ(base64EncodeLines("ab"), S(u"YWI="));
    EXPECT_EQ(base64EncodeLines(QByteArray()), S(u""));

    QByteArray all;
    // The cast keeps the low byte, and since 7 is odd, the 1000 steps pass through all 256 byte
    // values. The encoded text also has 17 full lines, so the decoder has to skip their breaks.
    for (int i = 0; i < 1000; ++i)
        all.append(static_cast<char>(i * 7));
    EXPECT_EQ(base64DecodeLenient(base64EncodeLines(all)), all);
    EXPECT_EQ(base64DecodeLenient(u" Y W J j = = "), QByteArray("abc"));
}

// The repair applies only when each character has a code page byte and those bytes form valid
// UTF-8. "Привет" fails the second condition, "中" and U+FFFD the first, so they stay as they are.
TEST(SystemCodePage, RereadRepairsMojibakeAndKeepsCorrectText) {
    EXPECT_EQ(rereadThroughSystemCodePage(S(u"Рџ")), S(u"П"));
    EXPECT_EQ(rereadThroughSystemCodePage(S(u"ascii")), S(u"ascii"));
    EXPECT_EQ(rereadThroughSystemCodePage(S(u"Привет")), S(u"Привет"));
    EXPECT_EQ(rereadThroughSystemCodePage(S(u"中")), S(u"中"));
    EXPECT_EQ(rereadThroughSystemCodePage(S(u"\uFFFD")), S(u"\uFFFD"));
}

// A byte-order mark is text like any other: each decoder gives back what its encoder was given, with the
// mark at the start, in the middle and at the end.
TEST(CodecDispatcher, DecodersKeepAByteOrderMarkAnywhere) {
    const QString bom(QChar(0xFEFF));
    const struct {
        const char* encode;
        const char* decode;
    } pairs[] = {{"urlencode_utf8", "urldecode_3"},
                 {"urlencode_utf8", "urldecode_2"},
                 {"urlencode_utf8+", "urldecode_2"},
                 {"base64encode", "base64decode"},
                 {"base64encode", "base64decode_utf8"}};
    // A decoder that drops a leading mark, as QString::fromUtf8 does, would fail on the first text
    // and turn the last one, a lone mark, into an empty string.
    for (const QString& text : {bom + QStringLiteral("abc"), QStringLiteral("a") + bom + QStringLiteral("Ё"),
                                QStringLiteral("ab") + bom, bom}) {
        for (const auto& p : pairs) {
            const QString encoded = PROCeedSREncodingFUNction(text, QString::fromUtf8(p.encode));
            EXPECT_EQ(PROCeedSREncodingFUNction(encoded, QString::fromUtf8(p.decode)), text)
                << p.encode << " / " << p.decode << " on " << text.toStdString();
        }
    }
}
