/*
 * Checks PlainReplacer and the search function indexOfExact against fixed expectations and against
 * two references, FastReplace and QString's indexOf. A replacer is built for one searched text and
 * can then be applied to many inputs, with the options given per call. The listed cases state the
 * rules, while the exhaustive and random tests look for positions and overlaps where the search
 * could disagree with its reference.
 */
#include "rules/plain_replacer.h"
#include "text/string_core.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>

using gridora::rules::PlainReplacer;

namespace {

struct PlainCase {
    const char* text;
    const char* what;
    const char* with;
    bool all;
    bool ignoreCase;
    const char* expected;
};

// GoogleTest finds this overload by argument lookup and prints the parameter with it; without it a
// failing case would show as raw bytes.
void PrintTo(const PlainCase& c, std::ostream* os) {
    *os << '"' << c.text << "\" " << c.what << " -> " << c.with << (c.all ? " all" : " once")
        << (c.ignoreCase ? " ignoring case" : "");
}

// Both parameterised tests use this fixture, so each listed case is compared with its expected
// text and also with FastReplace.
class PlainReplace : public testing::TestWithParam<PlainCase> {};

TEST_P(PlainReplace, ReplacesLeftToRight) {
    const PlainCase& c = GetParam();
    const PlainReplacer replacer(QString::fromUtf8(c.what));
    EXPECT_EQ(replacer.replace(QString::fromUtf8(c.text), QString::fromUtf8(c.with), c.all, c.ignoreCase),
              QString::fromUtf8(c.expected));
}

// Matches do not overlap and inserted text is not searched again: aa to b turns aaaa into bb, and
// a to aa turns aaa into six letters. An empty search text changes nothing. The Kelvin literal is
// split because the e after it would otherwise be read as part of the hex escape.
INSTANTIATE_TEST_SUITE_P(Cases, PlainReplace,
                         testing::Values(PlainCase{"abc", "", "x", true, false, "abc"},
                                         PlainCase{"aaaa", "aa", "b", true, false, "bb"},
                                         PlainCase{"aaa", "a", "aa", true, false, "aaaaaa"},
                                         PlainCase{"a-a-a", "a", "x", false, false, "x-a-a"},
                                         PlainCase{"Привет МИР", "мир", "World", true, true, "Привет World"},
                                         PlainCase{"Привет МИР", "мир", "World", true, false, "Привет МИР"},
                                         PlainCase{"ABCabc", "bC", "-", true, true, "A-a-"},
                                         PlainCase{"ЁЖ ёж", "ёж", "x", true, true, "x x"},
                                         PlainCase{"\xE2\x84\xAA"
                                                   "elvin",
                                                   "kelvin", "K", true, true, "K"}, // Kelvin sign lowers to k
                                         PlainCase{"ab", "abc", "x", true, true, "ab"},
                                         PlainCase{"", "a", "x", true, true, ""}));

TEST_P(PlainReplace, AgreesWithFastReplace) {
    const PlainCase& c = GetParam();
    const QString text = QString::fromUtf8(c.text), what = QString::fromUtf8(c.what);
    const QString with = QString::fromUtf8(c.with);
    EXPECT_EQ(PlainReplacer(what).replace(text, with, c.all, c.ignoreCase),
              gridora::text::FastReplace(text, what, with, c.all, c.ignoreCase));
}

TEST(PlainReplacer, NothingFoundSharesTheText) {
    const QString text = QString::fromUtf8("some text");
    // isSharedWith is true only when both strings use one buffer, so a text without a match has to
    // be returned without a copy.
    EXPECT_TRUE(PlainReplacer(QStringLiteral("zz")).replace(text, u"y", true, true).isSharedWith(text));
}

} // namespace

namespace {

// A short text, and a long one whose candidates and matches fall on both sides of the vector steps'
// edges (8 and 16 units); `from` also counted from the end; any unit of the needle as the one searched.
TEST(IndexOfExact, FindsLikeIndexOf) {
    const QStringList texts = {
        QStringLiteral("a[COPY [COPY: x aab"),
        QStringLiteral("Смартфон смарт СмартфоН aab x aa[COPY ab Смартфон a[COPY: aab zz")};
    // Among the needles are the whole first text, one that occurs in neither text, and two
    // spellings of Смартфон that differ in the case of the last letter, which an exact search must
    // tell apart.
    const QStringList needles = {"[COPY:", "a",        "ab",        "aab", "b", "zz", "a[COPY [COPY: x aab",
                                 "x aabb", "Смартфон", "СмартфоН a"};
    for (const QString& text : texts)
        for (const QString& needle : needles)
            for (qsizetype anchor = 0; anchor < needle.size(); ++anchor)
                for (qsizetype from = -3; from <= text.size() + 1; ++from)
                    EXPECT_EQ(gridora::rules::indexOfExact(text, needle, from, anchor),
                              text.indexOf(needle, from))
                        << needle.toStdString() << " in " << text.toStdString() << " from " << from
                        << " anchor " << anchor;
    // The anchor loop has no pass for an empty needle, and QString's indexOf would report a match
    // at 0, so this result is stated separately.
    EXPECT_EQ(gridora::rules::indexOfExact(texts[0], u"", 0), -1);
}

} // namespace

namespace {

// Every placement of a mixed-case occurrence in texts long enough for the vectorised scan.
TEST(PlainReplacer, AgreesWithFastReplaceAtEveryPosition) {
    const QStringList needles = {"ab", "Гар", "p", "ёж"};
    // Each entry is the needle at the same index with the case of its letters reversed, so the
    // exact search must leave the text alone and only the search ignoring case finds it.
    const QStringList placed = {"AB", "гАР", "P", "ЁЖ"};
    for (qsizetype n = 0; n < needles.size(); ++n) {
        const PlainReplacer replacer(needles[n]);
        for (int length = 0; length < 40; ++length) {
            for (int at = 0; at + placed[n].size() <= length; ++at) {
                // The filler x occurs in none of the needles, which leaves a single match at a
                // known place. Overwriting as many characters as are inserted keeps the length.
                QString text(length, u'x');
                text.replace(at, placed[n].size(), placed[n]);
                for (bool all : {true, false})
                    for (bool icase : {true, false})
                        EXPECT_EQ(replacer.replace(text, u"#", all, icase),
                                  gridora::text::FastReplace(text, needles[n], u"#", all, icase))
                            << text.toStdString();
            }
        }
    }
}

} // namespace

namespace {

// Random texts over a few letters in both cases (a Kelvin sign among them, which lower-cases to "k"),
// searched for needles whose rarest unit is not their first: the leftmost match is found, as the
// reference replacement finds it, however the candidates of the rarest unit overlap.
TEST(PlainReplacer, RarestUnitSearchFindsTheLeftmostMatch) {
    const char16_t alphabet[] = {u'a', u'A', u'b', u'B', u'ё', u'Ё', u'ж', u'Ж', 0x212A, u'k', u'p', u' '};
    const QStringList needles = {"ab", "aab", "kp", "Ёжк", "b a", "ppk", "aaa"};
    // The fixed seed gives the same texts in each run, so a failure can be repeated.
    std::mt19937 random(9);
    for (int trial = 0; trial < 3000; ++trial) {
        QString text;
        // Lengths run from 0 to 39, which includes texts shorter than the needle.
        const int length = int(random() % 40);
        for (int i = 0; i < length; ++i)
            text += QChar(alphabet[random() % std::size(alphabet)]);
        for (const QString& needle : needles) {
            const PlainReplacer replacer(needle);
            for (bool all : {true, false})
                for (bool icase : {true, false})
                    ASSERT_EQ(replacer.replace(text, u"#", all, icase),
                              gridora::text::FastReplace(text, needle, u"#", all, icase))
                        << needle.toStdString() << " in " << text.toStdString();
        }
    }
}

} // namespace
