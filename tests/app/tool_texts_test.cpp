/*
 * Checks helpers that search a list of names regardless of letter case and cut separated text into
 * parts, dropping the blank ones.
 */
#include "app/tool_texts.h"

#include <gtest/gtest.h>

using namespace gridora::app;

TEST(ToolTexts, ListSearchesAndSplits) {
    const QStringList items = {"Чайник Bosch", "Утюг Philips", "чайник белый"};
    EXPECT_EQ(SearchToLB(items, " ЧАЙ "), (QList<int>{0, 2}));
    EXPECT_TRUE(SearchToLB(items, " ").isEmpty());
    EXPECT_EQ(itemsSharingAWord("ЧАЙНИК-2000", items), (QList<int>{0, 2}));
    EXPECT_TRUE(itemsSharingAWord("123", items).isEmpty());

    QStringList lines;
    EXPECT_EQ(GetFirstAndSplitToLB(" a; b ,; ;c", ";", lines), "a");
    // Trimmed first, then the final "," cut.
    EXPECT_EQ(lines, (QStringList{"a", "b ", "c"}));
    EXPECT_EQ(GetFirstAndSplitToLB("x{y}z", " {br} ", lines), "x{y}z");
    EXPECT_EQ(GetFirstAndSplitToLB("one\r\ntwo", "{br}", lines), "one");
    EXPECT_EQ(lines, (QStringList{"one", "two"}));
    EXPECT_EQ(GetFirstAndSplitToLB("  text  ", "", lines), "text");
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_EQ(GetFirstAndSplitToLB("a b", " ", lines), "a");

    // Blank parts are dropped before counting, so index 1 is b among a, b and c; the rest is
    // joined with a comma, not with the separator passed in. An index out of range returns the
    // text unchanged.
    EXPECT_EQ(DeleteEntryByIndex(" a ; ;b;c", 1, ";"), "a,c");
    EXPECT_EQ(DeleteEntryByIndex("a;b", 2, ";"), "a;b");
    EXPECT_EQ(DeleteEntryByIndex("a;b", -1, ";"), "a;b");
}
