// Column widths, the jumps down a column, shrinking the rows below the table and the highlights of the
// menu "&Доп функции" on a shown main window, on the offscreen platform.
#include "app/colour_fill.h"
#include "app/column_view_commands.h"
#include "app/ui/column_view_tool.h"
#include "app/ui/grid_view.h"
#include "app/ui/main_window.h"
#include "app/ui/sheet_page.h"
#include "app/workspace.h"
#include "shown_main_window.h"
#include "workspace_fixture.h"

#include <QAction>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

using namespace gridora::app;
using gridora::app::ui::ColumnViewTool;
using gridora::app::ui::MainWindow;

namespace {

// Triggers the column tool's actions on a shown window and checks the widths and the current row
// in the view, and the texts, colours and modified flag in the sheet. Each test fills the current
// sheet first and then selects the cells that the action starts from. Sizing, jumping, shrinking
// and highlighting are view matters that are not expected to change cell texts; emptying equal
// cells is the one step here that does, and it must be undoable.
struct ViewToolWindow : ShownMainWindow {
    ColumnViewTool* tool = new ColumnViewTool(window);

    // The tests count columns from 1, the view from 0.
    int width(int col) { return view()->columnWidth(col - 1); }
};

} // namespace

TEST(ColumnViewTool, SelectedColumnsCollapseExpandAndSizeToTheirTexts) {
    ViewToolWindow w;
    putCells(w.ws(), w.slot(), [](Grid& g) {
        g.setCellAtColRow(1, 1, QStringLiteral("a"));
        // Far wider than the upper limit of automatic sizing, while the single letters in columns
        // 1 and 3 are below the lower one.
        g.setCellAtColRow(2, 1, QString(2000, QLatin1Char('w')));
        g.setCellAtColRow(3, 2, QStringLiteral("b"));
        g.setCellAtColRow(3, 11, QString(300, QLatin1Char('w'))); // beyond the sample rows
    });
    // The expanded width is scaled to the screen's resolution before it is compared; the collapsed
    // width is compared as it is.
    const int dpi = w.view()->logicalDpiX();
    // Columns 2 to 4 of rows 1 to 3. The action works on whole columns, and column 1 stays out as
    // the control.
    w.view()->selectGridRange({2, 1, 4, 3});
    w.tool->collapseAction()->trigger();
    for (int col = 2; col <= 4; ++col)
        EXPECT_EQ(w.width(col), kCollapsedColumnWidth) << col;
    EXPECT_NE(w.width(1), kCollapsedColumnWidth);
    w.tool->expandAction()->trigger();
    for (int col = 2; col <= 4; ++col)
        EXPECT_EQ(w.width(col), scaleToScreen(kExpandedColumnWidth, dpi)) << col;

    w.tool->autoSizeAllAction()->trigger();
    EXPECT_EQ(w.width(1), kAutoWidthMinimum);
    EXPECT_EQ(w.width(2), kAutoWidthMaximum);
    // The 300 letters in row 11 are not measured, so only the "b" in row 2 counts and the column
    // gets the minimum.
    EXPECT_EQ(w.width(3), kAutoWidthMinimum);
    EXPECT_EQ(w.width(4), scaleToScreen(kExpandedColumnWidth, dpi)); // beyond the last filled column
}

TEST(ColumnViewTool, TheJumpsSelectTheNextEmptyOrFilledCellAndLoadIt) {
    ViewToolWindow w;
    putCells(w.ws(), w.slot(), [](Grid& g) {
        g.resize(5, 300);
        // Column 1 is filled in rows 1 to 8 and again in row 250, with a gap from 9 to 249 between
        // them.
        for (int r = 1; r <= 8; ++r)
            g.setCellAtColRow(1, r, QStringLiteral("r%1").arg(r));
        g.setCellAtColRow(1, 250, QStringLiteral("far"));
    });
    w.view()->selectGridCell(1, 5);
    w.tool->nextEmptyAction()->trigger();
    // From row 5 the search passes the filled rows 6 to 8 and stops at the first empty one.
    EXPECT_EQ(w.view()->currentGridRow(), 9);
    w.tool->nextFilledAction()->trigger();
    EXPECT_EQ(w.view()->currentGridRow(), 250);
    // The jump also loads the cell into the editor, as a selection by hand would; moving the
    // cursor alone would not be enough.
    EXPECT_EQ(w.window.activePage()->editor()->text(), QStringLiteral("far"));
    const GridViewport v = w.view()->gridViewport();
    // Row 250 must have been scrolled into view, wherever in the window it lands.
    EXPECT_LE(v.topRow, 250);
    EXPECT_GE(v.topRow + v.visibleRows, 250);
    w.tool->nextFilledAction()->trigger(); // nothing below: stays
    EXPECT_EQ(w.view()->currentGridRow(), 250);
}

TEST(ColumnViewTool, EmptyRowsBelowTheTableGoWithoutTouchingTheCells) {
    ViewToolWindow w;
    putCells(w.ws(), w.slot(), [](Grid& g) {
        g.resize(5, 500);
        g.setCellAtColRow(1, 40, QStringLiteral("last"));
    });
    w.tool->fitRowsAction()->trigger();
    // The grid's count is one more than the last filled row, 40 + 1, while the view's model below
    // reports 40.
    EXPECT_EQ(w.sheet().grid().rowCount(), 41);
    EXPECT_EQ(w.sheet().grid().cellAtColRow(1, 40), QStringLiteral("last"));
    EXPECT_FALSE(w.sheet().modified());
    EXPECT_EQ(w.view()->model()->rowCount(), 40);
}

TEST(ColumnViewTool, TheMenuHighlightsMarkCellsAndCtrlEmptiesUndoably) {
    ViewToolWindow w;
    putCells(w.ws(), w.slot(), [](Grid& g) {
        g.setRowTexts(1, {QStringLiteral("1"), QStringLiteral("2")});
        // The two texts differ in case and in a trailing space, and must still count as equal.
        g.setRowTexts(2, {QStringLiteral("same"), QStringLiteral("SAME ")});
        g.setRowTexts(3, {QStringLiteral("9"), QStringLiteral("3")});
    });
    w.view()->selectGridCell(1, 1);
    w.tool->smallerValuesAction()->trigger();
    // Row 1 is marked because 1 is less than 2; row 3 is not, since 9 is more than 3. The colour
    // table takes the row first.
    EXPECT_EQ(w.sheet().colours().code(1, 1), kGreyishBlue);
    EXPECT_EQ(w.sheet().colours().code(3, 1), kNoColour);

    w.tool->highlightEqualCells(false);
    EXPECT_EQ(w.sheet().colours().code(2, 1), kMoneyGreen);
    EXPECT_EQ(w.sheet().colours().code(2, 2), kMoneyGreen);
    // Highlighting alone leaves the sheet unmodified; only the emptying below sets the flag.
    EXPECT_FALSE(w.sheet().modified());
    // With true the matching text in column 1 is removed as well, not just coloured.
    w.tool->highlightEqualCells(true);
    EXPECT_EQ(w.sheet().grid().cellAtColRow(1, 2), QString());
    EXPECT_TRUE(w.sheet().modified());
    EXPECT_TRUE(w.window.undoAction()->isEnabled());
    w.window.undoAction()->trigger();
    EXPECT_EQ(w.sheet().grid().cellAtColRow(2, 2), QStringLiteral("SAME "));

    w.tool->clearHighlightsAction()->trigger();
    // One clear removes the marks of both highlights, the smaller values and the equal cells.
    EXPECT_TRUE(w.sheet().colours().isEmpty());
}
