#include "text/cp1251_codec.h"

#include <gtest/gtest.h>

using namespace gridora::text;

namespace {

TEST(Cp1251Codec, EveryByteRoundTrips) {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = decodeAnsi(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(encodeAnsi(text), all);

    QByteArray utf8;
    appendAnsiAsUtf8(utf8, all.constData(), all.size());
    EXPECT_EQ(QString::fromUtf8(utf8), text);
    QByteArray back;
    appendUtf8AsAnsi(back, utf8.constData(), utf8.size());
    EXPECT_EQ(back, all);
}

TEST(Cp1251Codec, KnownCharacters) {
    struct Case {
        unsigned char byte;
        char16_t unicode;
    };
    for (const Case& c : {Case{0xC0, u'А'}, Case{0xFF, u'я'}, Case{0xA8, u'Ё'}, Case{0xB8, u'ё'},
                          Case{0xB9, u'№'}, Case{0x88, u'€'}, Case{0x96, u'–'}, Case{0xAB, u'«'},
                          Case{0xA0, u'\u00A0'}, Case{0x98, u'\u0098'}, Case{0x41, u'A'}}) {
        EXPECT_EQ(ansiToUnicode(c.byte), c.unicode) << int(c.byte);
        EXPECT_EQ(unicodeToAnsi(c.unicode), c.byte) << int(c.byte);
    }
}

TEST(Cp1251Codec, UnmappableCharactersBecomeQuestionMarks) {
    EXPECT_EQ(encodeAnsi(u"a\u4E2Db"), QByteArray("a?b"));
    // Beyond the basic plane: one mark per UTF-16 unit, from text and from UTF-8 alike.
    const QString emoji = QString::fromUtf8("x\xF0\x9F\x98\x80y");
    EXPECT_EQ(encodeAnsi(emoji), QByteArray("x??y"));
    QByteArray out;
    const QByteArray utf8 = emoji.toUtf8();
    appendUtf8AsAnsi(out, utf8.constData(), utf8.size());
    EXPECT_EQ(out, QByteArray("x??y"));
    EXPECT_EQ(encodeAnsi(QStringView(u"\0", 1)), QByteArray(1, '\0'));
}

} // namespace
