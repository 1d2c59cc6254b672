/*
 * Checks a search inside one string, which returns a start and a length, and the match of a string
 * against a regular expression key. The search goes on from a given selection and asks through the
 * notifier before it starts again at the top. The scripted notifier supplies the answers and
 * records the questions, so the tests see both the result and whether the user was asked.
 */
#include "tools/text_search.h"

#include "scripted_notifier.h"

#include <gtest/gtest.h>

using namespace gridora;
using app::MessageAnswer;
using tools::findNextInText;
using tools::TextSelection;

namespace {

TEST(findNextInText, BrStandsForALineBreak) {
    ScriptedNotifier n;
    const QString text = QStringLiteral("первая строка\r\nвторая строка");
    // "первая " takes 7 characters. The match is 6 + 2 + 6 = 14 long, as the line break counts as
    // two.
    EXPECT_EQ(findNextInText(text, {}, QStringLiteral("СТРОКА{br}вторая"), false, true, n),
              (TextSelection{7, 14}));
}

TEST(findNextInText, FindNextStartsAfterTheSelectionAndAsksBeforeWrapping) {
    const QString text = QStringLiteral("ab ab ab");
    ScriptedNotifier n({MessageAnswer::Yes, MessageAnswer::No});
    TextSelection sel = findNextInText(text, {}, QStringLiteral("ab"), true, true, n);
    EXPECT_EQ(sel, (TextSelection{0, 2}));
    sel = findNextInText(text, sel, QStringLiteral("ab"), true, true, n);
    EXPECT_EQ(sel, (TextSelection{3, 2}));
    // The selection ends at 8, the end of the text, so a further match can only come from the
    // start.
    sel = findNextInText(text, {6, 2}, QStringLiteral("ab"), true, true, n);
    EXPECT_EQ(sel, (TextSelection{0, 2})); // Yes: from the start
    sel = findNextInText(text, {6, 2}, QStringLiteral("ab"), true, true, n);
    EXPECT_EQ(sel, (TextSelection{6, 0})); // No: the selection collapses
    EXPECT_EQ(n.texts(), QStringList(2, tools::kSearchFromStartQuestion));
}

TEST(findNextInText, NothingToFindCollapsesWithoutAsking) {
    ScriptedNotifier n;
    // The selection shrinks to its own start, and as "z" occurs nowhere there is no question about
    // wrapping.
    EXPECT_EQ(findNextInText(QStringLiteral("abc"), {1, 1}, QStringLiteral("z"), true, true, n),
              (TextSelection{1, 0}));
    EXPECT_EQ(findNextInText(QString(), {}, QStringLiteral("z"), false, true, n), (TextSelection{0, 0}));
    EXPECT_EQ(findNextInText(QStringLiteral("abc"), {0, 3}, QString(), false, true, n),
              (TextSelection{0, 0}));
    // With the last flag false the letter case counts, so "a" does not match "A".
    EXPECT_EQ(findNextInText(QStringLiteral("Abc"), {}, QStringLiteral("a"), false, false, n),
              (TextSelection{0, 0}));
    EXPECT_TRUE(n.messages.isEmpty());
}

TEST(CheckEntryWithRegexp, OnlyRegularExpressionKeysMatch) {
    struct Case {
        const char* str;
        const char* key;
        bool expected;
    };
    // A key counts as an expression only with "re:" in front, spaces before it allowed; a broken
    // pattern matches nothing. In Unicode Ё lies outside the range А-Я, yet "Ёж" is expected to
    // match it.
    for (const Case& c :
         {Case{"abc 123", "re:\\d+", true}, Case{"abc", "re:\\d+", false}, Case{"abc 1", "  re:\\d", true},
          Case{"123", "\\d+", false}, Case{"123", "re:([", false}, Case{"Ёж", "re:^[А-Я]", true}})
        EXPECT_EQ(tools::checkentrywithregexp(QString::fromUtf8(c.str), QString::fromUtf8(c.key)), c.expected)
            << c.str << " " << c.key;
}

} // namespace
