// The rule-language help page teaches what the rule editor offers: every worked example of the editor's
// hints is on it, and every "справка" item of the editor's menus leads to a section of it.
#include "rule_language_page.h"
#include "tools/rule_operator_catalog.h"

#include <gtest/gtest.h>

using namespace gridora::tools;

namespace {

// Goes down through submenus of any depth; an entry without children ends the recursion. Topics
// are added to the caller's set, so several menus can be gathered in turn and a repeated topic
// counts once.
void collectHelpTopics(const QList<OperatorMenuEntry>& entries, QSet<QString>& topics) {
    for (const OperatorMenuEntry& e : entries) {
        if (e.type == OperatorMenuEntry::Type::Help)
            topics.insert(e.helpTopic);
        collectHelpTopics(e.entries, topics);
    }
}

} // namespace

TEST(RuleLanguagePage, ShowsEveryWorkedExampleOfTheEditorsHints) {
    const QList<RuleLanguagePageExample> onPage = ruleLanguagePageExamples(ruleLanguagePageText());
    // Counts the examples met, since the loops below would also pass if the catalog offered none.
    int hintExamples = 0;
    for (const auto* buttons : {&leftColumnOperatorButtons(), &topBarOperatorButtons()}) {
        for (const OperatorButton& button : *buttons) {
            for (const HintExample& example : button.examples) {
                ++hintExamples;
                const bool shown =
                    std::any_of(onPage.begin(), onPage.end(), [&](const RuleLanguagePageExample& e) {
                        // The three fields must agree within one page example; an input found in
                        // one and a result found in another do not count.
                        return e.input == example.input && e.rules == example.rules &&
                               e.result == example.result;
                    });
                EXPECT_TRUE(shown) << button.caption.toStdString() << ": " << example.rules.toStdString();
            }
        }
    }
    EXPECT_GT(hintExamples, 0);
}

TEST(RuleLanguagePage, EveryHelpItemOfTheEditorsMenusHasItsSection) {
    QSet<QString> topics;
    for (const auto* buttons : {&leftColumnOperatorButtons(), &topBarOperatorButtons()})
        for (const OperatorButton& button : *buttons)
            collectHelpTopics(button.menu, topics);
    collectHelpTopics(ruleEditorMenuEntries(), topics);
    // Both values of the flag are asked for, so topics that occur in just one variant are checked
    // too.
    collectHelpTopics(furtherOperatorEntries(false), topics);
    collectHelpTopics(furtherOperatorEntries(true), topics);
    collectHelpTopics(secondFurtherOperatorEntries(), topics);
    collectHelpTopics(characterOperatorEntries(), topics);
    collectHelpTopics(jsonOperatorEntries(), topics);
    // An empty set would let the loop below pass without checking anything.
    ASSERT_FALSE(topics.isEmpty());
    const QSet<QString> sections = ruleLanguagePageSections(ruleLanguagePageText());
    // The check runs one way only: a section that no menu item leads to is allowed.
    for (const QString& topic : topics)
        EXPECT_TRUE(sections.contains(topic)) << topic.toStdString();
}
