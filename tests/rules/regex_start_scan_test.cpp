#include "rules/regex.h"
#include "rules/regex_start_scan.h"

#include <gtest/gtest.h>

#include <random>

using namespace gridora::rules;

namespace {

struct StartCase {
    const char* pattern;
    StartRun::Kind kind;
    int length;
};

TEST(RegexStartRun, IsTakenOnlyWhereEveryMatchBeginsWithTheRun) {
    using K = StartRun::Kind;
    const StartCase cases[] = {
        {"\\s{2,}", K::Space, 2},       {"\\s+", K::Space, 1},       {"\\s", K::Space, 1},
        {"\\s\\s+x", K::Space, 2},      {"\\s\\s?", K::Space, 1},    {"\\s\\s*", K::Space, 1},
        {"(\\d+) мес\\.", K::Digit, 1}, {"((\\d{3}))", K::Digit, 2}, {"\\d{1,2}", K::Digit, 1},
        {"\\s*x", K::None, 0},          {"\\s?x", K::None, 0},       {"\\s{0,2}x", K::None, 0},
        {"\\s{,2}", K::None, 0},        {"(\\s)?x", K::None, 0},     {"(\\s)*x", K::None, 0},
        {"(\\s){0}x", K::None, 0},      {"\\s+|x", K::None, 0},      {"(?:\\s+)", K::None, 0},
        {"(?<=a)\\s", K::None, 0},      {"x\\s+", K::None, 0},       {"\\S+", K::None, 0},
        {"\\w+", K::None, 0},           {"[\\s]+", K::None, 0},      {"(\\s", K::None, 0},
    };
    for (const StartCase& c : cases) {
        const StartRun run = startRunOf(QString::fromUtf8(c.pattern));
        EXPECT_EQ(run.kind, c.kind) << c.pattern;
        if (c.kind != K::None) {
            EXPECT_EQ(run.length, c.length) << c.pattern;
        }
    }
}

// Searched from where the start run may begin, a pattern replaces exactly what the engine's own search
// replaces (the same pattern behind an empty "(?:)" takes no start run), on texts full of the units at
// the edges of Unicode whitespace and digits.
TEST(RegexStartRun, SearchGivesTheEnginesOwnMatches) {
    const char16_t units[] = {u' ',   u'\t',  u'\r',  u'\n',  0x0B,   0x0C,   0x1C,   0x85,   0xA0,   0x1680,
                              0x180E, 0x2000, 0x200A, 0x200B, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000, 0xFEFF,
                              u'0',   u'9',   0x660,  0x669,  0x966,  0xFF10, u'a',   u'я',   u'м',   u'е',
                              u'с',   u'.',   0xD835, 0xDFCE, 0xDC00, 0xD800, 0x2060, 0x1FFF};
    const char* patterns[] = {"\\s{2,}", "\\s+", "\\s\\s+я",  "(\\d+) ?мес\\.?",
                              "\\d{2}",  "\\d",  "(\\s)(\\d)"};
    std::mt19937 random(5);
    for (const char* p : patterns) {
        for (int options : {int(Regex::NoOptions), int(Regex::CaseInsensitive)}) {
            const QString pattern = QString::fromUtf8(p);
            const Regex fast(pattern, options);
            const Regex plain(QStringLiteral("(?:)") + pattern, options);
            ASSERT_TRUE(fast.isValid() && plain.isValid()) << p;
            for (int trial = 0; trial < 400; ++trial) {
                QString subject;
                const int length = int(random() % 40);
                for (int i = 0; i < length; ++i)
                    subject += QChar(units[random() % std::size(units)]);
                if (trial % 7 == 0) // long texts, past the vectorised steps and the required-text length
                    subject = subject.repeated(12);
                ASSERT_EQ(fast.replace(subject, u"<$0>"), plain.replace(subject, u"<$0>"))
                    << p << " " << trial;
                const auto fastMatch = fast.match(subject, trial % 5);
                const auto plainMatch = plain.match(subject, trial % 5);
                ASSERT_EQ(fastMatch.has_value(), plainMatch.has_value()) << p << " " << trial;
                if (fastMatch) {
                    ASSERT_EQ(fastMatch->start(), plainMatch->start()) << p << " " << trial;
                    ASSERT_EQ(fastMatch->length(), plainMatch->length()) << p << " " << trial;
                }
            }
        }
    }
}

// Every unit of the Basic Multilingual Plane, doubled inside a text, and digits beyond it (a surrogate
// pair each) doubled at every place of the vector steps: the search from where the run may begin finds
// what the engine finds, so no unit the engine takes for whitespace or a digit is passed over.
TEST(RegexStartRun, NoWhitespaceOrDigitIsPassedOver) {
    for (const char* p : {"\\s{2,}", "\\s", "\\d+", "\\d\\d"}) {
        const QString pattern = QString::fromUtf8(p);
        const Regex fast(pattern);
        const Regex plain(QStringLiteral("(?:)") + pattern);
        for (char32_t u = 0; u <= 0xFFFF; ++u) {
            if (u >= 0xD800 && u <= 0xDFFF)
                continue;
            const QString unit{QChar(char16_t(u))};
            const QString subject = QStringLiteral("x") + unit + unit + QStringLiteral("x");
            ASSERT_EQ(fast.replace(subject, u"<$0>"), plain.replace(subject, u"<$0>"))
                << p << " U+" << std::hex << unsigned(u);
        }
        for (char32_t u : {char32_t(0x104A0), char32_t(0x1D7CE), char32_t(0x1E950), char32_t(0x1FBF0)}) {
            const QString digit = QString::fromUcs4(&u, 1);
            for (int before = 0; before < 40; ++before) { // the pair in every place of the vector steps
                const QString subject = QString(before, u'x') + digit + digit + QString(20, u'x');
                ASSERT_EQ(fast.replace(subject, u"<$0>"), plain.replace(subject, u"<$0>"))
                    << p << " U+" << std::hex << unsigned(u) << " after " << before;
            }
        }
    }
}

} // namespace
