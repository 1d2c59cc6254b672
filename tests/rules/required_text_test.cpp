// The required-text matcher against the comparisons it stands in for: exact search, PlainReplacer's
// per-unit lower case, and the pattern engine's caseless matching, on UTF-16 and on lossless UTF-8.
#include "rules/plain_replacer.h"
#include "rules/regex.h"
#include "text/required_text.h"
#include "text/utf8_lossless.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QSet>

using namespace gridora;
using text::CaseMode;
using text::RequiredText;

namespace {

// Characters whose case behaves unusually, beside plain Latin and Cyrillic, lone surrogates, a surrogate
// pair, U+FFFD and line breaks.
const QString kAlphabet = QStringLiteral(
    u"aAsSkKeEiI \r\n<p>.\u017F\u212A\u0442\u0422\u1C84\u1C85\u0435\u0415\u0451\u0401\u00DF\u1E9E\u03C3"
    u"\u03C2\u03A3\u0130\u0131\u00B5\u03BC\u039C\u00E5\u00C5\u212B\u0432\u0412\u1C80\uFFFD\uFEFF\u0460"
    u"\u0461\u01C4\u01C5\u01C6\u0345\u03B9\u1FBE");

QString randomText(QRandomGenerator& random, int maxLength) {
    QString out;
    const int length = int(random.bounded(maxLength + 1));
    for (int i = 0; i < length; ++i) {
        const quint32 pick = random.bounded(100);
        if (pick < 3)
            out += QChar(char16_t(0xD800 + random.bounded(0x800))); // a lone surrogate
        else if (pick < 5)
            out += QStringLiteral(u"\U0001F600");
        else if (pick < 7)
            out += QStringLiteral(u"\U00010400"); // a letter with case beyond the BMP
        else
            out += kAlphabet[qsizetype(random.bounded(quint32(kAlphabet.size())))];
    }
    return out;
}

QString flipCase(QRandomGenerator& random, const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (random.bounded(2))
            c = c.isUpper() ? c.toLower() : c.toUpper();
    return out;
}

bool holdsLoneSurrogate(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return true;
    }
    return false;
}

// The pattern engine's own answer: a group keeps the literal search of Regex from answering first. A
// pattern cannot hold a lone surrogate, so such a needle is found nowhere.
bool engineFinds(const QString& needle, const QString& text) {
    const rules::Regex regex(QStringLiteral("(?:\\Q") + needle + QStringLiteral("\\E)"),
                             rules::Regex::CaseInsensitive);
    EXPECT_EQ(regex.isValid(), !holdsLoneSurrogate(needle)) << needle.toStdString();
    return regex.matches(text);
}

bool reference(const QString& needle, CaseMode mode, const QString& text) {
    switch (mode) {
    case CaseMode::Exact:
        return text.contains(needle);
    case CaseMode::LowerUnits:
        return rules::PlainReplacer(needle).find(text, 0, true) >= 0;
    case CaseMode::Caseless:
        return engineFinds(needle, text);
    }
    return true;
}

const char* modeName(CaseMode mode) {
    return mode == CaseMode::Exact ? "exact" : mode == CaseMode::LowerUnits ? "lower units" : "caseless";
}

} // namespace

TEST(RequiredText, AnswersAsTheComparisonItStandsFor) {
    struct Case {
        QString needle;
        CaseMode mode;
        QString text;
        bool contains;
    };
    const Case cases[] = {
        {u"мес."_qs, CaseMode::Exact, u"Гарантия: 12 мес."_qs, true},
        {u"мес."_qs, CaseMode::Exact, u"Гарантия: 12 МЕС."_qs, false},
        {u"мес."_qs, CaseMode::LowerUnits, u"Гарантия: 12 МЕС."_qs, true},
        {u"черный"_qs, CaseMode::LowerUnits, u"Цвет: ЧЁРНЫЙ"_qs, false},
        {u"чёрный"_qs, CaseMode::LowerUnits, u"Цвет: ЧЁРНЫЙ"_qs, true},
        // U+212A lowers to "k" unit by unit, and PCRE2 matches it caselessly; U+017F only caselessly.
        {u"kg"_qs, CaseMode::LowerUnits, u"5 \u212Ag"_qs, true},
        {u"kg"_qs, CaseMode::Caseless, u"5 \u212AG"_qs, true},
        {u"size"_qs, CaseMode::LowerUnits, u"\u017Fize"_qs, false},
        {u"size"_qs, CaseMode::Caseless, u"\u017FIZE"_qs, true},
        {u"белый"_qs, CaseMode::Caseless, u"БЕЛЫЙ"_qs, true},
        {u"тот"_qs, CaseMode::Caseless, u"\u1C84о\u1C85"_qs, true},
        {u"водонепроницаемый"_qs, CaseMode::Caseless, u"Водонепроницаемая"_qs, false},
        {u"a"_qs, CaseMode::Exact, QString(), false},
        {u"<p class=\"note\">"_qs, CaseMode::Exact, u"<p>x</p><p class=\"note\">"_qs, true},
        {u"<p class=\"note\">"_qs, CaseMode::Exact, u"<p class=\"note\"<p class=\"not\">"_qs, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.needle.toStdString() + " / " + modeName(c.mode) + " / " + c.text.toStdString());
        const RequiredText required(c.needle, c.mode);
        EXPECT_EQ(required.searched(), c.needle);
        EXPECT_EQ(required.mayContain(c.text), c.contains);
        EXPECT_EQ(required.mayContain(text::toUtf8Lossless(c.text)), c.contains);
        EXPECT_EQ(reference(c.needle, c.mode, c.text), c.contains);
    }
}

TEST(RequiredText, LooksOnlyForWhatItCanCompareWithCertainty) {
    struct Case {
        QString needle;
        CaseMode mode;
        QString searched;
    };
    const Case cases[] = {
        {QString(), CaseMode::Exact, QString()},
        {u"ab\uFFFDcde"_qs, CaseMode::Exact, u"cde"_qs},
        {u"abc\xD800"_qs, CaseMode::LowerUnits, u"abc"_qs},
        {u"\xDC00"_qs, CaseMode::Exact, QString()},
        // Outside the characters checked against the pattern engine (Cherokee has case).
        {u"xy\u13A0zzz"_qs, CaseMode::Caseless, u"zzz"_qs},
        {u"xy\u13A0zzz"_qs, CaseMode::Exact, u"xy\u13A0zzz"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.needle.toStdString());
        const RequiredText required(c.needle, c.mode);
        EXPECT_EQ(required.searched(), c.searched);
        EXPECT_EQ(required.isEmpty(), c.searched.isEmpty());
        if (required.isEmpty()) {
            EXPECT_TRUE(required.mayContain(QStringView()));
            EXPECT_TRUE(required.mayContain(QByteArrayView()));
        }
    }
}

// Random texts of tricky characters and needles cut from them, some with their case turned: the matcher
// never says "absent" where the real comparison finds the needle; exact and per-unit answers are the
// comparison's own; the answer on the stored bytes is the answer on the decoded text.
TEST(RequiredText, NeverMissesWhatTheComparisonFinds) {
    QRandomGenerator random(19);
    int found = 0, absent = 0;
    for (int round = 0; round < 3000; ++round) {
        const QString text = randomText(random, 40);
        QString needle;
        if (random.bounded(3) == 0 || text.size() < 2) {
            needle = randomText(random, 3);
        } else {
            const qsizetype from = qsizetype(random.bounded(quint32(text.size() - 1)));
            needle = text.mid(
                from, 1 + qsizetype(random.bounded(quint32(std::min<qsizetype>(5, text.size() - from)))));
        }
        if (random.bounded(2))
            needle = flipCase(random, needle);
        if (needle.isEmpty())
            continue;
        const QByteArray bytes = text::toUtf8Lossless(text);
        ASSERT_EQ(text::fromUtf8Lossless(bytes), text);
        for (const CaseMode mode : {CaseMode::Exact, CaseMode::LowerUnits, CaseMode::Caseless}) {
            const RequiredText required(needle, mode);
            const bool expected = reference(needle, mode, text);
            const bool onUnits = required.mayContain(text);
            SCOPED_TRACE(QStringLiteral("needle %1 text %2 mode %3")
                             .arg(QString::fromLatin1(text::toUtf8Lossless(needle).toHex()),
                                  QString::fromLatin1(bytes.toHex()), QString::fromLatin1(modeName(mode)))
                             .toStdString());
            if (expected) {
                ASSERT_TRUE(onUnits);
            }
            if (mode != CaseMode::Caseless && required.searched() == needle) {
                ASSERT_EQ(onUnits, expected);
            }
            ASSERT_EQ(required.mayContain(bytes), onUnits);
            (onUnits ? found : absent)++;
        }
    }
    // Both answers came up often enough for the comparison to mean something.
    EXPECT_GT(found, 1000);
    EXPECT_GT(absent, 1000);
}

// Every character the caseless matcher compares with certainty, run through the real pattern engine
// over every code point: what the engine matches is among the variants the matcher looks for.
TEST(RequiredText, CaselessVariantsCoverThePatternEngine) {
    QString all;
    all.reserve(0x110000 * 2);
    for (char32_t c = 0; c < 0x110000; ++c)
        if (c < 0xD800 || c >= 0xE000)
            all += QString::fromUcs4(&c, 1);
    int checked = 0;
    for (char32_t c = 0; c < 0x10000; ++c) {
        const QVarLengthArray<char16_t, 4> variants = text::caselessVariants(char16_t(c));
        if (variants.isEmpty())
            continue;
        ++checked;
        ASSERT_EQ(variants[0], c);
        const rules::Regex regex(QStringLiteral("\\x{%1}").arg(uint(c), 0, 16),
                                 rules::Regex::CaseInsensitive);
        ASSERT_TRUE(regex.isValid());
        QSet<char32_t> matched;
        for (qsizetype from = 0;;) {
            const auto match = regex.match(all, from);
            if (!match)
                break;
            const qsizetype at = match->start();
            matched.insert(QStringView(all).mid(at, match->length()).toUcs4().value(0));
            from = at + match->length();
        }
        ASSERT_TRUE(matched.contains(c)) << std::hex << uint(c);
        for (char32_t m : matched) {
            ASSERT_TRUE(m <= 0xFFFF && variants.contains(char16_t(m)))
                << std::hex << "U+" << uint(c) << " matches U+" << uint(m);
        }
    }
    EXPECT_GT(checked, 2000);
    // Known sets the matcher must not miss.
    for (const auto& [c, other] : {std::pair{u's', u'\u017F'},
                                   {u'k', u'\u212A'},
                                   {u'т', u'\u1C84'},
                                   {u'\u00DF', u'\u1E9E'},
                                   {u'\u03C3', u'\u03C2'}})
        EXPECT_TRUE(text::caselessVariants(c).contains(other));
}

// A set of texts answers for stored bytes as its texts do one by one, however their candidate bytes are
// shared out among the passes.
TEST(RequiredText, ASetAnswersAsItsTextsDo) {
    QRandomGenerator random(1919);
    const CaseMode modes[] = {CaseMode::Exact, CaseMode::LowerUnits, CaseMode::Caseless};
    int yes = 0, no = 0;
    for (int round = 0; round < 400; ++round) {
        std::vector<RequiredText> texts;
        const int count = 1 + int(random.bounded(6));
        for (int k = 0; k < count; ++k) {
            const QString needle = randomText(random, 3);
            if (!needle.isEmpty())
                texts.emplace_back(needle, modes[random.bounded(3)]);
        }
        std::erase_if(texts, [](const RequiredText& text) { return text.isEmpty(); });
        const text::RequiredTextSet set(texts);
        for (int k = 0; k < 10; ++k) {
            const QByteArray bytes = text::toUtf8Lossless(randomText(random, 60));
            const bool any = std::any_of(texts.begin(), texts.end(),
                                         [&](const RequiredText& text) { return text.mayContain(bytes); });
            ASSERT_EQ(set.mayContainAny(bytes), any) << bytes.toHex().toStdString();
            (any ? yes : no)++;
        }
    }
    EXPECT_GT(yes, 500);
    EXPECT_GT(no, 500);
    EXPECT_TRUE(text::RequiredTextSet({RequiredText(u"x", CaseMode::Exact), RequiredText()})
                    .mayContainAny(QByteArrayView("abc")));
    EXPECT_FALSE(text::RequiredTextSet().mayContainAny(QByteArrayView("abc")));
}
