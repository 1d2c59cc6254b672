#include "rules/avoid_regex_mode.h"
#include "rules/element_arrays.h"
#include "rules/extended_replace.h"
#include "rules/filter_strings.h"
#include "rules/growth_limit.h"
#include "rules/html_tags_group.h"
#include "rules/inject_csv.h"
#include "rules/json_extraction.h"
#include "rules/plain_replacer.h"
#include "rules/prepared_rules.h"
#include "rules/regex.h"
#include "rules/replace_rule.h"
#include "rules/sector_names.h"
#include "rules/word_mode.h"

#include <functional>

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

// Every operator that builds a line's result in one piece stops as soon as it passes the cap: a short
// text and a long replacement, repeated, would otherwise build far past it (the cases here would build
// 40 to 60 million units; a million-unit cell under a ten-thousand-unit replacement, gigabytes) before
// the rule runner could refuse the result.
TEST(RuleGrowthLimit, OperatorsBuildingALineInOnePieceStopAtTheCap) {
    const QString words = QStringLiteral("a ").repeated(1000);
    const QString big(50000, u'b');
    const QString groups = QStringLiteral("<div>x</div>").repeated(1000);
    const QString autoTimesFiveThousand = QStringLiteral("{AUTO}").repeated(5000);
    struct Case {
        const char* name;
        std::function<QString()> build;
    };
    const Case cases[] = {
        {"word mode",
         [&] { return WordModeReplace(words, QStringLiteral("[WORDMODE]"), QStringLiteral("a|") + big); }},
        {"avoid-regex mode", [&] { return AvoidRe_ModeReplace(words, QStringLiteral("a|") + big); }},
        {"whole-text template",
         [&] {
             QString text = big;
             SkipGetMemory memory;
             ReplaceRule(QStringLiteral("{text}"), QStringLiteral("{text}").repeated(1000))
                 .apply(text, LineFlags(), memory);
             return text;
         }},
        {"tag groups",
         [&] {
             return PROCeedHTMLTagsGroup(groups, QStringLiteral("<div{AUTO}div"),
                                         QStringLiteral("{ALL}") + autoTimesFiveThousand);
         }},
        {"tag groups taken out",
         [&] {
             return PROCeedHTMLTagsGroup(groups, QStringLiteral("<div{AUTO}div"),
                                         QStringLiteral("{ALL}{GETMETHOD}") + autoTimesFiveThousand);
         }},
        {"line filter template",
         [&] {
             return DOFilterStrings(QStringLiteral("a\r\n").repeated(1000),
                                    QStringLiteral("a[STEMPLATE]") + QStringLiteral("{STR}").repeated(50000) +
                                        QStringLiteral("[/STEMPLATE]"),
                                    false);
         }},
        {"section names",
         [&] {
             return PasteSectorNameToEntries(
                 QStringLiteral("<h2>[SECTORNAME]</h2>[INSERTTO]<li>[INSERTTEMPLATE]{SECTORNAME}") + big,
                 QStringLiteral("<h2>S</h2>") + QStringLiteral("<li>").repeated(1000));
         }},
        {"CSV injection",
         [&] {
             return InjectCSVDataToPROcessingSource(QString(6 << 20, u','), QStringLiteral("\"{INJECT_CSV}"),
                                                    QStringLiteral(","));
         }},
        {"JSON elements wrapped",
         [&] {
             return ParseJSON_V3(QStringLiteral("{\"items\":[") + QStringLiteral("{},").repeated(1000) +
                                     QStringLiteral("{}]}"),
                                 QStringLiteral("[JSON]{container}items{/container}"),
                                 QStringLiteral("{res}").repeated(25000));
         }},
        {"element arrays, each match wrapping the ones before",
         [&] {
             // Every further match of one key doubles the element: 22 matches make 80 million units.
             const ElementsArrayDATA stored(22, ElementArrayEntry{QStringLiteral("t"), QStringLiteral("k")});
             return PasteElementsArrayDATAStrForReplFUNction(
                 QStringLiteral("<tr><td>k</td></tr>"),
                 QStringLiteral("[ELEMENTGRAN]<tr>(*)</tr>[/ELEMENTGRAN][KEYGRAN]<td>(*)</td>[/KEYGRAN]"
                                "[TEMPLATE]{TEXTTOPASTE}{ELEMENT}{ELEMENT}[/TEMPLATE]"),
                 stored);
         }},
        {"boundary replacements, each within the cap, adding up past it",
         [&] {
             // 2,000 matches of 20,000 units each would make 40 million units
             QString text = QStringLiteral("<v>").repeated(2000);
             SkipGetMemory memory;
             ReplaceRule(QStringLiteral("<{skip}>"), QString(20000, u'z')).apply(text, LineFlags(), memory);
             return text;
         }},
        {"boundary value repeated",
         [&] {
             QString text = QStringLiteral("<") + QString(10000, u'v') + QStringLiteral(">");
             SkipGetMemory memory;
             ReplaceRule(QStringLiteral("<{get}>"), QStringLiteral("{get}").repeated(5000))
                 .apply(text, LineFlags(), memory);
             return text;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(c.build(), RuleGrowthLimitHit);
    }
    // Within the cap they build their results as before.
    EXPECT_EQ(WordModeReplace(QStringLiteral("a b a"), QStringLiteral("[WORDMODE]"), QStringLiteral("a|xyz")),
              QStringLiteral("xyz b xyz"));
}

// A [WORDMODE] block whose result would pass the cap is abandoned like any other line: the text keeps what
// it had, the run tells so, and the lines after it still run.
TEST(RuleGrowthLimit, AWordModeBlockPastTheCapIsAbandonedAndTheRunGoesOn) {
    const QString rules =
        QStringLiteral("[WORDMODE]\r\na|") + QString(10000, u'b') + QStringLiteral("\r\n[/WORDMODE]\r\nc|d");
    const QString cell = QStringLiteral("a ").repeated(5000) + u'c';
    RuleRunControl control;
    const QString result = PreparedRules::prepare(rules).run(cell, true, nullptr, &control);
    EXPECT_TRUE(control.limitHit);
    EXPECT_EQ(result, QStringLiteral("a ").repeated(5000) + u'd');
    EXPECT_LE(control.peakLength, cell.size());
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
