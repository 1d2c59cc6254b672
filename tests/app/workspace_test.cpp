#include "app/workspace.h"
#include "workspace_fixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace gridora::app;

TEST(Workspace, NewSlotIsBlankUnmodifiedAliveAndActive) {
    Workspace ws;
    QSignalSpy created(&ws, &Workspace::sheetCreated);
    const int a = ws.createBlankSheet();
    const int b = ws.createBlankSheet();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(created.count(), 2);
    EXPECT_EQ(ws.activeIndex(), b);
    const Sheet& s = ws.sheet(b);
    EXPECT_TRUE(s.path().isEmpty());
    EXPECT_FALSE(s.modified());
    EXPECT_TRUE(s.blank());
    EXPECT_FALSE(s.undoAvailable());
    EXPECT_TRUE(s.alive());
    EXPECT_FALSE(s.hasColours());
    EXPECT_EQ(s.grid().colCount(), 33);
    EXPECT_EQ(s.grid().rowCount(), 33);
}

TEST(Workspace, ClosedSlotsStayAndAreNeverReused) {
    Workspace ws;
    ws.createBlankSheet();
    const int b = ws.createBlankSheet();
    ws.createBlankSheet();
    ws.setPath(b, QStringLiteral("/data/b.csv"));
    ws.closeSheet(b);
    EXPECT_EQ(ws.slotCount(), 3);
    EXPECT_FALSE(ws.isAlive(b));
    EXPECT_EQ(ws.sheet(b).path(), QStringLiteral("/data/b.csv")); // the record stays
    EXPECT_EQ(ws.createBlankSheet(), 3);

    ws.setActiveIndex(b); // a dead slot cannot become active
    EXPECT_EQ(ws.activeIndex(), 3);
    EXPECT_FALSE(editCells(ws, b, [](Grid&) { FAIL() << "edited a closed tab"; }));
}

TEST(Workspace, FirstChangeMarksModifiedAndNotBlankOnce) {
    Workspace ws;
    const int s = ws.createBlankSheet();
    QSignalSpy modified(&ws, &Workspace::modifiedChanged);
    ws.markModified();
    ws.markModified();
    EXPECT_TRUE(ws.sheet(s).modified());
    EXPECT_FALSE(ws.sheet(s).blank());
    EXPECT_EQ(modified.count(), 1);
}

TEST(Workspace, EditTableSnapshotsEditsAndMarks) {
    Workspace ws;
    const int s = ws.createBlankSheet();
    QSignalSpy before(&ws, &Workspace::tableAboutToChange);
    QSignalSpy after(&ws, &Workspace::tableChanged);
    ASSERT_TRUE(editCells(ws, s, [](Grid& g) { g.setCellAtColRow(2, 2, QStringLiteral("v")); }));
    EXPECT_EQ(ws.sheet(s).grid().cellAtColRow(2, 2), QStringLiteral("v"));
    EXPECT_EQ(ws.sheet(s).undoGrid().cellAtColRow(2, 2), QString());
    EXPECT_TRUE(ws.sheet(s).undoAvailable());
    EXPECT_TRUE(ws.sheet(s).modified());
    EXPECT_EQ(before.count(), 1);
    EXPECT_EQ(after.count(), 1);
}
