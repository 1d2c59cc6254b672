#include "rules/extended_replace.h"
#include "rules/growth_limit.h"
#include "rules/plain_replacer.h"
#include "rules/prepared_rules.h"
#include "rules/regex.h"

#include <gtest/gtest.h>

using namespace gridora::rules;

namespace {

QString repeatedLines(const QString& line, int count) {
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(line);
    return lines.join(QStringLiteral("\r\n"));
}

// Length after `lines` lines that each insert `insert` units at every one of the n + 1 positions.
qsizetype grownLength(qsizetype length, int lines, qsizetype insert) {
    for (int i = 0; i < lines; ++i)
        length += insert * (length + 1);
    return length;
}

// Fourteen lines of a rule whose pattern matches the empty string on an ordinary cell: unbounded, this
// made half a billion characters. Each line triples the cell; the lines that would pass the limit are
// abandoned, so the cell keeps what the last line within the limit made.
TEST(RuleGrowthLimit, EmptyMatchingRegexLinesStopAtTheLimit) {
    const QString cell = QString(100, u'x');
    const PreparedRules rules = PreparedRules::prepare(repeatedLines(QStringLiteral("re:|ab"), 14));
    RuleRunControl control;
    const QString result = rules.run(cell, true, nullptr, &control);
    EXPECT_TRUE(control.limitHit);
    EXPECT_FALSE(control.stopped);
    int within = 0;
    while (grownLength(100, within + 1, 2) <= kRuleResultLimit)
        ++within;
    ASSERT_EQ(within, 11);
    EXPECT_EQ(result.size(), grownLength(100, within, 2));
    EXPECT_EQ(result.count(u'x'), 100);
    // The one-call form never throws and gives the same.
    EXPECT_EQ(extendedreplace(cell, repeatedLines(QStringLiteral("re:|ab"), 14), true, false, false).size(),
              result.size());
}

TEST(RuleGrowthLimit, PlainLinesStopAtTheLimitAndLaterLinesStillRun) {
    const QString rules = repeatedLines(QStringLiteral("a|aaa"), 14) + QStringLiteral("\r\nb|c");
    RuleRunControl control;
    const QString result =
        PreparedRules::prepare(rules).run(QStringLiteral("b") + QString(100, u'a'), true, nullptr, &control);
    EXPECT_TRUE(control.limitHit);
    qsizetype as = 100;
    while (as * 3 <= kRuleResultLimit)
        as *= 3;
    EXPECT_EQ(result.size(), as + 1);
    EXPECT_EQ(result.front(), u'c'); // the line after the abandoned ones ran
}

TEST(RuleGrowthLimit, ATextAlreadyPastTheLimitMayStayButNotGrow) {
    const QString big = QString(kRuleResultLimit + 10, u'b') + QStringLiteral("x");
    RuleRunControl control;
    EXPECT_EQ(PreparedRules::prepare(QStringLiteral("x|yy")).run(big, true, nullptr, &control), big);
    EXPECT_TRUE(control.limitHit);
    control.limitHit = false;
    const QString same = PreparedRules::prepare(QStringLiteral("x|y")).run(big, true, nullptr, &control);
    EXPECT_FALSE(control.limitHit);
    EXPECT_EQ(same.size(), big.size());
    EXPECT_EQ(same.back(), u'y');
}

// The builders stop as soon as the result passes the cap rather than after building all of it.
TEST(RuleGrowthLimit, BuildersThrowAsSoonAsTheCapIsPassed) {
    const QString text(1000, u'a');
    const QString longReplacement(64 * 1024, u'z'); // 1000 × 64 K would be 64 M units
    EXPECT_THROW(PlainReplacer(QStringLiteral("a")).replace(text, longReplacement, true, false),
                 RuleGrowthLimitHit);
    EXPECT_THROW(Regex(QStringLiteral("a")).replace(text, longReplacement), RuleGrowthLimitHit);
    EXPECT_EQ(PlainReplacer(QStringLiteral("a")).replace(text, longReplacement, false, false).size(),
              999 + longReplacement.size());
}

// Other operators are held to the same limit after they ran.
TEST(RuleGrowthLimit, TextTemplateLinesAreHeldToTheLimitToo) {
    const QString rules = repeatedLines(QStringLiteral("{text}|{text}{text}{text}{text}"), 14);
    RuleRunControl control;
    const QString result = PreparedRules::prepare(rules).run(QString(100, u'q'), true, nullptr, &control);
    EXPECT_TRUE(control.limitHit);
    EXPECT_LE(result.size(), kRuleResultLimit);
    EXPECT_GT(result.size() * 4, kRuleResultLimit);
}

TEST(RuleRunStop, AStopAskedBetweenLinesGivesBackTheTextUnchanged) {
    const QString cell = QString(2 << 20, u'x');
    const PreparedRules rules = PreparedRules::prepare(repeatedLines(QStringLiteral("x|y\r\ny|x"), 50));
    int asked = 0;
    RuleRunControl control;
    control.stopRequested = [&] { return ++asked >= 3; };
    EXPECT_EQ(rules.run(cell, true, nullptr, &control), cell);
    EXPECT_TRUE(control.stopped);
    EXPECT_EQ(asked, 3);

    // Ordinary cells never ask.
    asked = 0;
    RuleRunControl quiet;
    quiet.stopRequested = [&] { return ++asked > 0; };
    EXPECT_EQ(rules.run(QStringLiteral("xx"), true, nullptr, &quiet), QStringLiteral("xx"));
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(quiet.stopped);
}

} // namespace
