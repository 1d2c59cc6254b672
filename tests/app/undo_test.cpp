/*
 * Checks the one-level undo of a sheet and the merging of a result grid into a tab. A snapshot
 * holds the table without its colour marks and shares its rows with the live table until they
 * change; restoring puts it back and uses it up, and a signal tells whether undo is available. The
 * last test copies result grids over a tab directly, without a workspace.
 */
#include "app/grid_primitives.h"
#include "app/undo.h"
#include "app/workspace.h"
#include "grid_fixture.h"
#include "workspace_fixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace gridora::app;

class UndoTest : public ::testing::Test {
protected:
    Workspace ws;
    // Initialised from ws, so it must be declared after it.
    int slot = ws.createBlankSheet();
    const Sheet& sheet() { return ws.sheet(slot); }
};

TEST_F(UndoTest, RestoreBringsBackTheTableAndSpendsTheSnapshot) {
    putTable(ws, slot, gridWithRows({{"h"}, {"a"}}));
    editCells(ws, slot, [](Grid& g) {
        g.setRowCount(g.rowCount() + 5);
        g.setCellAtColRow(1, 2, QStringLiteral("changed"));
    });
    EXPECT_TRUE(sheet().undoAvailable());
    EXPECT_EQ(sheet().grid().rowCount(), 38);

    // Cleared first, so that modified() being true below can come only from the restore itself.
    markUnmodified(ws, slot);
    ASSERT_TRUE(RestoreSGSnapShot(ws, slot));
    EXPECT_EQ(sheet().grid().rowCount(), 33);
    EXPECT_EQ(sheet().grid().cellAtColRow(1, 2), QStringLiteral("a"));
    EXPECT_FALSE(sheet().undoAvailable());
    EXPECT_TRUE(sheet().modified());           // even when the result equals the saved file
    EXPECT_FALSE(RestoreSGSnapShot(ws, slot)); // one level only
}

TEST_F(UndoTest, ColourMarksAreNotPartOfTheSnapshot) {
    MakeSGSnapShot(ws, slot);
    ws.editColours(slot, [](ColourMarks& marks) {
        marks.setCode(2, 1, 5);
        return true;
    });
    // Keep leaves the snapshot taken above as the restore point. The mark was set after that
    // snapshot too, yet it survives the restore, unlike this cell text.
    ws.editTable(
        slot, TableExtent::cell(1, 2), [](Grid& g) { return g.setCellAtColRow(1, 2, QStringLiteral("x")); },
        SnapshotPolicy::Keep);
    RestoreSGSnapShot(ws, slot);
    EXPECT_EQ(sheet().grid().cellAtColRow(1, 2), QString());
    EXPECT_EQ(sheet().colours().code(2, 1), 5);
}

TEST_F(UndoTest, ResetForgetsTheSnapshotAndSignalsTheButton) {
    QSignalSpy spy(&ws, &Workspace::undoAvailabilityChanged);
    MakeSGSnapShot(ws, slot);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.last().at(1).toBool(), true);
    ResetUndoButtonState(ws, slot);
    EXPECT_EQ(spy.last().at(1).toBool(), false);
    EXPECT_FALSE(RestoreSGSnapShot(ws, slot));
}

TEST_F(UndoTest, SnapshotOfAMillionRowsSharesTheRows) {
    Grid table;
    table.setRowCount(1'000'001);
    for (int r = 1; r < table.rowCount(); r += 1000)
        table.setCellAtColRow(1, r, QString::number(r));
    putTable(ws, slot, table);
    // g refers to the live grid, so the last check compares the snapshot with the table after the
    // edit: row 1 then differs between the two, while the untouched row 1001 is still shared.
    const Grid& g = sheet().grid();
    MakeSGSnapShot(ws, slot);
    EXPECT_TRUE(sheet().undoGrid().sharesRowsWith(g));
    ws.editTable(
        slot, TableExtent::cell(1, 1),
        [](Grid& t) { return t.setCellAtColRow(1, 1, QStringLiteral("edited")); }, SnapshotPolicy::Keep);
    EXPECT_EQ(sheet().undoGrid().cellAtColRow(1, 1), QStringLiteral("1"));
    EXPECT_TRUE(sheet().undoGrid().row(1001).sharesBufferWith(g.row(1001)));
}

TEST(LoadCacheGrid, GrowsNeverShrinksAndKeepsWhatLiesOutside) {
    Grid tab = gridWithRows({{"h1", "h2", "h3", "h4"}});
    tab.setRowCount(50);
    for (int r = 2; r < 50; ++r)
        tab.setRowTexts(r, {"old", "old", "old", "right"});
    Grid result(4, 10); // three data columns, nine rows
    for (int r = 1; r < 10; ++r)
        result.setRowTexts(r, {"new" + QString::number(r), "", "n"});

    // Cells from column 1 and row 1 on are copied, empty ones included: in rows 1 to 9 the empty
    // second cell replaces the old text, while column 4 and rows 10 to 49 keep theirs. The source
    // grid is cut down to 2 by 2 afterwards.
    LoadACACHESGToSG(result, tab);
    EXPECT_EQ(tab.rowCount(), 50);
    EXPECT_EQ(tab.rowTexts(1), QStringList({"new1", "", "n", "h4"}));
    EXPECT_EQ(tab.rowTexts(9), QStringList({"new9", "", "n", "right"}));
    EXPECT_EQ(tab.rowTexts(10), QStringList({"old", "old", "old", "right"}));
    EXPECT_EQ(tab.rowTexts(49), QStringList({"old", "old", "old", "right"}));
    EXPECT_EQ(result.colCount(), 2);
    EXPECT_EQ(result.rowCount(), 2);

    Grid big(40, 60);
    big.setCellAtColRow(39, 59, QStringLiteral("far"));
    LoadACACHESGToSG(big, tab);
    EXPECT_EQ(tab.colCount(), 40);
    EXPECT_EQ(tab.rowCount(), 60);
    EXPECT_EQ(tab.cellAtColRow(39, 59), QStringLiteral("far"));
}
