// The marked-rows panel on a shown main window, on the offscreen platform: rows marked by Ctrl+click and
// by the selection, walked through, deleted and forgotten.
#include "app/grid_view_state.h"
#include "app/row_mark_commands.h"
#include "app/ui/grid_view.h"
#include "app/ui/main_window.h"
#include "app/ui/row_marks_panel.h"
#include "app/ui/sheet_page.h"
#include "app/workspace.h"
#include "shown_main_window.h"
#include "workspace_fixture.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace gridora::app;
using gridora::app::ui::MainWindow;
using gridora::app::ui::RowMarksPanel;

namespace {

// The base constructor has finished by the time the member initialiser runs, so the panel is built
// on a window that is already shown and already has its first tab.
struct PanelWindow : ShownMainWindow {
    RowMarksPanel* panel = new RowMarksPanel(window);

    // Column 1 of row r holds "r" and the row number, so after a deletion a cell's text still
    // tells which row it came from.
    void fillNumbered(int count) {
        putCells(ws(), slot(), [&](Grid& g) {
            for (int r = 1; r <= count; ++r)
                g.setRowTexts(r, {QStringLiteral("r%1").arg(r)});
        });
    }
    // Grid columns and rows count from 1 and the model's from 0, hence the two subtractions. The
    // click goes to the viewport because visualRect() answers in viewport coordinates; nothing
    // here scrolls, so the cell has to be in view already.
    void ctrlClick(int col, int row) {
        const QRect rect = view()->visualRect(view()->model()->index(row - 1, col - 1));
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, Qt::ControlModifier, rect.center());
    }
    bool marked(int row) { return window.gridViewState().rowIsMarked(slot(), row); }
};

} // namespace

TEST(RowMarksPanel, CtrlClicksOpenItAndDeletingPacksTheRows) {
    PanelWindow w;
    w.fillNumbered(10);
    EXPECT_TRUE(w.panel->isHidden());
    w.ctrlClick(1, 3);
    w.ctrlClick(1, 5);
    EXPECT_FALSE(w.panel->isHidden());
    EXPECT_TRUE(w.panel->toggleAction()->isChecked());
    EXPECT_EQ(w.panel->counterLabel()->text(), markedRowsCounterText(2));

    QTest::mouseClick(w.panel->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(w.notifier.texts(), QStringList{QStringLiteral("Удалено: 2")});
    // Rows 3 and 5 are gone: r4 moves up by one to row 3, r10 by two to row 8, and row 9 is left
    // empty.
    EXPECT_EQ(w.grid().cellAtColRow(1, 3), QStringLiteral("r4"));
    EXPECT_EQ(w.grid().cellAtColRow(1, 8), QStringLiteral("r10"));
    EXPECT_EQ(w.grid().cellAtColRow(1, 9), QString());
    EXPECT_EQ(w.panel->counterLabel()->text(), markedRowsCounterText(0));
    EXPECT_TRUE(w.ws().sheet(w.slot()).modified());

    // Nothing marked now: the first message, the table stays.
    QTest::mouseClick(w.panel->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(w.notifier.texts().last(), kMarkRowsFirstMessage);
}

TEST(RowMarksPanel, OpeningOnTheFirstCtrlClickLeavesTheRowsWhereTheyAre) {
    PanelWindow w;
    w.fillNumbered(40);
    // The position is mapped to the window, not left relative to the viewport. If the panel pushed
    // the whole grid down, viewport coordinates would stay the same and hide the jump.
    const auto rowTop = [&](int row) {
        const QRect rect = w.view()->visualRect(w.view()->model()->index(row - 1, 0));
        return w.view()->viewport()->mapTo(&w.window, rect.topLeft()).y();
    };
    const int before = rowTop(4);
    w.ctrlClick(1, 4);
    ASSERT_FALSE(w.panel->isHidden());
    QTest::qWait(50); // the window lays itself out again with the panel
    QCoreApplication::processEvents();
    // isHidden() tells only whether the widget itself was hidden; isVisible() also needs its
    // parents on screen, which the comparison of positions depends on.
    ASSERT_TRUE(w.panel->isVisible());
    EXPECT_EQ(rowTop(4), before);
    // A second click aimed at row 5 marks row 5.
    w.ctrlClick(1, 5);
    EXPECT_TRUE(w.marked(4));
    EXPECT_TRUE(w.marked(5));
    EXPECT_FALSE(w.marked(6));
}

TEST(RowMarksPanel, SelectionMarksWalkingAndClosingForgets) {
    PanelWindow w;
    w.fillNumbered(10);
    w.panel->menuAction()->trigger();
    ASSERT_FALSE(w.panel->isHidden());
    EXPECT_TRUE(w.window.gridViewState().drawSelectedRows());

    // The range is left, top, right, bottom, so columns 2 to 4 of rows 3 to 7 are selected and
    // five rows get marked.
    w.view()->selectGridRange({2, 3, 4, 7}); // the columns do not matter
    QTest::mouseClick(w.panel->markButton(), Qt::LeftButton);
    for (int r = 1; r <= 9; ++r)
        EXPECT_EQ(w.marked(r), r >= 3 && r <= 7) << r;
    // Rows 4 and 5 lose their marks, which leaves three of the five.
    w.view()->selectGridRange({1, 4, 1, 5});
    QTest::mouseClick(w.panel->unmarkButton(), Qt::LeftButton);
    EXPECT_EQ(w.panel->counterLabel()->text(), markedRowsCounterText(3));

    // Marked: 3, 6, 7. Walk from row 1.
    w.window.activePage()->SelectSGRow2(1);
    const QList<int> forward = {3, 6, 7, 7}; // past the last mark nothing happens
    for (int expected : forward) {
        QTest::mouseClick(w.panel->nextButton(), Qt::LeftButton);
        EXPECT_EQ(w.view()->currentGridRow(), expected);
    }
    QTest::mouseClick(w.panel->previousButton(), Qt::LeftButton);
    EXPECT_EQ(w.view()->currentGridRow(), 6);

    // Marks are per tab and stay while the panel is open.
    const int first = w.slot();
    // slot() follows the active tab, so from here it names the new one; the old index has to be
    // kept in `first` to return to it.
    w.window.newTabAction()->trigger();
    ASSERT_NE(w.slot(), first);
    EXPECT_EQ(w.panel->counterLabel()->text(), markedRowsCounterText(0));
    w.ws().setActiveIndex(first);
    EXPECT_EQ(w.panel->counterLabel()->text(), markedRowsCounterText(3));

    QTest::mouseClick(w.panel->resetButton(), Qt::LeftButton);
    EXPECT_EQ(w.panel->counterLabel()->text(), markedRowsCounterText(0));
    // The reset left no marks, so row 2 is marked again; otherwise there would be nothing for
    // closing the panel to forget.
    w.view()->selectGridRange({1, 2, 1, 2});
    QTest::mouseClick(w.panel->markButton(), Qt::LeftButton);

    // Closing forgets every mark; opening again shows none.
    QTest::mouseClick(w.panel->closeButton(), Qt::LeftButton);
    EXPECT_TRUE(w.panel->isHidden());
    EXPECT_FALSE(w.panel->toggleAction()->isChecked());
    EXPECT_FALSE(w.window.gridViewState().drawSelectedRows());
    w.panel->toggleAction()->trigger();
    EXPECT_FALSE(w.marked(2));
    EXPECT_EQ(w.panel->counterLabel()->text(), markedRowsCounterText(0));
    // Marking, walking and forgetting are no change to the table, unlike deleting marked rows,
    // after which the same flag is expected to be set.
    EXPECT_FALSE(w.ws().sheet(w.slot()).modified());
}
