/*
 * Checks how tabs map onto workspace slots and what closing a tab does. A closed sheet leaves its
 * slot dead but still counted, so slot indices stay fixed while tab positions, counted over the
 * living slots, shift. closeActiveTab works on the active slot, asks through the notifier when the
 * sheet is modified, and then activates a neighbour or makes a blank sheet when none is left.
 */
#include "app/tabs.h"

#include "app/workspace.h"
#include "scripted_notifier.h"

#include <gtest/gtest.h>

using namespace gridora::app;

namespace {
QList<int> aliveSlots(const Workspace& ws) {
    QList<int> out;
    for (int s = 0; s < ws.slotCount(); ++s) {
        if (ws.isAlive(s))
            out.append(s);
    }
    return out;
}
} // namespace

TEST(Tabs, PositionsCountOnlyTheAliveSlots) {
    Workspace ws;
    for (int i = 0; i < 4; ++i)
        ws.createBlankSheet();
    // Slots 0, 2 and 3 stay alive and take positions 0, 1 and 2. Slot 3, created last, stays
    // active; a dead slot or a position out of range gives -1.
    ws.closeSheet(1);
    EXPECT_EQ(aliveTabCount(ws), 3);
    EXPECT_EQ(tabPositionOfSlot(ws, 0), 0);
    EXPECT_EQ(tabPositionOfSlot(ws, 1), -1);
    EXPECT_EQ(tabPositionOfSlot(ws, 2), 1);
    EXPECT_EQ(tabPositionOfSlot(ws, 3), 2);
    EXPECT_EQ(slotAtTabPosition(ws, 1), 2);
    EXPECT_EQ(slotAtTabPosition(ws, 3), -1);
    EXPECT_EQ(slotAtTabPosition(ws, -1), -1);
    EXPECT_EQ(activeTabPosition(ws), 2);
    EXPECT_EQ(GETActiveDataIndex(ws), 3);
    ws.closeSheet(3);
    EXPECT_EQ(GETActiveDataIndex(ws), 4); // no active tab: the slot count
    EXPECT_EQ(activeTabPosition(ws), -1);
}

TEST(Tabs, CaptionIsThePathOrUnnamed) {
    Workspace ws;
    const int slot = ws.createBlankSheet();
    EXPECT_EQ(tabCaption(ws.sheet(slot)), QStringLiteral("Unnamed.csv"));
    ws.setPath(slot, QStringLiteral("/data/товары.csv"));
    EXPECT_EQ(tabCaption(ws.sheet(slot)), QStringLiteral("/data/товары.csv"));
}

TEST(Tabs, ClosingActivatesTheLeftTabExceptAtTheFirstTwoPositions) {
    const struct {
        int tabs;
        int closePosition;
        int expectActivePosition; // among the remaining tabs
    } cases[] = {
        {3, 0, 0},                       // the tab that followed it
        {3, 1, 1},                       // the tab that followed it, not the first tab
        {3, 2, 1},                       // the tab left of it
        {5, 3, 2}, {5, 4, 3}, {2, 1, 0}, // the last of two: the first
    };
    for (const auto& c : cases) {
        Workspace ws;
        for (int i = 0; i < c.tabs; ++i)
            ws.createBlankSheet();
        ws.setActiveIndex(slotAtTabPosition(ws, c.closePosition));
        ScriptedNotifier notifier;
        const int closed = ws.activeIndex();
        ASSERT_TRUE(closeActiveTab(ws, notifier));
        // The slot count does not drop: closing position 1 of 3 leaves slots 0 and 2 alive, and
        // position 1 is then slot 2, the tab that followed.
        EXPECT_EQ(ws.slotCount(), c.tabs);
        EXPECT_FALSE(ws.isAlive(closed));
        EXPECT_EQ(activeTabPosition(ws), c.expectActivePosition)
            << c.tabs << " tabs, closing " << c.closePosition;
        EXPECT_TRUE(notifier.messages.isEmpty());
    }
}

TEST(Tabs, ClosingTheOnlyTabLeavesANewBlankOne) {
    Workspace ws;
    ws.createBlankSheet();
    ScriptedNotifier notifier;
    ASSERT_TRUE(closeActiveTab(ws, notifier));
    // Slot 0 is dead and not reused, so the replacement sheet gets index 1.
    EXPECT_EQ(aliveSlots(ws), QList<int>{1});
    EXPECT_EQ(ws.activeIndex(), 1);
    EXPECT_TRUE(ws.sheet(1).blank());
}

TEST(Tabs, AModifiedTabAsksBeforeClosing) {
    const struct {
        MessageAnswer answer;
        bool closes;
    } cases[] = {{MessageAnswer::Yes, true}, {MessageAnswer::No, false}, {MessageAnswer::Cancel, false}};
    for (const auto& c : cases) {
        Workspace ws;
        ws.createBlankSheet();
        const int slot = ws.createBlankSheet();
        ws.setPath(slot, QStringLiteral("/data/a.csv"));
        WriteHasChangesToDataArray(ws);
        // One answer is scripted for the one question expected. Cancel counts as a refusal just
        // like No, even though the question is asked with Yes and No buttons.
        ScriptedNotifier notifier({c.answer});
        EXPECT_EQ(closeActiveTab(ws, notifier), c.closes);
        EXPECT_EQ(ws.isAlive(slot), !c.closes);
        ASSERT_EQ(notifier.messages.size(), 1);
        EXPECT_EQ(notifier.messages[0].text,
                  QStringLiteral("Файл /data/a.csv не сохранен. Подтверждаете закрытие?"));
        EXPECT_EQ(notifier.messages[0].buttons, MessageButtons::YesNo);
        EXPECT_EQ(notifier.messages[0].kind, MessageKind::Confirmation);
    }
}

TEST(Tabs, FirstChangeMarksTheActiveTabModifiedAndNotBlank) {
    Workspace ws;
    const int a = ws.createBlankSheet();
    const int b = ws.createBlankSheet();
    // No slot is passed: the call works on the active tab, which is b because it was created last.
    WriteHasChangesToDataArray(ws);
    EXPECT_TRUE(ws.sheet(b).modified());
    EXPECT_FALSE(ws.sheet(b).blank());
    EXPECT_FALSE(ws.sheet(a).modified());
    EXPECT_TRUE(ws.sheet(a).blank());
}
