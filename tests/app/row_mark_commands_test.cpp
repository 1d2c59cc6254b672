/*
 * Exercises the deletion of marked rows against a real workspace sheet. A test fills the sheet
 * through the fixture, toggles marks, calls deleteMarkedRows, then checks the returned count, the
 * notifier's texts, the grid and the undo state together. A refused deletion returns -1 and is
 * expected to leave the table as it was.
 */
#include "app/row_mark_commands.h"

#include "app/grid_primitives.h"
#include "app/workspace.h"
#include "grid_fixture.h"
#include "scripted_notifier.h"
#include "workspace_fixture.h"

#include <gtest/gtest.h>

using namespace gridora::app;

namespace {

struct MarkedRows : ::testing::Test {
    Workspace ws;
    ScriptedNotifier notifier;
    RowMarks marks;
    // Members initialise in declaration order, so ws must stay declared above slot.
    int slot = ws.createBlankSheet();

    // Looks the sheet up on each call, so a test reads the grid as it stands after a command or an
    // undo.
    const Grid& grid() const { return ws.sheet(slot).grid(); }
    // Rows 1..count with "r<n>" in column 1 and "x<n>" in column 3.
    void loadNumbered(int count) {
        Grid g;
        for (int r = 1; r <= count; ++r)
            g.setRowTexts(r, {QStringLiteral("r%1").arg(r), QString(), QStringLiteral("x%1").arg(r)});
        putTable(ws, slot, g);
    }
};

} // namespace

TEST_F(MarkedRows, DeletingPacksTheKeptRowsAndEmptiesTheRest) {
    loadNumbered(10);
    marks.toggle(3);
    marks.toggle(5);
    const int rowCount = grid().rowCount();
    EXPECT_EQ(deleteMarkedRows(ws, slot, marks, notifier), 2);
    EXPECT_EQ(notifier.texts(), QStringList{QStringLiteral("Удалено: 2")});
    // Rows 3 and 5 go, so r4 lands in row 3 and r6 to r10 in rows 4 to 8, which leaves rows 9 and
    // 10 empty.
    const QStringList expected = {"r1", "r2", "r4", "r6", "r7", "r8", "r9", "r10", "", ""};
    for (int r = 1; r <= 10; ++r) {
        EXPECT_EQ(grid().cellAtColRow(1, r), expected[r - 1]) << r;
        // Dropping the first letter lets "x4" be compared with "r4" as "4"; for the emptied rows
        // both sides are empty.
        EXPECT_EQ(grid().cellAtColRow(3, r).mid(1), expected[r - 1].mid(1)) << r; // whole rows move
    }
    EXPECT_EQ(grid().rowCount(), rowCount);
    EXPECT_EQ(marks.count(), 0);
    EXPECT_TRUE(ws.sheet(slot).modified());
    EXPECT_TRUE(ws.sheet(slot).undoAvailable());
    ASSERT_TRUE(ws.restoreSnapshot(slot));
    EXPECT_EQ(grid().cellAtColRow(1, 3), QStringLiteral("r3"));
}

TEST_F(MarkedRows, MarksBeyondTheLastFilledRowAreNeitherDeletedNorCounted) {
    loadNumbered(4);
    marks.toggle(2);
    marks.toggle(20);
    EXPECT_EQ(deleteMarkedRows(ws, slot, marks, notifier), 1);
    EXPECT_EQ(notifier.texts(), QStringList{QStringLiteral("Удалено: 1")});
    EXPECT_EQ(GETLastRow(grid()), 3);
    EXPECT_FALSE(marks.isMarked(20)); // every mark is cleared afterwards
}

TEST_F(MarkedRows, RefusalsLeaveTheTableAndItsSnapshotAlone) {
    // Nothing marked: the first message, no snapshot taken.
    loadNumbered(3);
    EXPECT_EQ(deleteMarkedRows(ws, slot, marks, notifier), -1);
    EXPECT_EQ(notifier.texts(), QStringList{kMarkRowsFirstMessage});
    // This also relies on putTable leaving neither a snapshot nor the modified flag behind.
    EXPECT_FALSE(ws.sheet(slot).undoAvailable());
    EXPECT_FALSE(ws.sheet(slot).modified());

    // An empty table.
    const int empty = ws.createBlankSheet();
    RowMarks emptyMarks;
    emptyMarks.toggle(2);
    ScriptedNotifier second;
    EXPECT_EQ(deleteMarkedRows(ws, empty, emptyMarks, second), -1);
    EXPECT_EQ(second.texts(), QStringList{kEmptyTableMessage});
    // A refusal keeps the marks, while a completed deletion clears them.
    EXPECT_TRUE(emptyMarks.isMarked(2));

    // A busy tab: refused silently.
    marks.toggle(1);
    {
        // The guard has to stay alive during the call below, since holding it is what keeps the
        // tab busy.
        BusyGuard guard = ws.tryMarkBusy(slot);
        ASSERT_TRUE(guard);
        ScriptedNotifier third;
        EXPECT_EQ(deleteMarkedRows(ws, slot, marks, third), -1);
        EXPECT_TRUE(third.texts().isEmpty());
    }
    EXPECT_EQ(grid().cellAtColRow(1, 1), QStringLiteral("r1"));
}

TEST(MarkedRowsCounter, SaysTheCount) {
    EXPECT_EQ(markedRowsCounterText(7), QStringLiteral("Строк отмечено: 7 (Ctrl+Click по строке)"));
}
