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

// The characters a save in ANSI would turn into "?" are counted before it writes, on the same UTF-8 it
// writes from: the count, the first one's offset and the character agree with what the writer replaces.
TEST(Cp1251Codec, CountsTheCharactersItCannotHold) {
    struct Case {
        const char* name;
        QByteArray utf8;
        qint64 count;
        qsizetype firstAt;
        char32_t first;
        int marks; // "?" the writer puts in their place
    };
    // Every character of the upper half, each once: all of them have a byte.
    QString upperHalf;
    for (int b = 0x80; b <= 0xFF; ++b)
        upperHalf.append(QChar(ansiToUnicode(uchar(b))));
    const QList<Case> cases = {
        {"plain text", "Hello, world; 1234567890 \"quoted\"", 0, -1, 0, 0},
        {"every upper-half character", upperHalf.toUtf8(), 0, -1, 0, 0},
        {"rouble sign after Cyrillic", QStringLiteral("Цена: 2 499 ₽").toUtf8(), 1, 16, 0x20BD, 1},
        {"emoji is one character, two marks", QStringLiteral("Скидка 10% 🔥").toUtf8(), 1, 17, 0x1F525, 2},
        {"several, first is Chinese", QStringLiteral("a中b₽c🔥").toUtf8(), 3, 1, 0x4E2D, 4},
        {"lone surrogate unit of a cell",
         QByteArray("ab\xED\xA0\x80"
                    "c"),
         1, 2, 0xD800, 1},
        {"stray continuation byte", QByteArray("abcdefgh\x80"), 1, 8, 0xFFFD, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qsizetype at = -2;
        char32_t first = 0;
        EXPECT_EQ(countAnsiGaps(c.utf8.constData(), c.utf8.size(), &at, &first), c.count);
        if (c.count > 0) {
            EXPECT_EQ(at, c.firstAt);
            EXPECT_EQ(first, c.first);
        }
        QByteArray out;
        appendUtf8AsAnsi(out, c.utf8.constData(), c.utf8.size());
        EXPECT_EQ(out.count('?'), c.marks);
    }
}

} // namespace
