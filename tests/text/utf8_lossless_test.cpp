#include "text/utf8_lossless.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>

using namespace gridora::text;

TEST(Utf8Lossless, RoundTripsEveryKindOfText) {
    const QString loneHigh = QString(QChar(0xD800)) + QStringLiteral("a");
    const QString loneLow = QStringLiteral("b") + QChar(0xDC01);
    const QString cases[] = {
        QString(),
        QStringLiteral("plain ascii; \"quoted\"\r\n"),
        QStringLiteral("Смартфон Xiaomi, чёрный — 12 мес."),
        QString::fromUcs4(U"emoji 😀 and 𝄞"),
        loneHigh,
        loneLow,
        QString(QChar(0xD55C)) + QChar(0xD7A3), // Hangul, whose UTF-8 also starts with 0xED
        QString(QChar(0)) + QStringLiteral("nul inside"),
        QString(QChar(0xFEFF)) + QStringLiteral("Код"), // a leading byte-order mark is cell text too
    };
    for (const QString& s : cases) {
        const QByteArray bytes = toUtf8Lossless(s);
        EXPECT_EQ(fromUtf8Lossless(bytes), s) << s.toStdString();
    }
}

TEST(Utf8Lossless, EncodesValidTextAsStandardUtf8) {
    const QString s = QString::fromUcs4(U"Цена: 100 ₽ 😀");
    EXPECT_EQ(toUtf8Lossless(s), s.toUtf8());
}

TEST(Utf8Lossless, InvalidBytesBecomeReplacementCharacters) {
    const QByteArray bad("a\xED\xFF"
                         "b",
                         4);
    const QString decoded = fromUtf8Lossless(bad);
    EXPECT_TRUE(decoded.startsWith(QLatin1Char('a')));
    EXPECT_TRUE(decoded.endsWith(QLatin1Char('b')));
    EXPECT_TRUE(decoded.contains(QChar(QChar::ReplacementCharacter)));
}

// ASCII runs of every length beside the characters that end them (the last ASCII unit, the first two-byte
// one, a surrogate pair, a lone surrogate) encode as the strict encoder does and round-trip, wherever the
// run boundary falls against the eight-unit steps of the encoder.
TEST(Utf8Lossless, AsciiRunsOfEveryLengthAndOffset) {
    const QString breakers[] = {QString(QChar(0x7F)), QString(QChar(0x80)), QStringLiteral("ё"),
                                QString::fromUcs4(U"😀"), QString(QChar(0xDC00))};
    for (int lead = 0; lead < 9; ++lead) {
        for (int run = 0; run < 20; ++run) {
            for (const QString& breaker : breakers) {
                const QString s = QString(lead, QLatin1Char('<')) + breaker + QString(run, QLatin1Char('p')) +
                                  breaker + QStringLiteral("x");
                const QByteArray bytes = toUtf8Lossless(s);
                ASSERT_EQ(fromUtf8Lossless(bytes), s) << lead << " " << run;
                if (breaker != QString(QChar(0xDC00))) {
                    ASSERT_EQ(bytes, s.toUtf8()) << lead << " " << run;
                }
            }
        }
    }
}

// Random mixes of one-, two- and three-byte units, pairs and lone surrogates, in every position against
// the encoder's eight-unit steps: the bytes are the strict encoder's for valid text and always decode back.
TEST(Utf8Lossless, RandomMixesOfEveryWidth) {
    const char16_t pool[] = {u'a', u' ', u'<', 0x7F, 0x80, 0xAB, 0x401, 0x436, 0x7FF, 0x800, 0x20AC, 0xFFFF};
    std::mt19937 random(3);
    for (int trial = 0; trial < 3000; ++trial) {
        QString s;
        const int length = int(random() % 70);
        bool lone = false;
        for (int i = 0; i < length; ++i) {
            const int pick = int(random() % (std::size(pool) + 2));
            if (pick < int(std::size(pool)))
                s += QChar(pool[pick]);
            else if (pick == int(std::size(pool)))
                s += QString::fromUcs4(U"😀");
            else {
                s += QChar(0xDC00);
                lone = true;
            }
        }
        const QByteArray bytes = toUtf8Lossless(s);
        ASSERT_EQ(fromUtf8Lossless(bytes), s) << trial;
        if (!lone) {
            ASSERT_EQ(bytes, s.toUtf8()) << trial;
        }
    }
}

// Random bytes, well-formed or not (truncated and overlong sequences, stray continuation bytes, four-byte
// characters), in runs long enough for the eight-byte steps, decode as the strict decoder does wherever it
// applies: with no encoded surrogate (no 0xED byte) and no leading byte-order mark.
TEST(Utf8Lossless, DecodesAnyBytesAsTheStrictDecoderWhereItApplies) {
    const char* const pieces[] = {"a",
                                  " ",
                                  "<p>",
                                  "\x7F",
                                  "\xD0\x96",
                                  "\xD1\x91",
                                  "\xD0\xB0\xD0\xB1",
                                  "\xC2\xA0",
                                  "\xDF\xBF",
                                  "\xE2\x80\x94",
                                  "\xEF\xBF\xBF",
                                  "\xF0\x9F\x98\x80",
                                  "\xC0\x80",
                                  "\xC1\xBF",
                                  "\xE0\x80\x80",
                                  "\xE0\xA0\x80",
                                  "\x80",
                                  "\xBF",
                                  "\xD0",
                                  "\xE2\x80",
                                  "\xF8",
                                  "\xFF",
                                  "0123456789abcdef"};
    std::mt19937 random(5);
    for (int trial = 0; trial < 30000; ++trial) {
        QByteArray bytes;
        const int count = int(random() % 40);
        for (int i = 0; i < count; ++i)
            bytes += pieces[random() % std::size(pieces)];
        if (bytes.startsWith("\xEF\xBB\xBF"))
            continue;
        ASSERT_EQ(fromUtf8Lossless(bytes), QString::fromUtf8(bytes)) << bytes.toHex().toStdString();
    }
}
