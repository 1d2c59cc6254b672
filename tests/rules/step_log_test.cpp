/*
 * Checks the record that a rule run leaves: first the input alone, then for each logged line its
 * text with the value before and after it. A true fourth argument of extendedreplace sends the
 * records to a shared log that outlives the call, while extendedreplaceWithLog fills a log owned
 * by the caller.
 */
#include "rules/extended_replace.h"
#include "rules/step_log.h"

#include "rule_case.h"

#include <gtest/gtest.h>

using namespace gridora::rules;

namespace {

// The WORDMODE block leaves one record under its opening tag, and its inner line x|y gets none.
TEST(StepLog, RecordsInputAndEveryLineReached) {
    const QString rules = crlf("a|b\n[WORDMODE]\nx|y\n[/WORDMODE]\n{case_up}");
    EXPECT_EQ(extendedreplace(QStringLiteral("ab"), rules, true, true, false), QStringLiteral("BB"));
    const StepLog log = ExtendedReplaceLoggingModeDATA();
    const StepLog expected = {
        {"ab"},
        {"a|b", "ab", "bb"},
        {"[WORDMODE]", "bb", "bb"},
        {"{case_up}", "bb", "BB"},
    };
    EXPECT_EQ(log, expected);
}

// The line after {save_and_exit} is still recorded, but its rule is not applied: "b" stays "b".
// The run ends there, so c|d has no record.
TEST(StepLog, StoppingLineGetsItsRecordAndLaterLinesNone) {
    extendedreplace(QStringLiteral("a"), crlf("{save_and_exit}a|b\nb|c\nc|d"), true, true, false);
    const StepLog expected = {
        {"a"},
        {"{save_and_exit}a|b", "a", "b"},
        {"b|c", "b", "b"},
    };
    EXPECT_EQ(ExtendedReplaceLoggingModeDATA(), expected);
}

// The comment line leaves no record, and {break} splits one line into two, each with its own.
TEST(StepLog, RecordsTheLineAsPreparedAndTheInputBeforeCopyMacro) {
    extendedreplace(QStringLiteral("x"), crlf("|comment\nx|y{break}y|z"), true, true, false);
    const StepLog expected = {
        {"x"},
        {"x|y", "x", "y"},
        {"y|z", "y", "z"},
    };
    EXPECT_EQ(ExtendedReplaceLoggingModeDATA(), expected);
}

// Reading the shared log does not empty it; only a new logged run or the clear call changes it
// here.
TEST(StepLog, CallsWithoutLoggingLeaveTheLogAlone) {
    extendedreplace(QStringLiteral("a"), QStringLiteral("a|b"), true, true, false);
    const StepLog before = ExtendedReplaceLoggingModeDATA();
    extendedreplace(QStringLiteral("q"), QStringLiteral("q|r"), true, false, false);
    EXPECT_EQ(ExtendedReplaceLoggingModeDATA(), before);
    clearExtendedReplaceLoggingModeDATA();
    EXPECT_TRUE(ExtendedReplaceLoggingModeDATA().isEmpty());
}

// The unclosed parenthesis makes the pattern invalid. The run goes on to the next line.
TEST(StepLog, FailingRuleIsLoggedWithTheTextUnchanged) {
    extendedreplace(QStringLiteral("a"), crlf("re:(|x\na|b"), true, true, false);
    const StepLog expected = {
        {"a"},
        {"re:(|x", "a", "a"},
        {"a|b", "a", "b"},
    };
    EXPECT_EQ(ExtendedReplaceLoggingModeDATA(), expected);
}

} // namespace

namespace {

TEST(StepLog, ACallWithItsOwnLogGivesItBackAndLeavesTheSharedLogAlone) {
    extendedreplace(QStringLiteral("a"), QStringLiteral("a|b"), true, true, false);
    const StepLog shared = ExtendedReplaceLoggingModeDATA();
    // This record must be gone afterwards, which shows that the call replaces the contents instead
    // of appending.
    StepLog log{{QStringLiteral("an older record")}};
    EXPECT_EQ(extendedreplaceWithLog(QStringLiteral("q"), QStringLiteral("q|r"), true, false, log),
              QStringLiteral("r"));
    const StepLog expected = {{"q"}, {"q|r", "q", "r"}};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(ExtendedReplaceLoggingModeDATA(), shared);
}

} // namespace
