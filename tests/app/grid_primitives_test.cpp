/*
 * Checks the basic operations on a grid: finding its used extent, clearing, fitting, inserting,
 * deleting and sorting, along with number lists, stepped values and column widths. Row 0 and
 * column 0 hold the numbering, so content counts from 1 and an extent of 0 means empty. The
 * operations change the grid, selection or width list passed to them, so a test's later checks
 * build on its earlier calls. A new grid is 33 x 33, with 32 as its last index.
 */
#include "app/grid_primitives.h"
#include "grid_fixture.h"

#include <gtest/gtest.h>

using namespace gridora::app;

TEST(GridExtent, EmptyAndNumberingOnlyGridsAreEmpty) {
    Grid g;
    g.setCellAtColRow(0, 0, QStringLiteral("corner"));
    // Starting from -1 proves that the call really writes 0 for an empty grid and does not just
    // leave the variables alone.
    int y = -1, x = -1;
    GETLastCell(g, y, x);
    EXPECT_EQ(GETLastRow(g), 0);
    EXPECT_EQ(GETLastColumn(g), 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(x, 0);
}

// Row and column are the farthest ones found independently: "x" in row 4 gives the row and the
// space in row 2 gives the column, so the reported cell (4, 4) is itself empty.
TEST(GridExtent, FindsTheFarthestUsedCells) {
    Grid g = gridWithRows({{"h1", "h2"}, {"", "", "", " "}, {}, {"x"}});
    int y = 0, x = 0;
    GETLastCell(g, y, x);
    EXPECT_EQ(GETLastRow(g), 4);
    EXPECT_EQ(GETLastColumn(g), 4); // one space counts as content
    EXPECT_EQ(y, 4);
    EXPECT_EQ(x, 4);
    EXPECT_EQ(GETLastCellInSGRow(g, 2), 4);
    EXPECT_EQ(GETLastNotEmptyCellInRow(g, 3), 0);
    EXPECT_EQ(GETLastCellInSGColumn(g, 1), 4);
    // The same row 2 gives 4 above and 1 here, so the similarly named functions cannot stand in
    // for one another.
    EXPECT_EQ(getlastcellinrow(g, 2), 1);
    EXPECT_EQ(GETLastCellInSGColumn(g, 4), 2);
    // Column 40 is outside the 33 columns and is reported as empty instead of failing.
    EXPECT_EQ(GETLastCellInSGColumn(g, 40), 0);
}

TEST(GridClear, EmptiesRowsAndResizes) {
    Grid g = gridWithRows({{"a", "b"}, {"c"}});
    g.setRowCount(100);
    // A size of -1 leaves that dimension as it is and only empties the cells; the later call with
    // 33 also cuts the grid back, and the numbering must still be there afterwards.
    ClearGrid(g, -1, -1);
    EXPECT_EQ(g.rowCount(), 100);
    EXPECT_EQ(GETLastRow(g), 0);
    g.setCellAtColRow(1, 50, QStringLiteral("x"));
    ClearGrid(g, 33, 33);
    EXPECT_EQ(g.rowCount(), 33);
    EXPECT_EQ(g.colCount(), 33);
    EXPECT_EQ(GETLastRow(g), 0);
    EXPECT_EQ(g.cellAtColRow(0, 12), QStringLiteral("12"));
}

TEST(GridFitRows, KeepsAtLeast33RowsOfTableAndShrinksTheSelection) {
    Grid g = gridWithRows({{"1"}, {"2"}, {"3"}, {"4"}, {"5"}});
    g.setRowCount(200);
    GridSelection sel{1, 40, 3, 150};
    // Five filled rows still leave 34 rows, the numbering row and 33 more. The selected rows 40 to
    // 150 shrink to the first of them.
    EXPECT_EQ(FitSGRowsCount(g, sel), 34);
    EXPECT_EQ(sel, (GridSelection{1, 40, 3, 40}));

    g.setRowCount(100);
    // Content in row 60 now sets the size: 60 rows and the numbering row make 61. The selection
    // ends at row 10, so it is left alone.
    g.setCellAtColRow(1, 60, QStringLiteral("x"));
    GridSelection inside{1, 2, 1, 10};
    EXPECT_EQ(FitSGRowsCount(g, inside), 61);
    EXPECT_EQ(inside, (GridSelection{1, 2, 1, 10}));
}

// Inserting at column 3 to the right leaves c3 in place and puts the gap in column 4; to the left,
// the gap takes column 3 and c3 moves on to 4.
TEST(GridInsertDelete, InsertColumnLeftOrRightOfTheSelection) {
    struct Case {
        bool toRight;
        QStringList row;
    } cases[] = {
        {true, {"c1", "c2", "c3", "", "c4"}},
        {false, {"c1", "c2", "", "c3", "c4"}},
    };
    for (const auto& c : cases) {
        Grid g = gridWithRows({{"c1", "c2", "c3", "c4"}});
        ASSERT_TRUE(InsertColumnToSG(g, 3, c.toRight));
        EXPECT_EQ(g.rowTexts(1), c.row);
        EXPECT_EQ(g.colCount(), 34);
    }
}

TEST(GridInsertDelete, InsertRowAboveOrBelowTheSelection) {
    struct Case {
        bool toTop;
        QStringList column;
    } cases[] = {
        {true, {"r1", "", "r2", "r3"}},
        {false, {"r1", "r2", "", "r3"}},
    };
    for (const auto& c : cases) {
        Grid g = gridWithRows({{"r1"}, {"r2"}, {"r3"}});
        ASSERT_TRUE(InsertRowToSG(g, 2, c.toTop));
        EXPECT_EQ(columnTexts(g, 1, 4), c.column);
        EXPECT_EQ(g.rowCount(), 34);
        EXPECT_EQ(g.cellAtColRow(0, 33), QStringLiteral("33"));
    }
}

// Later rows move up by one, so "last" goes from row 39 to 38, and row 39 is left empty instead of
// being removed. Columns work alike, keeping 33.
TEST(GridInsertDelete, DeletesKeepTheCountsAndEmptyTheLastLine) {
    Grid g = gridWithRows({{"a", "b", "c"}, {"d", "e", "f"}});
    g.setRowCount(40);
    g.setCellAtColRow(1, 39, QStringLiteral("last"));
    ASSERT_TRUE(DeleteSGRow(g, 1));
    EXPECT_EQ(g.rowCount(), 40);
    EXPECT_EQ(g.rowTexts(1), QStringList({"d", "e", "f"}));
    EXPECT_EQ(g.cellAtColRow(1, 38), QStringLiteral("last"));
    EXPECT_EQ(g.row(39).length(), 0);

    ASSERT_TRUE(DeleteSGColumn(g, 2));
    EXPECT_EQ(g.colCount(), 33);
    EXPECT_EQ(g.rowTexts(1), QStringList({"d", "f"}));
}

// Index 33 is one past the end, and column 0 is the numbering, which cannot be deleted. A refused
// call leaves both counts unchanged.
TEST(GridInsertDelete, PositionsOutsideTheGridFail) {
    Grid g;
    EXPECT_FALSE(InsertColumnToSG(g, 33, true));
    EXPECT_FALSE(InsertRowToSG(g, -1, true));
    EXPECT_FALSE(DeleteSGColumn(g, 0));
    EXPECT_FALSE(DeleteSGRow(g, 33));
    EXPECT_EQ(g.colCount(), 33);
    EXPECT_EQ(g.rowCount(), 33);
}

// Column 1 lies before the start and stays put. Whole columns move with their headers, and the
// cleaned header is written back. "Brand name" and "brand NAME" compare equal and keep their
// former order, while the headerless "orphan" goes behind the named columns, to column 7.
TEST(GridSortColumns, SortsByCleanedHeaderCaseInsensitively) {
    Grid g = gridWithRows({
        {"keep", "Цена", " Brand\r\nname ", "", "артикул", "brand NAME", "", "Zeta"},
        {"k", "100", "Apple", "orphan", "A-1", "Apple2", "", "z"},
    });
    SortSGRightColumns(g, 2);
    EXPECT_EQ(g.rowTexts(1), QStringList({"keep", "Brand name", "brand NAME", "Zeta", "артикул", "Цена"}));
    EXPECT_EQ(g.rowTexts(2), QStringList({"k", "Apple", "Apple2", "z", "A-1", "100", "orphan"}));
}

TEST(GridSortColumns, DoesNothingWithoutRoomToSort) {
    Grid g = gridWithRows({{"b", "a"}});
    SortSGRightColumns(g, 2);
    EXPECT_EQ(g.rowTexts(1), QStringList({"b", "a"}));
    Grid empty;
    SortSGRightColumns(empty, 1);
    EXPECT_EQ(GETLastRow(empty), 0);
}

// A range beginning below the minimum is dropped whole, so "0-2" from 1 gives nothing, but one
// running past the maximum is cut there. With considerMax false the maximum is ignored and 9
// stays. Entries are compared as text, so "03" and "3" both remain.
TEST(Diapason, ExpandsListsAndRanges) {
    struct Case {
        const char* text;
        int min, max;
        bool considerMax;
        const char* expected;
    } cases[] = {
        {"1, 3-5, 4, 9", 1, 7, true, "1,3,4,5"},
        {"1, 3-5, 4, 9", 1, 7, false, "1,3,4,5,9"},
        {"0-2", 1, 100, true, ""},
        {"2-20", 0, 10, true, "2,3,4,5,6,7,8,9,10"},
        {"a, 2", 0, 10, true, "2"},
        {"03,3", 0, 10, true, "03,3"},
        {"5-3, ,, 7", 0, 10, true, "7"},
        {"-3, 2-x, 4", -5, 10, true, "4"}, // "-3" holds the range sign: a range without a start
        {"1-777777777", 1, 5, true, "1,2,3,4,5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeDiapasonEntries(QString::fromUtf8(c.text), ",", "-", c.min, c.max, c.considerMax),
                  QString::fromUtf8(c.expected))
            << c.text;
}

TEST(Diapason, HugeUnboundedRangeIsCappedNotExpandedToABillionNumbers) {
    const QList<int> values = makeDiapasonValues("1-777777777", ",", "-", 1, 0, false);
    EXPECT_EQ(values.size(), kMaxDiapasonValues);
    EXPECT_EQ(values.front(), 1);
    EXPECT_EQ(values.back(), kMaxDiapasonValues);
    // Here numbers are compared, not text: 03 repeats 3, and so does the end of 1-3. The order of
    // first appearance is kept, giving 3, 1, 2.
    EXPECT_EQ(makeDiapasonValues("3,03,1-3", ",", "-", 0, 10, true), QList<int>({3, 1, 2}));
}

// At a limit the value comes back unchanged, whereas text that is no number gives nullopt, so the
// two cases can be told apart.
TEST(SpinStep, StepsAndClampsIntegers) {
    EXPECT_EQ(incDecIntText(" 5 ", 0, 10, true), std::optional<QString>("6"));
    EXPECT_EQ(incDecIntText("10", 0, 10, true), std::optional<QString>("10"));
    EXPECT_EQ(incDecIntText("0", 0, 10, false), std::optional<QString>("0"));
    EXPECT_EQ(incDecIntText("x", 0, 10, true), std::nullopt);
}

TEST(ColumnWidths, NarrowOnlyWideColumnsAndDoubleTheStepOnWideGrids) {
    QList<int> w{42, 12, 150};
    // Column 0 is before the start and keeps 42; 12 is too narrow to shrink further, though the
    // widening below still takes it to 17.
    ResizeSGColWidths(w, 1, -5, 1);
    EXPECT_EQ(w, QList<int>({42, 12, 145}));
    ResizeSGColWidths(w, 1, 5, 1);
    EXPECT_EQ(w, QList<int>({42, 17, 150}));

    QList<int> sixty(60, 100);
    // With 60 columns the step of 5 counts double, so 100 becomes 110.
    ResizeSGColWidths(sixty, 1, 5, 1);
    EXPECT_EQ(sixty[0], 100);
    EXPECT_EQ(sixty[1], 110);
    EXPECT_EQ(sixty[59], 110);

    QList<int> wide(300, 100);
    // On 300 columns only 100 of them change, from the given column 150 up to 249.
    ResizeSGColWidths(wide, 1, 5, 150);
    EXPECT_EQ(wide[149], 100);
    EXPECT_EQ(wide[150], 110);
    EXPECT_EQ(wide[249], 110);
    EXPECT_EQ(wide[250], 100);
}
