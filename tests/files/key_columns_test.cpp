/*
 * Checks how two tables' columns are paired and when two key cells count as equal. Key text is
 * resolved against both header rows into pairs of main and additional column indexes, while header
 * matching pairs the columns by name and extends the main header in place. Both are plain calls on
 * string lists, without files.
 */
#include "files/key_columns.h"

#include <gtest/gtest.h>

using namespace gridora::files;
using Pairs = QList<ColumnPair>;

TEST(KeyColumns, ResolvesEachKindOfItem) {
    const QStringList main = {"Артикул", "Название", "", "Цена"};
    const QStringList add = {"ид", " артикул ", "название", "АРТ-2", "цена"};
    struct Case {
        const char* keys;
        Pairs pairs;
    };
    // Typed column numbers count from 1 and the pairs from 0, so "2-5" gives {1, 4}. Where several
    // headers contain the text, the first wins: "арт{ENTRY}" takes " артикул " at 1, not "АРТ-2"
    // at 3. Items that cannot be resolved are dropped, and repeated ones are kept.
    const QList<Case> cases = {
        {"1-1", {{0, 0}}},
        {"2-5", {{1, 4}}},
        {" 3 - 50 ", {{2, 49}}}, // not checked against the tables' widths
        {"2", {{1, 2}}},         // main column 2's name, found in the additional header
        {"3", {}},               // an empty name
        {"1", {{0, 1}}},
        {"арт{ENTRY}", {{0, 1}}},
        {"артикул{EXACT}", {{0, 1}}},
        {" ЦЕНА {EXACT}", {{3, 4}}},
        {"арт{entry}", {}}, // markers only in upper case: read as a column number and dropped
        {"-2|0-1|a-b|x|", {}},
        {"нет{EXACT}|{ENTRY}", {}},
        {"1-1 | 1-1", {{0, 0}, {0, 0}}},
        {"4|2-1", {{3, 4}, {1, 0}}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolveKeyColumns(QString::fromUtf8(c.keys), main, add), c.pairs) << c.keys;
}

TEST(KeyColumns, NamesNeedRowsInBothTables) {
    EXPECT_EQ(resolveKeyColumns("1-1", {}, {}), (Pairs{{0, 0}}));
    // The item 1 needs a name from the main header and a header to search, so it fails when either
    // is empty. The pair 1-1 needs neither.
    EXPECT_EQ(resolveKeyColumns("a{EXACT}|1", {"a"}, {}), Pairs{});
    EXPECT_EQ(resolveKeyColumns("a{ENTRY}|2", {}, {"a"}), Pairs{});
}

TEST(KeyColumns, HeaderMapAddsNewNamesOnlyAgainstTheOriginalColumns) {
    QStringList main = {"SKU", "Name"};
    // Only SKU and Name are searched, so "price" does not find the "Price" just added and gets
    // column 3 of its own.
    const Pairs map = buildColumnMatching(main, {" name", "Price", "price", ""});
    EXPECT_EQ(map, (Pairs{{1, 0}, {2, 1}, {3, 2}, {4, 3}}));
    EXPECT_EQ(main, (QStringList{"SKU", "Name", "Price", "price", ""}));
    // The columns added for one file are ordinary columns for the next.
    const Pairs next = buildColumnMatching(main, {"PRICE", "sku", "sku"});
    // Duplicate names in the additional header may share one main column: both "sku" entries map
    // to 0.
    EXPECT_EQ(next, (Pairs{{2, 0}, {0, 1}, {0, 2}}));
    EXPECT_EQ(main.size(), 5);
    QStringList empty;
    EXPECT_TRUE(buildColumnMatching(empty, {"a"}).isEmpty());
    EXPECT_TRUE(empty.isEmpty());
}

TEST(KeyColumns, CellsAgreeIgnoringCaseAndBlanksButNeverWhenEmpty) {
    // The no-break space and the line break count as blanks at the ends.
    EXPECT_TRUE(keyCellsAgree(u" AbC\u00A0", u"abc\r\n"));
    EXPECT_TRUE(keyCellsAgree(u"Ёлка", u"ёЛКА"));
    EXPECT_FALSE(keyCellsAgree(u"", u""));
    EXPECT_FALSE(keyCellsAgree(u"  ", u" "));
    EXPECT_FALSE(keyCellsAgree(u"a", u"b"));
}
