/*
 * Exercises replaceSegments(), which asks a finder for the next segment, hands that segment to a
 * rewriting function and puts the result back into the text. The finder sets position and length
 * and returns false when nothing is left. The rewriter returns false to give up, and then the text
 * must stay as it was.
 */
#include "rules/segment_loop.h"

#include <gtest/gtest.h>

using namespace gridora::rules;

namespace {

// Segments between "(" and the next ")", searched from `from`.
bool parenthesised(const QString& text, qsizetype from, qsizetype& pos, qsizetype& length) {
    // The segment excludes its parentheses: in "(a)" the position is 1 and the length 1, and "()"
    // gives an empty segment. An opening one without a closing one counts as no segment.
    const qsizetype open = text.indexOf(u'(', from);
    if (open < 0)
        return false;
    const qsizetype close = text.indexOf(u')', open + 1);
    if (close < 0)
        return false;
    pos = open + 1;
    length = close - pos;
    return true;
}

struct LoopCase {
    const char* text;
    const char* expected;
};

// GoogleTest finds this through the namespace of LoopCase, so the two must stay together. The
// quotes keep the empty text visible in a test name.
void PrintTo(const LoopCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class SegmentLoop : public testing::TestWithParam<LoopCase> {};

TEST_P(SegmentLoop, RewritesEverySegmentAndNothingElse) {
    QString text = QString::fromUtf8(GetParam().text);
    const bool ok = replaceSegments(text, parenthesised, [](QString& segment) {
        // Doubling the length shifts everything behind the segment, so later positions are right
        // only if the search follows the new length.
        segment.replace(u'a', QStringLiteral("bb"));
        return true;
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(text, QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, SegmentLoop,
                         testing::Values(LoopCase{"a(a)a(aa)a", "a(bb)a(bbbb)a"}, LoopCase{"a()a", "a()a"},
                                         LoopCase{"no segment a", "no segment a"}, LoopCase{"(a", "(a"},
                                         LoopCase{"(a)(a)", "(bb)(bb)"}, LoopCase{"", ""}));

TEST(SegmentLoop, InsertedTextIsNeverSearchedAgain) {
    QString text = QStringLiteral("(x)(y)");
    int calls = 0;
    replaceSegments(text, parenthesised, [&calls](QString& segment) {
        ++calls;
        // The new text looks like a segment itself; two calls show that the search resumes behind
        // it.
        segment = QStringLiteral("(z)");
        return true;
    });
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(text, QStringLiteral("((z))((z))"));
}

// The first segment has already been rewritten when the second fails, so the test shows that
// earlier changes are not left in the text.
TEST(SegmentLoop, AFailingSegmentLeavesTheWholeTextUnchanged) {
    QString text = QStringLiteral("(a)(fail)(a)");
    const bool ok = replaceSegments(text, parenthesised, [](QString& segment) {
        if (segment == u"fail")
            return false;
        segment = QStringLiteral("done");
        return true;
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(text, QStringLiteral("(a)(fail)(a)"));
}

TEST(SegmentLoop, AFinderThatRepeatsAnEmptySegmentCannotLoopForever) {
    QString text = QStringLiteral("abc");
    int calls = 0;
    // Ignores the start position and reports the same empty place each time. The loop has to
    // notice this and stop after one call, still reporting success.
    const auto stuck = [](const QString&, qsizetype, qsizetype& pos, qsizetype& length) {
        pos = 1;
        length = 0;
        return true;
    };
    EXPECT_TRUE(replaceSegments(text, stuck, [&calls](QString& segment) {
        ++calls;
        segment = QStringLiteral("-");
        return true;
    }));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(text, QStringLiteral("a-bc"));
}

TEST(SegmentLoop, EmptySegmentsFollowingEachOtherAreAllWorkedOn) {
    // Start and end markers that are the same text: each end marker opens the next segment.
    const auto bars = [](const QString& text, qsizetype from, qsizetype& pos, qsizetype& length) {
        // The search has to resume at the end marker, not behind it. After "a" in "|a||b|", the
        // second bar opens the empty segment that the third one closes; skipping that bar would go
        // straight to "b".
        for (qsizetype open = text.indexOf(u'|', from); open >= 0; open = text.indexOf(u'|', open + 1)) {
            const qsizetype close = text.indexOf(u'|', open + 1);
            if (close >= 0) {
                pos = open + 1;
                length = close - pos;
                return true;
            }
        }
        return false;
    };
    QString text = QStringLiteral("|a||b|");
    replaceSegments(text, bars, [](QString& segment) {
        segment = QLatin1Char('<') + segment + QLatin1Char('>');
        return true;
    });
    EXPECT_EQ(text, QStringLiteral("|<a>|<>|<b>|"));
}

} // namespace
