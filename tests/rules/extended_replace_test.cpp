/*
 * Checks the rule engine by running rule texts over cell texts and comparing the whole result.
 * Table cases pass through one parameterized test, which tries the one-call form and the prepared
 * form on the same input, so a new case covers both. The separate tests below handle what a table
 * row can't show: reuse over many texts, block boundaries, backtracking cost, threads and the
 * shared regex cache.
 */
#include "rules/extended_replace.h"
#include "rules/prepared_rules.h"
#include "rules/regex.h"

#include "rule_case.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using gridora::rules::extendedreplace;
using gridora::rules::PreparedRules;

namespace {

class RuleTable : public testing::TestWithParam<RuleCase> {};

TEST_P(RuleTable, RewritesTheText) {
    const RuleCase& c = GetParam();
    // All three texts go through the same conversion, so cases can write a plain \n where the
    // engine works with CR LF. That is why DotMatchesLf needs two dots to cross one line break.
    const QString rules = crlf(c.rules), input = crlf(c.input), expected = crlf(c.expected);
    EXPECT_EQ(extendedreplace(input, rules, c.ignorecase, false, false), expected);
    // The prepared form gives the same result, also when run twice (nothing passes between runs).
    const PreparedRules prepared = PreparedRules::prepare(rules);
    EXPECT_EQ(prepared.run(input, c.ignorecase), expected);
    // The second run is what catches state left in the prepared object: in
    // VariablesDoNotPassBetweenTexts the first line reads v before the second sets it, so a kept
    // value would turn [] into [1].
    EXPECT_EQ(prepared.run(input, c.ignorecase), expected);
}

// GoogleTest appends this to the test name, so it must be unique within a suite and made of
// letters and digits.
std::string caseName(const testing::TestParamInfo<RuleCase>& info) {
    return info.param.name;
}

// Splitting happens at the first bar, before {sep} is turned into a bar: a{sep}b|c therefore finds
// a|b and writes c, while a|b|c writes b|c. A line that starts with a bar is dropped.
// [CLEARSPACES] trims the final text even when a flow marker ended the run early: " xz " becomes "
// yz ", the stop skips z|q, and the result is yz.
INSTANTIATE_TEST_SUITE_P(
    Preparation, RuleTable,
    testing::Values(RuleCase{"EmptyRulesKeepText", "", " a ", " a "},
                    RuleCase{"EmptyRulesWithClearSpaces", "[CLEARSPACES]", " a \n b ", "a\nb"},
                    RuleCase{"SplitAtFirstBar", "a|b|c", "xa", "xb|c"},
                    RuleCase{"SepInFindPart", "a{sep}b|c", "a|b", "c"},
                    RuleCase{"CommentLineRemoved", "|a|b", "a", "a"},
                    RuleCase{"BreakSplitsRules", "x|y{break}y|z", "xx", "zz"},
                    RuleCase{"BreakAnyCase", "x|y{BREAK}y|z", "x", "z"},
                    RuleCase{"ParenthesisBecomesBracket", "a|({parenthesis}", "a", "()"},
                    RuleCase{"LineWithoutBarDoesNothing", "abc", "abc", "abc"},
                    RuleCase{"ClearSpacesTrimsEveryLine", "a|b\n[CLEARSPACES]", " a \n\n c ", "b\n\nc"},
                    RuleCase{"ClearSpacesAfterStop", "[CLEARSPACES]x|y\n{break_if_not_nil}\nz|q", " xz ",
                             "yz"},
                    RuleCase{"LoneLfAndCrSplitRules", "a|b\rb|c", "a", "c"}),
    caseName);

// A blank text counts as nil for {break_if_nil}, not just an empty one. {save_and_exit} still runs
// its own line before ending, whereas a line whose {reset_if_nil} is handled does nothing else, so
// neither a|z nor {case_up} on it takes effect. A {break_if_nil} that doesn't fire remains part of
// the find text, which is why {break_if_nil}a|b leaves a alone.
INSTANTIATE_TEST_SUITE_P(
    FlowMarkers, RuleTable,
    testing::Values(RuleCase{"BreakIfNilStopsOnEmpty", "a|\n{break_if_nil}\n{textstart}|x", "a", ""},
                    RuleCase{"BreakIfNilStopsOnBlank", "a|\n{break_if_nil}\n{textstart}|x", "a \n", " \n"},
                    RuleCase{"BreakIfNilGoesOn", "{break_if_nil}\n{textstart}|x", "a", "xa"},
                    RuleCase{"BreakIfNotNilStops", "{break_if_not_nil}\na|b", "a", "a"},
                    RuleCase{"BreakIfNotNilGoesOnWhenEmpty", "{break_if_not_nil}\n{niltext}|e", "", "e"},
                    RuleCase{"SaveAndExit", "{save_and_exit}a|b\nb|c", "a", "b"},
                    RuleCase{"SaveAndExitRunsItsOwnLine", "a|b{save_and_exit}", "a", "b"},
                    RuleCase{"ResetIfNil", "a|\n{reset_if_nil}", "a", "a"},
                    RuleCase{"ResetIfNilKeepsNonEmpty", "a|b\n{reset_if_nil}", "a", "b"},
                    RuleCase{"ResetIfNilIgnoresRestOfLine", "a|\n{reset_if_nil}a|z", "a", "a"},
                    RuleCase{"FlowLineAppliesNoPostTransform",
                             "{htmldecode}{reset_if_nil}\n{case_up}{reset_if_nil}", "ab", "ab"},
                    RuleCase{"MarkerThatDoesNotFireStaysInLine", "{break_if_nil}a|b", "a", "a"}),
    caseName);

// Inside [ONERULE] the first line that changes the text switches off the rest of the block, but
// the closing line's own rule still runs: ab becomes xb, then xy. Both case markers on one line
// end in upper case whatever their written order. Line mode rejoins with CR LF and drops a final
// break even if nothing matched. A [PURGE] line that is not in the exact form is treated as a
// plain replacement.
INSTANTIATE_TEST_SUITE_P(
    Modifiers, RuleTable,
    testing::Values(RuleCase{"OneRuleFirstChangeWins", "[ONERULE]\na|x\nb|y\n[/ONERULE]", "ab", "xb"},
                    RuleCase{"OneRuleLaterRuleTakesOver", "[ONERULE]\na|x\nb|y\n[/ONERULE]", "b", "y"},
                    RuleCase{"OneRuleClosingLineAlwaysRuns", "[ONERULE]\na|x\n[/ONERULE]b|y", "ab", "xy"},
                    RuleCase{"OneRuleAfterBlock", "[ONERULE]\na|x\n[/ONERULE]\nb|y", "ab", "xy"},
                    RuleCase{"CaseKeepsUpperCase", "[CASE]a|x", "A", "A"},
                    RuleCase{"IgnoreCaseByDefault", "a|x", "A", "x"},
                    RuleCase{"CaseSensitiveCall", "a|x", "A", "A", false},
                    RuleCase{"OnceReplacesFirst", "[ONCE]a|b", "aaa", "baa"},
                    RuleCase{"ReplaceAll", "a|b", "aaa", "bbb"},
                    RuleCase{"CaseUpAlone", "{case_up}", "abв", "ABВ"},
                    RuleCase{"ReplaceThenCaseUp", "a|b{case_up}", "ac", "BC"},
                    RuleCase{"CaseDownAlone", "{case_down}", "ABВ", "abв"},
                    RuleCase{"UpThenDownOrderIsFixed", "{case_up}{case_down}", "Ab", "AB"},
                    RuleCase{"SetText", "[SETTEXT]new|text", "old", "new|text"},
                    RuleCase{"SetTextEmptyLineDoesNothing", "[SETTEXT]", "old", "old"},
                    RuleCase{"AddText", "[ADDTEXT]more", "old", "old\nmore"},
                    RuleCase{"AddTextToEmpty", "[ADDTEXT]more", "", "more"},
                    RuleCase{"DoNothingRestores", "a|b[DONOTHING]", "a", "a"},
                    RuleCase{"LineModeEachLine", "[LINEMODE]{textstart}|* ", "a\nb\n", "* a\n* b"},
                    RuleCase{"LineModeEmptyText", "[LINEMODE]{textstart}|* ", "", "* "},
                    RuleCase{"LineModeLoneBreaks", "[LINEMODE]{textend}|;", "a\rb\nc", "a;\nb;\nc;"},
                    // Lines nothing matched still come back joined by CR LF, without a break at the end.
                    RuleCase{"LineModeNoMatchKeepsText", "[LINEMODE]{textstart}x|y", "a\nb", "a\nb"},
                    RuleCase{"LineModeNoMatchDropsEndBreak", "[LINEMODE]{textstart}x|y", "a\nb\n", "a\nb"},
                    RuleCase{"LineModeNoMatchJoinsLoneCr", "[LINEMODE]{textstart}x|y", "a\rb", "a\nb"},
                    RuleCase{"HtmlDecodeThenFlowLine", "{htmldecode}\n{reset_if_nil}", "&amp;lt;", "&lt;"},
                    RuleCase{"HtmlDecodeAfterReplace", "x|&amp;{htmldecode}", "x", "&"},
                    RuleCase{"PurgeMustBeExact", "[PURGE]x|[LETTERS]", "[PURGE]xy", "[LETTERS]y"}),
    caseName);

// {br} and {sep} work in either case, but {BR2} is left as literal text. {originaltext} gives the
// text as it was before the first rule: ab becomes xb, then xb/ab. The no-break space literal is
// cut in two because a hex escape takes every hex digit after it, and b is one.
INSTANTIATE_TEST_SUITE_P(
    Escapes, RuleTable,
    testing::Values(RuleCase{"SepInFind", "a{sep}b|x", "a|b", "x"},
                    RuleCase{"SepAnyCaseInReplace", "a|x{SEP}y", "a", "x|y"},
                    RuleCase{"BrJoinsLines", "{br}|, ", "a\nb\nc", "a, b, c"},
                    RuleCase{"BrUpperCase", "{BR}|, ", "a\nb", "a, b"},
                    RuleCase{"Br2UpperCaseIsNoEscape", "{BR2}|, ", "a\nb", "a\nb"},
                    RuleCase{"Br2", "a|{br2}", "a", "\n"},
                    RuleCase{"CrAndLf", "{CR_13}{LF_10}|+", "a\nb", "a+b"},
                    RuleCase{"NoBreakSpace", "{NBS}| ",
                             "a\xc2\xa0"
                             "b",
                             "a b"},
                    RuleCase{"OriginalText", "a|x\n{textend}|/{originaltext}", "ab", "xb/ab"},
                    RuleCase{"OriginalTextEmptyFindDoesNothing", "{originaltext}|x", "", ""}),
    caseName);

// Names are trimmed and compared without case, and an empty name stores nothing. An unset variable
// reads as empty text. Inserted values are not expanded again: a holds {VARIABLE(b, the rule adds
// )} after it, and the finished reference stays as plain text.
INSTANTIATE_TEST_SUITE_P(
    Variables, RuleTable,
    testing::Values(
        RuleCase{"SetAndUse", "{SETVARIABLE(Price)}:{ctext} rub.\n{text}|{VARIABLE( price )} and more", "10",
                 "10 rub. and more"},
        RuleCase{"UnknownVariableIsEmpty", "{VARIABLE(nosuch)}x|y", "x", "y"},
        RuleCase{"ValueMayHoldBar", "{SETVARIABLE(v)}:a|b\nx|{VARIABLE(v)}", "x", "a|b"},
        RuleCase{"ReassignKeepsLast", "{SETVARIABLE(v)}:1\n{SETVARIABLE(V)}:2\nx|{VARIABLE(v)}", "x", "2"},
        RuleCase{"EmptyNameAssignsNothing", "{SETVARIABLE( )}:1\nx|[{VARIABLE( )}]", "x", "[]"},
        RuleCase{"NoColonAssignsNothing", "{SETVARIABLE(v)}1\nx|[{VARIABLE(v)}]", "x", "[]"},
        RuleCase{"UnclosedReferenceStays", "x|{VARIABLE(v", "x", "{VARIABLE(v"},
        RuleCase{"ValueNotScannedAgain", "{SETVARIABLE(a)}:{VARIABLE(b\nx|{VARIABLE(a)})}", "x",
                 "{VARIABLE(b)}"},
        RuleCase{"VariableTextIsNotChanged", "{SETVARIABLE(a)}:z", "keep", "keep"},
        RuleCase{"VariablesDoNotPassBetweenTexts", "x|[{VARIABLE(v)}]\n{SETVARIABLE(v)}:1", "x", "[]"},
        RuleCase{"PrevMemoryEmpty", "x|[{prevskip}{prevget}{prevskip(1)}]", "x", "[]"}),
    caseName);

// Plain replacement goes on after the inserted text, so a|aa turns aaa into six letters and stops.
// Regex rules ignore both the case setting of the call and [ONCE]; a pattern sets its own case
// with (?i). A pattern that doesn't compile skips only its own line: a becomes b, the bad line
// does nothing, then b becomes c. {text} leaves blank text alone, while {niltext} replaces it.
INSTANTIATE_TEST_SUITE_P(
    ReplaceRules, RuleTable,
    testing::Values(RuleCase{"TextStartPrefix", "{textstart}|- ", "a", "- a"},
                    RuleCase{"TextStartOnEmpty", "{textstart}|- ", "", "- "},
                    RuleCase{"TextEndAppends", "{textend}|.", "a", "a."},
                    RuleCase{"TextStartRemoves", "{textstart}Mr. |", "Mr. Smith", "Smith"},
                    RuleCase{"TextStartIgnoreCase", "{textstart}Mr. |", "mr. Smith", "Smith"},
                    RuleCase{"TextStartCaseSensitive", "[CASE]{textstart}Mr. |", "mr. Smith", "mr. Smith"},
                    RuleCase{"TextEndReplaces", ".{textend}|!", "a.b.", "a.b!"},
                    RuleCase{"WholeTextEqual", "{textstart}abc{textend}|x", "ABC", "x"},
                    RuleCase{"WholeTextDiffers", "{textstart}abc{textend}|x", "abcd", "abcd"},
                    RuleCase{"EmptyWholeText", "{textstart}{textend}|empty", "", "empty"},
                    RuleCase{"EmptyWholeTextNoTrim", "{textstart}{textend}|empty", " ", " "},
                    RuleCase{"TextWraps", "{text}|<b>{text}</b>", "ab", "<b>ab</b>"},
                    RuleCase{"TextLeavesBlank", "{text}|<b>{text}</b>", "   ", "   "},
                    RuleCase{"TextBrackets", "{text}|[{text}]", "x", "[x]"},
                    RuleCase{"NilTextEmpty", "{niltext}|none", "", "none"},
                    RuleCase{"NilTextBlank", "{niltext}|none", "   ", "none"},
                    RuleCase{"NilTextKeeps", "{niltext}|none", "x", "x"},
                    RuleCase{"PlainCyrillicIgnoreCase", "мир|World", "Привет МИР", "Привет World"},
                    RuleCase{"PlainNoOverlap", "aa|b", "aaaa", "bb"},
                    RuleCase{"PlainNoLoop", "a|aa", "aaa", "aaaaaa"},
                    RuleCase{"Regex", "re:(\\d+) kg|$1 kilo", "2 kg", "2 kilo"},
                    RuleCase{"RegexIgnoresCaseFlag", "re:abc|x", "ABC", "ABC"},
                    RuleCase{"RegexOwnCase", "re:(?i)abc|x", "ABC", "x"},
                    RuleCase{"RegexIgnoresOnce", "[ONCE]re:a|b", "aaa", "bbb"},
                    RuleCase{"InvalidRegexKeepsText", "a|b\nre:(|x\nb|c", "a", "c"},
                    RuleCase{"LineModeRegex", "[LINEMODE]re:^(.)|<$1>", "ab\ncd", "<a>b\n<c>d"},
                    RuleCase{"LineModeInvalidRegex", "[LINEMODE]re:(|x", "a\nb\n", "a\nb\n"},
                    RuleCase{"ScopeInsideTheTagReplaces", "b{intag}x|y", "<b x>", "<b y>"},
                    RuleCase{"SegmentWithoutEndKeepsText", "[SEGMENT]{start}({/start}a|b", "(a", "(a"}),
    caseName);

// The anchors match only at the ends of the whole text, not at each line. The letter ё lies
// outside а-я by code point, so these ranges have to be widened to include it. ${10} needs its
// braces to mean group ten, followed here by group one: ja.
INSTANTIATE_TEST_SUITE_P(
    RegexDialect, RuleTable,
    testing::Values(RuleCase{"CyrillicWord", "re:\\w+|W", "Привет, мир", "W, W"},
                    RuleCase{"CyrillicBoundary", "re:\\bмир\\b|X", "мир миру мир", "X миру X"},
                    RuleCase{"DollarAtVeryEnd", "re:a$|X", "a\na", "a\nX"},
                    RuleCase{"CaretAtVeryStart", "re:^a|X", "a\na", "X\na"},
                    RuleCase{"DotMatchesBreak", "re:a.b|X", "a\nb", "a\nb"},
                    RuleCase{"DotMatchesLf", "re:a..b|X", "a\nb", "X"},
                    RuleCase{"YoInLowerRange", "re:[а-я]+|*", "ёлка", "*"},
                    RuleCase{"YoInUpperRange", "re:[А-Я]+|*", "ЁЛКА", "*"},
                    RuleCase{"GroupsTwoDigits", "re:(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)|${10}$1", "abcdefghij",
                             "ja"},
                    RuleCase{"Greedy", "re:<.+>|X", "<a><b>", "X"},
                    RuleCase{"Lazy", "re:<.+?>|X", "<a><b>", "XX"}),
    caseName);

TEST(ExtendedReplace, PreparedRulesRunOverManyTextsLikeSingleCalls) {
    const QString rules = crlf("{textstart}|- \n[ONCE]a|b\nre:(\\d+)|<$1>\n{case_up}");
    const PreparedRules prepared = PreparedRules::prepare(rules);
    // The empty text is included because {textstart} inserts its prefix there too.
    const QStringList inputs = {"", "a1a", "xyz 22", "ёлка 3"};
    for (const QString& input : inputs)
        EXPECT_EQ(prepared.run(input, true), extendedreplace(input, rules, true, false, false))
            << input.toStdString();
    // Traced by line: - a1a, then - b1a as [ONCE] takes only the first a, then - b<1>a, then upper
    // case. This fixed value also guards against both forms being wrong in the same way.
    EXPECT_EQ(prepared.run(QStringLiteral("a1a"), true), QStringLiteral("- B<1>A"));
}

TEST(ExtendedReplace, WordModeBlockIsSkippedAsOneLine) {
    // Until the word-mode operator lands the block leaves the text as it is; the lines inside it and its
    // closing line must not run as rules.
    const QString rules = crlf("[WORDMODE]\na|x\n[/WORDMODE]\nb|y");
    // If a|x ran as an ordinary rule, the result would be xy.
    EXPECT_EQ(extendedreplace(QStringLiteral("ab"), rules, true, false, false), QStringLiteral("ay"));
}

TEST(ExtendedReplace, BlockWithoutClosingLineRunsToTheEnd) {
    const QString rules = crlf("b|y\n[AVOID_RE]\na|x\nb|z");
    // b|y runs first and gives ay. The unclosed block then takes both remaining lines, so a
    // becomes x, and b|z finds no b left.
    EXPECT_EQ(extendedreplace(QStringLiteral("ab"), rules, true, false, false), QStringLiteral("xy"));
}

} // namespace

namespace {

TEST(ExtendedReplace, RegexOverItsBacktrackingLimitLeavesTheTextUnchanged) {
    const QString input = QString(40, u'a') + QStringLiteral("b");
    // The text ends in b, so the pattern can't match, but the ways to split the run of a double
    // with each letter. The backtracking limit keeps the test short, and the next rule must still
    // run.
    const QString rules = crlf("re:(a+)+$|x\nb|c");
    EXPECT_EQ(extendedreplace(input, rules, true, false, false), QString(40, u'a') + QStringLiteral("c"));
}

TEST(ExtendedReplace, PreparedRulesRunOnSeveralThreadsAtOnce) {
    // One object is shared by reference between the threads, so it must outlive the joins below.
    // The а rule also matches the capital А, because the runs ignore case.
    const PreparedRules prepared =
        PreparedRules::prepare(crlf("re:(\\d+)|<$1>\nа|б\n[LINEMODE]{textstart}|-"));
    // Sized before any thread starts, so the elements never move. Each thread writes only its own
    // slot, which needs no lock.
    std::vector<QString> results(4);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < results.size(); ++t)
        threads.emplace_back([&prepared, &results, t] {
            QString last;
            for (int i = 0; i < 2000; ++i)
                last = prepared.run(QStringLiteral("А1\r\nа%1").arg(i), true);
            results[t] = last;
        });
    // Joining makes the results visible to this thread, and destroying a thread that is still
    // joinable would end the process.
    for (std::thread& thread : threads)
        thread.join();
    // The last pass has i = 1999; line mode puts the dash before both lines.
    for (const QString& result : results)
        EXPECT_EQ(result, QStringLiteral("-б<1>\r\n-б<1999>"));
}

} // namespace

namespace {

TEST(ExtendedReplace, LinesInsideABlockAreNotCompiledAsRules) {
    // The cache is shared by the whole process, so entries from earlier tests would spoil the
    // count.
    gridora::rules::Regex::clearCache();
    const QString rules = crlf("[AVOID_RE]\nre:(unused1|x\nre:unused2|y\n[/AVOID_RE]\nre:used|z");
    PreparedRules::prepare(rules);
    // Preparing alone fills the cache, without a run. Only re:used counts; a compiled line from
    // the block would raise the number.
    EXPECT_EQ(gridora::rules::Regex::cacheSize(), 1u);
}

} // namespace
