// The fill window, the fill counts and the fill map on a shown main window, on the offscreen platform.
#include "app/colour_fill.h"
#include "app/grid_view_state.h"
#include "app/ui/colour_fill_tool.h"
#include "app/ui/colour_fill_windows.h"
#include "app/ui/grid_view.h"
#include "app/ui/main_window.h"
#include "app/ui/sheet_page.h"
#include "app/ui/table_commands_ui.h"
#include "app/workspace.h"
#include "shown_main_window.h"
#include "test_time.h"
#include "workspace_fixture.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace gridora::app;
using gridora::app::ui::ColourFillTool;
using gridora::app::ui::MainWindow;

namespace {

// Drives the fill tool with mouse clicks, triggered actions and direct calls, then reads the
// outcome from the sheet's colours, the header captions, the pixels of the drawn map and the
// notifier. Each test builds its own window with a tool attached, puts cells into the current
// sheet where it needs them and then acts. The fill window and the map window are asked for only
// after a click, an action or a show call has opened them. Colours are stored apart from the cell
// texts, so a test can check the marks and the sheet's modified flag separately.
struct FillToolWindow : ShownMainWindow {
    ColourFillTool* tool = new ColourFillTool(window);

    // The column comes first here, while the colour table takes the row first: code(2, 3) reads
    // row 3 of column 2.
    int code(int col, int row) { return sheet().colours().code(row, col); }
    // A right click cannot be sent through QAction::trigger(), so the tests need the toolbar
    // widget that stands for the action.
    QWidget* button(QAction* action) { return window.tableCommands().toolBar()->widgetForAction(action); }
    // The fill window must have been opened before this is called. A colour without a button gives
    // null.
    QPushButton* colourButton(int code) {
        for (const auto& [b, c] : tool->fillWindow()->colourButtons())
            if (c == code)
                return b;
        return nullptr;
    }
};

} // namespace

TEST(ColourFillTool, TheColourButtonsMarkTheSelectionAndTheRightClickClearsIt) {
    FillToolWindow w;
    QTest::mouseClick(w.button(w.tool->fillAction()), Qt::LeftButton);
    ASSERT_NE(w.tool->fillWindow(), nullptr);
    EXPECT_TRUE(w.tool->fillWindow()->isVisible());
    EXPECT_EQ(w.tool->fillWindow()->colourButtons().size(), 8);

    // The range is left column, top row, right column, bottom row, with both corners included:
    // four cells here.
    w.view()->selectGridRange({2, 2, 3, 3});
    QTest::mouseClick(w.colourButton(kYellow), Qt::LeftButton);
    EXPECT_EQ(w.code(2, 2), kYellow);
    EXPECT_EQ(w.code(3, 3), kYellow);
    EXPECT_TRUE(w.sheet().hasColours());
    EXPECT_TRUE(w.sheet().modified());

    // Column 3 only, rows 2 and 3. The yellow cell in column 2 shows afterwards that the right
    // click clears the selection and not the whole sheet.
    w.view()->selectGridRange({3, 2, 3, 3});
    QTest::mouseClick(w.button(w.tool->fillAction()), Qt::RightButton);
    EXPECT_EQ(w.code(2, 3), kYellow);
    EXPECT_EQ(w.code(3, 2), kNoColour);

    // Marking the cells set the flag. It is reset here so that the check below shows that the
    // clear button does not set it again.
    markUnmodified(w.ws(), w.slot());
    // The selection is still column 3, yet no colour is left in column 2 either: this button
    // clears the whole sheet.
    QTest::mouseClick(w.tool->fillWindow()->clearButton(), Qt::LeftButton);
    EXPECT_TRUE(w.sheet().colours().isEmpty());
    EXPECT_FALSE(w.sheet().modified());

    QTest::mouseClick(w.tool->fillWindow()->infoButton(), Qt::LeftButton);
    // A size of one also shows that none of the clicks before this one sent a message.
    ASSERT_EQ(w.notifier.texts().size(), 1);
    EXPECT_TRUE(w.notifier.texts()[0].startsWith(QStringLiteral("Так как у ячеек")));
    EXPECT_TRUE(w.notifier.texts()[0].contains(QStringLiteral("\r\n\r\nДля сохранения таблицы")));
    QTest::keyClick(w.tool->fillWindow(), Qt::Key_Escape);
    EXPECT_FALSE(w.tool->fillWindow()->isVisible());
}

TEST(ColourFillTool, TheRulesOfTheFillWindowRunOnTheActiveTab) {
    FillToolWindow w;
    putCells(w.ws(), w.slot(), [](Grid& g) {
        g.setRowTexts(1, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        // One gap in column 2, and a text of 1200 characters in column 3 for the rule on long
        // cells.
        g.setRowTexts(2, {QStringLiteral("x"), QString(), QString(1200, QLatin1Char('y'))});
    });
    w.tool->showFillWindow();
    QTest::mouseClick(w.tool->fillWindow()->emptyRowsButton(), Qt::LeftButton);
    // Row 2 is not blank, since columns 1 and 3 hold text, and still its first cell gets the
    // colour.
    EXPECT_EQ(w.code(1, 2), kGreyishBlue);
    // The spin box picks the column that the long cell rule looks at; column 3 holds the 1200
    // characters.
    w.tool->fillWindow()->longColumnSpin()->setValue(3);
    QTest::mouseClick(w.tool->fillWindow()->longCellsButton(), Qt::LeftButton);
    EXPECT_EQ(w.code(3, 2), kMoneyGreen);
    // Marks made by these rules leave the sheet unmodified, unlike those of the colour buttons.
    EXPECT_FALSE(w.sheet().modified());
}

TEST(ColourFillTool, FillCountsShowInTheHeaderUntilTheRightClick) {
    FillToolWindow w;
    putCells(w.ws(), w.slot(), [](Grid& g) {
        g.setRowTexts(1, {QStringLiteral("id"), QStringLiteral("name")});
        // Five rows below the header row; the second column is filled in rows 2, 4 and 6 only.
        for (int r = 2; r <= 6; ++r)
            g.setRowTexts(r, {QString::number(r), r % 2 == 0 ? QStringLiteral("n") : QString()});
    });
    w.tool->fillCountsAction()->trigger();
    // Held by reference, so the last check sees the state as it is after the right click.
    const GridViewState& state = w.window.gridViewState();
    EXPECT_TRUE(state.headerCaptionsShown());
    // Caption 0 is the number of rows without the header row: 6 - 1 = 5.
    EXPECT_EQ(state.headerCaption(0).value_or(QString()), QStringLiteral("5"));
    // Three filled cells out of five rows, followed by the column's text from row 1.
    EXPECT_EQ(state.headerCaption(2).value_or(QString()), QStringLiteral("3 / 5 name"));
    QTest::mouseClick(w.button(w.tool->fillCountsAction()), Qt::RightButton);
    EXPECT_FALSE(state.headerCaptionsShown());
}

TEST(ColourFillTool, TheMapIsDrawnRowByRowAndAPressScrollsTheGrid) {
    FillToolWindow w;
    putCells(w.ws(), w.slot(), [](Grid& g) {
        // The grid is made larger than its filled part of 3 columns and 1000 rows, so that the
        // checks can tell which of the two sizes the map follows.
        g.resize(30, 1200);
        for (int r = 1; r <= 1000; ++r) {
            g.setCellAtColRow(1, r, QStringLiteral("filled"));
            if (r % 2 == 0)
                g.setCellAtColRow(3, r, QStringLiteral("long text"));
        }
    });
    w.tool->fillMapAction()->trigger();
    ui::FillMapWindow* map = w.tool->fillMapWindow();
    ASSERT_NE(map, nullptr);
    map->resize(640, 400);
    // The bar width is worked out from the client width, so the new size must be in place before
    // the map is drawn.
    ASSERT_TRUE(QTest::qWaitFor([&] { return map->width() == 640; }, kEventWaitMs));
    map->longerThanSpin()->setValue(6); // "filled" is not longer, "long text" is
    QTest::mouseClick(map->drawButton(), Qt::LeftButton);
    const QImage& image = map->map();
    // One image line for each row down to the last filled one; the 200 empty rows below add
    // nothing.
    ASSERT_EQ(image.height(), 1000);
    const int bar = w.tool->mapColumnWidth();
    // Three columns are counted, not the grid's 30.
    EXPECT_EQ(bar, fillMapColumnWidth(map->mapClientWidth(), 3));
    // Image line y shows row y + 1, and column c starts at x = (c - 1) * bar. Green is a filled
    // cell within the length limit, red a longer one, white an empty one.
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 128, 0));
    EXPECT_EQ(image.pixel(bar - 1, 0), qRgb(255, 255, 255)); // the gap between bars
    EXPECT_EQ(image.pixel(bar, 10), qRgb(255, 255, 255));    // column 2 is empty
    EXPECT_EQ(image.pixel(2 * bar, 1), qRgb(255, 0, 0));     // row 2, column 3 is long
    // Row 1 is odd, so its column 3 was left empty.
    EXPECT_EQ(image.pixel(2 * bar, 0), qRgb(255, 255, 255));

    // A press at line 499 in the third bar: row 500 on top, column 3 first.
    const QPoint at(2 * bar + 1, 499);
    map->scrollArea()->verticalScrollBar()->setValue(0);
    QTest::mouseMove(map->mapLabel(), at);
    QTest::mousePress(map->mapLabel(), Qt::LeftButton, {}, at);
    EXPECT_EQ(w.view()->gridViewport().topRow, 500);
    EXPECT_EQ(w.view()->gridViewport().leftCol, 3);

    // The wheel moves the map by four rows a notch.
    map->scrollArea()->verticalScrollBar()->setValue(100);
    QWheelEvent down(QPointF(10, 10), map->scrollArea()->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
                     QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent() delivers at once, so the new value can be read on the next line.
    QCoreApplication::sendEvent(map->scrollArea()->viewport(), &down);
    EXPECT_EQ(map->scrollArea()->verticalScrollBar()->value(), 104);
}

TEST(ColourFillTool, TooLargeATableIsRefusedAndThousandsOfColumnsStillDraw) {
    FillToolWindow w;
    putCells(w.ws(), w.slot(), [](Grid& g) {
        g.resize(3000, 5);
        g.setCellAtColRow(2999, 2, QStringLiteral("far"));
        g.setCellAtColRow(1, 1, QStringLiteral("near"));
    });
    w.tool->showFillMapWindow();
    w.tool->drawMap();
    // With 2999 filled columns the bars shrink to one pixel, and no room is left for a gap between
    // them.
    EXPECT_EQ(w.tool->mapColumnWidth(), 1);
    const QImage& image = w.tool->fillMapWindow()->map();
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 128, 0));
    EXPECT_EQ(image.pixel(2998, 1), qRgb(0, 128, 0));
    // The line comes before the x position here, the reverse of pixel().
    w.tool->onMapPressed(1, 2998);
    EXPECT_GT(w.view()->gridViewport().leftCol, 2900); // as far right as the grid scrolls

    putCells(w.ws(), w.slot(), [](Grid& g) {
        g.resize(3, 100010);
        // The filled part now ends at row 100001, which is too long for a map.
        g.setCellAtColRow(1, 100001, QStringLiteral("last"));
    });
    w.tool->drawMap();
    // Comparing the whole list also shows that the wide table before it was drawn without a
    // message.
    EXPECT_EQ(w.notifier.texts(), QStringList{kFillMapTooLargeMessage});
}
