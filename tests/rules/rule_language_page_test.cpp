// The worked examples of the rule-language help page are run through the engine as the rule editor runs
// its test text, so the page never teaches a result the program does not give.
#include "rule_language_page.h"
#include "rules/extended_replace.h"

#include <gtest/gtest.h>

using gridora::rules::extendedreplace;

TEST(RuleLanguagePage, EveryWorkedExampleGivesItsResult) {
    const QString html = ruleLanguagePageText();
    ASSERT_FALSE(html.isEmpty()) << GRIDORA_HELP_DIR;
    const QList<RuleLanguagePageExample> examples = ruleLanguagePageExamples(html);
    ASSERT_FALSE(examples.isEmpty());
    for (const RuleLanguagePageExample& e : examples)
        EXPECT_EQ(extendedreplace(e.input, e.rules, true, false, true), e.result)
            << e.caption.toStdString() << "\nrules:\n"
            << e.rules.toStdString();
}
