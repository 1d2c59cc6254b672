/*
 * Runs the table commands on a workspace sheet: selections, row and column edits, column copying,
 * sorting and transposing. The fixture loads a small table, a command changes it through the
 * workspace and slot, and the test reads the grid back along with the revision, the modified flag
 * and the snapshot for undo. Row 0 and column 0 are not data, so a blank sheet with counts of 33
 * has cells 1 to 32, and a current column or row of 0 means that none is chosen.
 */
#include "app/table_commands.h"

#include "app/grid_primitives.h"
#include "app/workspace.h"
#include "grid_fixture.h"
#include "scripted_notifier.h"
#include "workspace_fixture.h"

#include <gtest/gtest.h>

using namespace gridora::app;

namespace {

struct CommandsFixture : ::testing::Test {
    Workspace ws;
    ScriptedNotifier notifier;
    // Needs ws to be constructed first, so the order of these members matters.
    int slot = ws.createBlankSheet();

    const Grid& grid() const { return ws.sheet(slot).grid(); }
    void load(std::initializer_list<QStringList> rows) { putTable(ws, slot, gridWithRows(rows)); }
};

} // namespace

TEST_F(CommandsFixture, TableSelectionCoversTheFilledPartOrTheWholeEmptyGrid) {
    EXPECT_EQ(tableSelectionOfSG(grid(), true), (GridSelection{1, 1, 32, 32}));
    putCells(ws, slot, [](Grid& g) {
        g.setCellAtColRow(4, 3, QStringLiteral("x"));
        g.setCellAtColRow(2, 10, QStringLiteral("y"));
    });
    // The corner combines two cells: column 4 comes from the one in row 3 and row 10 from the one
    // in column 2.
    EXPECT_EQ(tableSelectionOfSG(grid(), true), (GridSelection{1, 1, 4, 10}));
    // With false the selection starts at row 2, leaving out the first row.
    EXPECT_EQ(tableSelectionOfSG(grid(), false), (GridSelection{1, 2, 4, 10}));
}

TEST_F(CommandsFixture, EntireRowsSpanTheFilledColumnsOfTheSelectedRows) {
    EXPECT_FALSE(entireRowsSelection(grid(), {2, 5, 3, 7}).has_value()); // no data yet
    load({{"a", "b", "c", "d"}});
    // Columns 2 to 3 widen to the filled columns 1 to 4, while rows 5 to 7 stay as selected
    // although only row 1 holds data.
    EXPECT_EQ(entireRowsSelection(grid(), {2, 5, 3, 7}), (GridSelection{1, 5, 4, 7}));
    EXPECT_FALSE(entireRowsSelection(grid(), GridSelection{}).has_value());
}

TEST_F(CommandsFixture, InsertAndDeleteRowsAndColumnsAtTheCurrentCell) {
    struct Case {
        RowColumnEdit edit;
        QStringList row1;
        QStringList column1; // rows 1..4 of column 1
        int colCount;
        int rowCount;
    };
    // The current cell is column 2, row 2 in each case. Inserting raises one count from 33 to 34,
    // but deleting leaves both at 33, so a deleted row or column is made up for by an empty one at
    // the end.
    const QList<Case> cases = {
        {RowColumnEdit::InsertColumnLeft, {"a", "", "b", "c"}, {"a", "d", "f", ""}, 34, 33},
        {RowColumnEdit::InsertColumnRight, {"a", "b", "", "c"}, {"a", "d", "f", ""}, 34, 33},
        {RowColumnEdit::InsertRowAbove, {"a", "b", "c"}, {"a", "", "d", "f"}, 33, 34},
        {RowColumnEdit::InsertRowBelow, {"a", "b", "c"}, {"a", "d", "", "f"}, 33, 34},
        {RowColumnEdit::DeleteColumn, {"a", "c"}, {"a", "d", "f"}, 33, 33},
        {RowColumnEdit::DeleteRow, {"a", "b", "c"}, {"a", "f", ""}, 33, 33},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.edit));
        load({{"a", "b", "c"}, {"d", "e"}, {"f"}});
        // Clears the flag left by loading or by the previous case, so that modified() below can
        // only come from the edit.
        markUnmodified(ws, slot);
        ASSERT_TRUE(runRowColumnEdit(ws, slot, c.edit, 2, 2, notifier));
        EXPECT_EQ(grid().rowTexts(1), c.row1);
        EXPECT_EQ(columnTexts(grid(), 1, int(c.column1.size())), c.column1);
        EXPECT_EQ(grid().colCount(), c.colCount);
        EXPECT_EQ(grid().rowCount(), c.rowCount);
        EXPECT_TRUE(ws.sheet(slot).modified());
        // The undo has to bring back the grid's size as well as its texts, hence the checks of
        // both counts.
        ASSERT_TRUE(ws.restoreSnapshot(slot));
        EXPECT_EQ(grid().rowTexts(2), (QStringList{"d", "e"}));
        EXPECT_EQ(grid().colCount(), 33);
        EXPECT_EQ(grid().rowCount(), 33);
    }
    EXPECT_TRUE(notifier.messages.isEmpty());
}

TEST_F(CommandsFixture, DeletingTheLastRowKeepsTheCountAndEmptiesIt) {
    putCells(ws, slot, [](Grid& g) { g.setCellAtColRow(1, 32, QStringLiteral("last")); });
    ASSERT_TRUE(runRowColumnEdit(ws, slot, RowColumnEdit::DeleteRow, 1, 32, notifier));
    // The count includes row 0, so row 32 is the last one and nothing lies below to move up into
    // it.
    EXPECT_EQ(grid().rowCount(), 33);
    EXPECT_EQ(GETLastRow(grid()), 0);
}

TEST_F(CommandsFixture, WithoutACurrentCellTheCommandsSayWhatToClickAndChangeNothing) {
    load({{"a"}});
    // An unchanged revision shows that the refused commands did not touch the sheet at all, which
    // comparing texts alone could miss.
    const quint64 revision = ws.revision(slot);
    EXPECT_FALSE(runRowColumnEdit(ws, slot, RowColumnEdit::InsertColumnLeft, 0, 3, notifier));
    EXPECT_FALSE(runRowColumnEdit(ws, slot, RowColumnEdit::DeleteRow, 3, 0, notifier));
    EXPECT_FALSE(copySGColumnToRight(ws, slot, 0, ColumnCopy::All, notifier));
    EXPECT_FALSE(duplicateSGColumn(ws, slot, 0, notifier));
    EXPECT_FALSE(sortSGColumnsByName(ws, slot, 0, notifier));
    EXPECT_EQ(notifier.texts(),
              (QStringList{kClickColumnFirstMessage, kClickRowFirstMessage, kClickColumnFirstMessage,
                           kClickColumnFirstMessage, kClickColumnFirstMessage}));
    EXPECT_EQ(ws.revision(slot), revision);
    EXPECT_FALSE(ws.sheet(slot).undoAvailable());

    // A column past the grid's end is an error the user is told about.
    EXPECT_FALSE(runRowColumnEdit(ws, slot, RowColumnEdit::DeleteColumn, 40, 1, notifier));
    // The notifier still holds the five earlier messages, so only the last one belongs to this
    // call.
    EXPECT_EQ(notifier.texts().last(), kTableEditErrorMessage);
    EXPECT_EQ(ws.revision(slot), revision);
}

TEST_F(CommandsFixture, CopyingAColumnIntoItsRightNeighbour) {
    struct Case {
        ColumnCopy mode;
        QStringList target; // column 2, rows 1..5
    };
    // Source column 1 and target column 2, rows 1..5.
    const QList<Case> cases = {
        {ColumnCopy::All, {"h", " x ", "", "  ", "y"}},
        {ColumnCopy::SkipEmptySource, {"h", " x ", "t3", "t4", "y"}},
        {ColumnCopy::KeepFilledTarget, {"t1", "t2", "t3", "t4", "y"}},
        {ColumnCopy::EmptyWhereNoSource, {"t1", "t2", "", "", " \u00A0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        // Reloading restores column 2, which the previous case has overwritten.
        load({{"h", "t1"}, {" x ", "t2"}, {"", "t3"}, {"  ", "t4"}, {"y", " \u00A0"}});
        ASSERT_TRUE(copySGColumnToRight(ws, slot, 1, c.mode, notifier));
        EXPECT_EQ(columnTexts(grid(), 2, 5), c.target);
        EXPECT_EQ(columnTexts(grid(), 1, 5), (QStringList{"h", " x ", "", "  ", "y"}));
        EXPECT_TRUE(ws.sheet(slot).undoAvailable());
    }
    const quint64 revision = ws.revision(slot);
    EXPECT_FALSE(copySGColumnToRight(ws, slot, 32, ColumnCopy::All, notifier)); // no right neighbour
    EXPECT_EQ(ws.revision(slot), revision);
}

TEST_F(CommandsFixture, DuplicateAColumnIntoANewColumnRightOfIt) {
    Grid g;
    // More rows than a blank sheet has, so the copy is checked well past row 32.
    g.setRowCount(60);
    for (int r = 1; r <= 50; ++r)
        g.setRowTexts(
            r, {QStringLiteral("a%1").arg(r), QStringLiteral("b%1").arg(r), QStringLiteral("c%1").arg(r)});
    putTable(ws, slot, g);
    ASSERT_TRUE(duplicateSGColumn(ws, slot, 2, notifier));
    EXPECT_EQ(grid().colCount(), 34);
    EXPECT_EQ(grid().rowTexts(1), (QStringList{"a1", "b1", "b1", "c1"}));
    EXPECT_EQ(grid().rowTexts(50), (QStringList{"a50", "b50", "b50", "c50"}));
    ASSERT_TRUE(ws.restoreSnapshot(slot)); // one undo takes back both steps
    EXPECT_EQ(grid().rowTexts(50), (QStringList{"a50", "b50", "c50"}));
    EXPECT_EQ(grid().colCount(), 33);
}

TEST_F(CommandsFixture, SortColumnsByTheirNames) {
    load({{"id", "Цена", "артикул", "Brand"}, {"1", "100", "A-1", "X"}});
    ASSERT_TRUE(sortSGColumnsByName(ws, slot, 2, notifier));
    // Sorting starts at column 2, so "id" keeps its place. "артикул" comes before "Цена" although
    // a plain comparison of character codes would put the capital letter first.
    EXPECT_EQ(grid().rowTexts(1), (QStringList{"id", "Brand", "артикул", "Цена"}));
    // The cells below must travel with their headings: 100 follows "Цена" from column 2 to column
    // 4.
    EXPECT_EQ(grid().rowTexts(2), (QStringList{"1", "X", "A-1", "100"}));
    EXPECT_TRUE(ws.sheet(slot).undoAvailable());
}

TEST_F(CommandsFixture, TransposeSwapsRowsAndColumnsAndTwiceRestores) {
    // Eight columns by 40 rows, so the swapped counts can't be mistaken for the old ones. Each
    // text names its own column and row, which shows where a cell came from.
    Grid g(8, 40);
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 5; ++c)
            g.setCellAtColRow(c, r, QStringLiteral("%1/%2").arg(c).arg(r));
    putTable(ws, slot, g);
    ASSERT_TRUE(transposeSG(ws, slot));
    EXPECT_EQ(grid().colCount(), 40);
    EXPECT_EQ(grid().rowCount(), 8);
    int lastRow = 0;
    int lastCol = 0;
    // The row comes before the column in the output arguments, unlike in cellAtColRow.
    GETLastCell(grid(), lastRow, lastCol);
    EXPECT_EQ(lastCol, 3);
    EXPECT_EQ(lastRow, 5);
    EXPECT_EQ(grid().cellAtColRow(3, 5), QStringLiteral("5/3"));
    // Column 0 carries the row's number after the swap, so it is not simply filled from the old
    // row 0 texts, which this test never set.
    EXPECT_EQ(grid().cellAtColRow(0, 5), QStringLiteral("5"));
    EXPECT_TRUE(ws.sheet(slot).modified());

    ASSERT_TRUE(transposeSG(ws, slot));
    EXPECT_EQ(grid().colCount(), 8);
    EXPECT_EQ(grid().rowCount(), 40);
    // The local g still holds the texts from before both swaps and serves as the expected result.
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(grid().rowTexts(r), g.rowTexts(r));
}
