// The grid of a tab driven like a user does: mouse, wheel and keys on the real view of a shown main
// window, on the offscreen platform.
#include "app/grid_view_state.h"
#include "app/ui/grid_header_view.h"
#include "app/ui/grid_view.h"
#include "app/ui/main_window.h"
#include "app/ui/sheet_page.h"
#include "app/ui/sheet_table_model.h"
#include "app/workspace.h"
#include "scripted_notifier.h"
#include "test_time.h"
#include "workspace_fixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

using namespace gridora::app;
using gridora::app::ui::GridView;
using gridora::app::ui::MainWindow;
using gridora::app::ui::SheetPage;

namespace {

// A shown main window with helpers that count rows and columns from 1, as the grid does. The
// folder and the notifier stand before the window because it is built from them and must be
// destroyed before them.
struct GridWindow {
    QTemporaryDir dir;
    ScriptedNotifier notifier;
    MainWindow window{dir.path(), &notifier};

    // The fixed size decides which cells are in view, and with that where clicks land. The first
    // tab appears only after the window is shown, and positions are reliable once it is exposed,
    // so both are waited for. EXPECT is used because the ASSERT macros return from the function
    // and cannot stand in a constructor.
    GridWindow() {
        window.resize(1000, 700);
        window.show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.tabs()->count() > 0; }, kEventWaitMs));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    Workspace& ws() { return window.workspace(); }
    const Sheet& sheet() { return ws().sheet(ws().activeIndex()); }
    // The page is looked up at each call, so after a tab switch the helpers work on the new tab.
    SheetPage* page() { return window.activePage(); }
    GridView* view() { return page()->view(); }
    QString cell(int col, int row) { return sheet().grid().cellAtColRow(col, row); }

    // Fills rows 1.. with the given cells through the workspace, without undo and without a change to save.
    void fill(std::initializer_list<QStringList> rows) {
        putCells(ws(), ws().activeIndex(), [&](Grid& g) {
            int r = 1;
            for (const QStringList& cells : rows)
                g.setRowTexts(r++, cells);
        });
    }
    // Takes the row before the column, the other way round from cell and click: colour(2, 3, 8)
    // marks column 3 of row 2.
    void colour(int row, int col, int code) {
        ws().editColours(ws().activeIndex(), [&](ColourMarks& marks) {
            marks.setCode(row, col, code);
            return true;
        });
    }
    // The model counts from 0 and the grid from 1, so cell (2, 5) is model index (4, 1). The cell
    // has to be scrolled into view first; otherwise the point lies outside the viewport and a
    // click there misses.
    QPoint cellCentre(int col, int row) {
        return view()->visualRect(page()->model()->index(row - 1, col - 1)).center();
    }
    void click(int col, int row, Qt::KeyboardModifiers mods = {}, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(view()->viewport(), button, mods, cellCentre(col, row));
    }
    // Qt reports 120 units for one notch of a usual wheel. A positive count turns the wheel up, a
    // negative one scrolls down. The event is sent directly, so it has been handled when the
    // function returns.
    void wheel(int notches, Qt::KeyboardModifiers mods = {}) {
        const QPoint at = view()->viewport()->rect().center();
        QWheelEvent event(at, view()->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches),
                          Qt::NoButton, mods, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view()->viewport(), &event);
    }
    // Repaints before the grab so that state changed just now is in the picture. It shows the
    // whole view with its number headers, so viewport points have to be mapped before a pixel is
    // read.
    QImage picture() {
        view()->repaintNow();
        return view()->grab().toImage();
    }
    // A pixel of the view's picture, at a point of its viewport.
    QColor pixel(const QImage& image, QPoint inViewport) {
        return image.pixelColor(view()->viewport()->mapTo(view(), inViewport));
    }
};

} // namespace

TEST(GridView, ClickingACellShowsItInTheEditorWithoutMarkingTheTab) {
    GridWindow w;
    w.fill({{"Название", "Цена"}, {"Чайник", "1 200,50"}});
    // The spy is created after the fill, so it counts what the click sends.
    QSignalSpy followed(&w.window, &MainWindow::currentCellChanged);
    w.click(2, 2);
    EXPECT_EQ(w.page()->editor()->text(), QStringLiteral("1 200,50"));
    EXPECT_TRUE(w.page()->editor()->isEnabled());
    EXPECT_FALSE(w.sheet().modified());
    EXPECT_EQ(w.window.gridViewState().activeColumn(), 2);
    EXPECT_EQ(w.window.gridViewState().activeRow(), 2);
    // A fatal check, because the next line reads the first entry and would run past an empty list.
    ASSERT_EQ(followed.count(), 1);
    EXPECT_EQ(followed[0], (QVariantList{0, 2, 2}));
}

TEST(GridView, TypingInTheEditorWritesTheCellOnceAKeyAndIsUndoable) {
    GridWindow w;
    w.fill({{"Название"}, {"Чайник"}});
    w.click(1, 2);
    QSignalSpy dataChanged(w.page()->model(), &QAbstractItemModel::dataChanged);
    w.page()->editor()->setFocus();
    // The word has six letters, so index 6 puts the caret at its end and the space is appended.
    w.page()->editor()->setCursorPosition(0, 6);
    QTest::keyClick(w.page()->editor(), Qt::Key_Space);
    EXPECT_EQ(w.cell(1, 2), QStringLiteral("Чайник "));
    // Events run after each key, so that a change announced later is delivered before the next key
    // and two keys give two signals.
    QCoreApplication::processEvents();
    QTest::keyClicks(w.page()->editor(), QStringLiteral("X"));
    EXPECT_EQ(w.cell(1, 2), QStringLiteral("Чайник X"));
    QCoreApplication::processEvents();
    EXPECT_EQ(dataChanged.count(), 2);
    EXPECT_TRUE(w.sheet().modified());
    EXPECT_FALSE(w.window.tabs()->tabIcon(0).isNull());
    ASSERT_TRUE(w.window.undoAction()->isEnabled());

    // Typing over a selection is one edit.
    w.page()->editor()->selectAll();
    dataChanged.clear();
    // Replacing a selection takes a deletion and an insertion in the editor, yet the model must
    // announce one change.
    QTest::keyClicks(w.page()->editor(), QStringLiteral("Z"));
    EXPECT_EQ(w.cell(1, 2), QStringLiteral("Z"));
    QCoreApplication::processEvents();
    EXPECT_EQ(dataChanged.count(), 1);

    // One undo takes back the whole run of typing: the space, the X and the Z that replaced the
    // text.
    w.window.undoAction()->trigger(); // the table as it was before the cell was typed in
    EXPECT_EQ(w.cell(1, 2), QStringLiteral("Чайник"));
    EXPECT_EQ(w.page()->editor()->text(), QStringLiteral("Чайник"));
}

TEST(GridView, SelectingTheLastRowOrColumnGrowsTheGrid) {
    GridWindow w;
    // The grid's counts are one above its last usable number. Selecting row 32 makes 34 rows;
    // column 32 then makes 34 columns; cell (33, 33) is last in both directions and makes 35 of
    // each. The cases build on one another and have to run in this order.
    struct Case {
        int col, row, cols, rows;
    } cases[] = {{5, 32, 33, 34}, {32, 5, 34, 34}, {33, 33, 35, 35}};
    for (const auto& c : cases) {
        // The click is aimed at the cell's place on the screen, so the cell is scrolled into view
        // first.
        w.view()->scrollTo(w.page()->model()->index(c.row - 1, c.col - 1));
        w.click(c.col, c.row);
        EXPECT_EQ(w.sheet().grid().colCount(), c.cols) << c.col << "," << c.row;
        EXPECT_EQ(w.sheet().grid().rowCount(), c.rows) << c.col << "," << c.row;
        // The model leaves out the row of index 0. With 34 grid rows it has 33, and its last
        // section, index 32, shows the number 33.
        EXPECT_EQ(w.page()->model()->rowCount(), c.rows - 1);
        EXPECT_EQ(w.page()->model()->headerData(c.rows - 2, Qt::Vertical, Qt::DisplayRole).toString(),
                  QString::number(c.rows - 1));
    }
    EXPECT_FALSE(w.sheet().modified());
    // The keyboard reaches the last row the same way.
    w.click(3, 33);
    // The last case left 35 rows, so row 33 is not the last one and the click adds nothing. Down
    // reaches row 34, which is the last, and the count becomes 36.
    QTest::keyClick(w.view(), Qt::Key_Down);
    EXPECT_EQ(w.view()->currentGridRow(), 34);
    EXPECT_EQ(w.sheet().grid().rowCount(), 36);
}

TEST(GridView, CtrlClicksOnTheNumbersSelectTheFilledRowOrColumn) {
    GridWindow w;
    // The rows are filled unevenly, so the checks can tell the extent of the whole table from that
    // of one row or column.
    w.fill({{"h1", "h2", "h3", "h4"}, {"a", "b"}, {"c"}, {"", "", "", "z"}, {"", "", "e"}});
    auto* rows = w.view()->rowNumbers();
    auto* cols = w.view()->columnNumbers();
    // Section 2 is row 3, which has text in its first cell alone. The selection still runs to
    // column 4, the last filled column of the table, and its right end becomes the current cell.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      QPoint(rows->width() / 2, rows->sectionViewportPosition(2) + 3));
    EXPECT_EQ(w.view()->selectionModel()->selection(),
              QItemSelection(w.page()->model()->index(2, 0), w.page()->model()->index(2, 3)));
    EXPECT_EQ(w.view()->currentGridRow(), 3);
    EXPECT_EQ(w.view()->currentGridColumn(), 4);
    EXPECT_EQ(w.window.gridViewState().activeRow(), 3);

    // Section 1 is column 2. Its own last text is in row 2, but the selection reaches row 5, the
    // last filled row of the table.
    QTest::mouseClick(cols->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      QPoint(cols->sectionViewportPosition(1) + 5, cols->height() / 2));
    // Column 2 from row 2 (the header cell stays out) to the last filled row of the table.
    EXPECT_EQ(w.view()->selectionModel()->selection(),
              QItemSelection(w.page()->model()->index(1, 1), w.page()->model()->index(4, 1)));
    EXPECT_EQ(w.page()->editor()->text(), QString()); // the bottom cell (2, 5) is current and empty
    EXPECT_EQ(w.window.gridViewState().activeColumn(), 2);
    EXPECT_EQ(w.window.gridViewState().activeRow(), 5);
}

TEST(GridView, CtrlClickOnADataCellMarksAndUnmarksItsRow) {
    GridWindow w;
    QSignalSpy panel(&w.window, &MainWindow::rowMarksPanelRequested);
    // The first Ctrl-click both switches on the drawing of marks and marks row 4 of tab 0.
    w.click(2, 4, Qt::ControlModifier);
    EXPECT_TRUE(w.window.gridViewState().drawSelectedRows());
    EXPECT_TRUE(w.window.gridViewState().rowIsMarked(0, 4));
    EXPECT_EQ(w.view()->currentGridRow(), 4);
    // Another column of the same row takes the mark off again: the mark belongs to the row, and
    // the column clicked does not matter.
    w.click(3, 4, Qt::ControlModifier);
    EXPECT_FALSE(w.window.gridViewState().rowIsMarked(0, 4));
    w.click(3, 6, Qt::ControlModifier);
    EXPECT_TRUE(w.window.gridViewState().rowIsMarked(0, 6));
    EXPECT_EQ(panel.count(), 1); // only the first Ctrl-click asks for the panel
    EXPECT_FALSE(w.sheet().modified());
}

TEST(GridView, CtrlShiftClickAsksForTheSortPanelAtTheCurrentCell) {
    GridWindow w;
    QSignalSpy sort(&w.window, &MainWindow::sortPanelRequested);
    w.click(3, 5);
    // The click falls on (6, 9), but the signal carries column 3 and row 5, so this click must not
    // move the current cell before the panel is asked for.
    w.click(6, 9, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(sort.count(), 1);
    EXPECT_EQ(sort[0], (QVariantList{3, 5}));
    EXPECT_FALSE(w.window.gridViewState().drawSelectedRows());

    // The corner: Ctrl+Shift asks too, a Ctrl-click does nothing (not even select the table).
    QWidget* corner = w.view()->findChild<QAbstractButton*>();
    ASSERT_NE(corner, nullptr);
    QTest::mouseClick(corner, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier, QPoint(5, 5));
    EXPECT_EQ(sort.count(), 2);
    // A plain table view selects everything when its corner button is clicked; here a Ctrl-click
    // on it has to leave the selection as it was.
    QTest::mouseClick(corner, Qt::LeftButton, Qt::ControlModifier, QPoint(5, 5));
    EXPECT_EQ(sort.count(), 2);
    EXPECT_FALSE(w.view()->selectsSeveralCells());
}

TEST(GridView, RightClickMovesASingleSelectionButKeepsABlock) {
    GridWindow w;
    w.click(2, 2);
    w.click(4, 6, {}, Qt::RightButton);
    EXPECT_EQ(w.view()->currentGridColumn(), 4);
    EXPECT_EQ(w.view()->currentGridRow(), 6);

    w.click(2, 2);
    // Shift extends the selection from (2, 2) to (3, 4), which gives a block of six cells.
    w.click(3, 4, Qt::ShiftModifier);
    ASSERT_TRUE(w.view()->selectsSeveralCells());
    const QItemSelection block = w.view()->selectionModel()->selection();
    // The click lies outside the block, and the block must survive it all the same, so that a
    // command meant for the block still finds it.
    w.click(7, 9, {}, Qt::RightButton);
    EXPECT_EQ(w.view()->selectionModel()->selection(), block);
}

TEST(GridView, DraggingARowOrColumnNumberMovesTheDataUndoably) {
    GridWindow w;
    w.fill({{"h1", "h2", "h3", "h4"}, {"r2"}, {"r3"}, {"r4"}, {"r5"}});
    // Code 5 goes on row 4, column 1, to show later whether colours travel with the moved rows.
    w.colour(4, 1, 5);
    w.click(1, 5);
    auto* rows = w.view()->rowNumbers();
    // Section 4 is row 5 and section 1 is row 2. The drop point is near the upper edge of row 2,
    // so the dragged row takes that place.
    const QPoint from(rows->width() / 2, rows->sectionViewportPosition(4) + rows->sectionSize(4) / 2);
    const QPoint to(rows->width() / 2, rows->sectionViewportPosition(1) + 2);
    // The drag is played in steps: a press, a short move that begins it, a move to the target and
    // the release that drops the row.
    QTest::mousePress(rows->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(rows->viewport(), from + QPoint(0, -4));
    QTest::mouseMove(rows->viewport(), to);
    QTest::mouseRelease(rows->viewport(), Qt::LeftButton, {}, to);

    // The rows r2, r3, r4, r5 become r5, r2, r3, r4: the dragged row is inserted at position 2 and
    // the ones between move down by one.
    EXPECT_EQ(w.cell(1, 2), QStringLiteral("r5"));
    EXPECT_EQ(w.cell(1, 3), QStringLiteral("r2"));
    EXPECT_EQ(w.cell(1, 5), QStringLiteral("r4"));
    // The data moves in the grid while the header sections keep their order; a section moved by
    // the header itself would show the numbers out of order.
    EXPECT_EQ(rows->logicalIndex(1), 1); // the numbering stays in order
    EXPECT_EQ(w.page()->model()->headerData(1, Qt::Vertical, Qt::DisplayRole).toString(), "2");
    // Row 4 now holds r3, yet code 5 is still on row 4.
    EXPECT_EQ(w.sheet().colours().code(4, 1), 5); // colour marks stay at their positions
    EXPECT_EQ(w.view()->currentGridRow(), 2);     // the current cell went with its row
    EXPECT_EQ(w.page()->editor()->text(), QStringLiteral("r5"));
    EXPECT_TRUE(w.sheet().modified());
    ASSERT_TRUE(w.window.undoAction()->isEnabled());

    w.window.undoAction()->trigger();
    EXPECT_EQ(w.cell(1, 2), QStringLiteral("r2"));
    EXPECT_EQ(w.cell(1, 5), QStringLiteral("r5"));

    // Column 4 dragged to position 2.
    auto* cols = w.view()->columnNumbers();
    // Section 3 is column 4 and section 1 is column 2, so h4 is inserted before h2 and the two
    // columns between move right.
    const QPoint cFrom(cols->sectionViewportPosition(3) + 20, cols->height() / 2);
    const QPoint cTo(cols->sectionViewportPosition(1) + 5, cols->height() / 2);
    QTest::mousePress(cols->viewport(), Qt::LeftButton, {}, cFrom);
    QTest::mouseMove(cols->viewport(), cFrom + QPoint(-4, 0));
    QTest::mouseMove(cols->viewport(), cTo);
    QTest::mouseRelease(cols->viewport(), Qt::LeftButton, {}, cTo);
    EXPECT_EQ(w.sheet().grid().rowTexts(1), QStringList({"h1", "h4", "h2", "h3"}));
    EXPECT_EQ(cols->logicalIndex(1), 1);
    EXPECT_EQ(w.page()->model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "2");
    EXPECT_TRUE(w.window.undoAction()->isEnabled());
}

TEST(GridView, TheWheelScrollsOrZoomsAndNeverMovesTheCurrentCell) {
    GridWindow w;
    // A count of 61 leaves 60 usable columns, and 500 rows leave room to scroll.
    editCells(w.ws(), 0, [](Grid& g) { g.resize(61, 500); });
    w.click(2, 2);
    QScrollBar* vertical = w.view()->verticalScrollBar();
    QScrollBar* horizontal = w.view()->horizontalScrollBar();
    // One notch moves the scroll bar by one row, so three notches down from the top give the value
    // 3.
    w.wheel(-3);
    EXPECT_EQ(vertical->value(), 3);
    w.wheel(1);
    EXPECT_EQ(vertical->value(), 2);
    w.wheel(-1, Qt::ShiftModifier);
    EXPECT_EQ(horizontal->value(), 1);
    w.wheel(-1, Qt::ShiftModifier | Qt::ControlModifier); // Shift first: sideways
    EXPECT_EQ(horizontal->value(), 2);
    // The width is read before zooming, since the step is checked as a difference: with this many
    // columns one notch takes 10 off, and the notch back restores the width exactly.
    const int width = w.view()->columnWidth(10);
    w.wheel(-1, Qt::ControlModifier); // 60 columns: twice the step
    EXPECT_EQ(w.view()->columnWidth(10), width - 10);
    w.wheel(1, Qt::ControlModifier);
    EXPECT_EQ(w.view()->columnWidth(10), width);
    EXPECT_EQ(w.view()->currentGridColumn(), 2);
    EXPECT_EQ(w.view()->currentGridRow(), 2);
    // The scroll bar stands at 2, so five notches up are cut off at 0.
    w.wheel(5); // at the top already
    EXPECT_EQ(vertical->value(), 0);

    // A second after the last scroll step the grid repaints once more.
    EXPECT_TRUE(w.view()->repaintAfterScrollPending());
    // The repaint hangs on a timer, so events have to run until it is no longer pending.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.view()->repaintAfterScrollPending(); }, kEventWaitMs));
}

TEST(GridView, F6KeepsTheCaretLineOfColumnsTwoAndOne) {
    GridWindow w;
    w.fill({{"h1", "h2", "h3"}, {"a1\r\na2\r\na3", "b1\r\nb2\r\nb3", "c1\r\nc2"}});
    QsciScintilla* editor = w.page()->editor();
    w.click(3, 2);
    // Lines count from 0, so the caret stands at the start of the second line. In column 3 the key
    // must change nothing, even with a valid line under the caret.
    editor->setCursorPosition(1, 0);
    QTest::keyClick(editor, Qt::Key_F6);
    EXPECT_EQ(w.cell(3, 2), QStringLiteral("c1\r\nc2")); // column 3: nothing
    EXPECT_FALSE(w.sheet().modified());

    w.click(2, 2);
    editor->setCursorPosition(1, 0);
    // From column 2 the key cuts the cells of columns 1 and 2 down to their second line together,
    // a2 and b2; column 3 keeps both of its lines.
    QTest::keyClick(editor, Qt::Key_F6);
    EXPECT_EQ(w.sheet().grid().rowTexts(2), QStringList({"a2", "b2", "c1\r\nc2"}));
    EXPECT_EQ(editor->text(), QStringLiteral("b2"));
    EXPECT_TRUE(w.sheet().modified());
    ASSERT_TRUE(w.window.undoAction()->isEnabled());
    // The two cells change as one step: a single undo also brings back column 1, where the caret
    // was not.
    w.window.undoAction()->trigger();
    EXPECT_EQ(w.cell(1, 2), QStringLiteral("a1\r\na2\r\na3"));
}

TEST(GridView, EditorKeysReturnToTheGridAndAskForQuickPastes) {
    GridWindow w;
    QSignalSpy pastes(&w.window, &MainWindow::quickPasteRequested);
    w.click(2, 2);
    w.page()->editor()->setFocus();
    QTest::keyClick(w.page()->editor(), Qt::Key_3, Qt::ControlModifier);
    ASSERT_EQ(pastes.count(), 1);
    // The signal counts the pastes from 0, so the key 3 sends 2.
    EXPECT_EQ(pastes[0][0].toInt(), 2);
    QTest::keyClick(w.page()->editor(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(w.view()->hasFocus());
    EXPECT_EQ(w.cell(2, 2), QString()); // none of these keys typed anything
}

TEST(GridView, DoubleClickMovesIntoTheEditorUnlessAToolTakesTheColumn) {
    GridWindow w;
    w.fill({{"h1", "h2"}, {"a", "b"}});
    QTest::mouseDClick(w.view()->viewport(), Qt::LeftButton, {}, w.cellCentre(2, 2));
    EXPECT_TRUE(w.page()->editor()->hasFocus());
    EXPECT_EQ(w.page()->editor()->text(), QStringLiteral("b"));

    // Zero is no column number, so a taker that is not called leaves a value that fails the check
    // below.
    int taken = 0;
    // Returning true claims the double click, so the editor must not get the keyboard. The lambda
    // holds a reference to the local variable and is valid within this test.
    w.window.addColumnTaker([&](int col) {
        taken = col;
        return true;
    });
    // The first double click left the keyboard in the editor; without this line the last check
    // would fail whatever the second one did.
    w.view()->setFocus();
    QTest::mouseDClick(w.view()->viewport(), Qt::LeftButton, {}, w.cellCentre(1, 2));
    EXPECT_EQ(taken, 1);
    EXPECT_FALSE(w.page()->editor()->hasFocus());
}

TEST(GridView, TypingInTheGridNeverSearchesTheCells) {
    GridWindow w;
    w.fill({{"h1"}, {"a"}, {"b"}, {"bb"}});
    w.click(1, 1);
    // Qt's item views jump to a cell that begins with the typed letters, which here would lead to
    // row 3 or 4. The current cell has to stay in row 1.
    QTest::keyClicks(w.view(), QStringLiteral("bb"));
    EXPECT_EQ(w.view()->currentGridRow(), 1);
}

namespace {

// Looks for an exact colour match, both edges included, and stops at the first hit. An empty area
// gives false. The area has to lie inside the image, since pixelColor has no valid colour to
// return outside it.
bool anyPixelIs(const QImage& image, const QRect& area, const QColor& colour) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y) == colour)
                return true;
    return false;
}

} // namespace

TEST(GridPainter, ColourMarksWithTheSelectedBorderAndNothingForUnknownCodes) {
    GridWindow w;
    w.fill({{"h1", "h2", "h3"}, {"a", "коротко", "b"}});
    // Puts the current cell in row 5, away from the cells checked first, so that its border and
    // row lines do not cover their pixels.
    w.click(1, 5);

    auto inside = [&](int col, int row) { // a point of the fill, right of any text
        const QRect r = w.view()->visualRect(w.page()->model()->index(row - 1, col - 1));
        return QPoint(r.right() - 5, r.center().y());
    };
    const QColor yellow(255, 255, 0);
    const QColor purple(128, 0, 128);
    QImage image = w.picture();
    EXPECT_NE(w.pixel(image, inside(2, 2)), yellow); // the tab has no colours yet
    w.colour(2, 2, 4);                               // yellow
    // This mark is on row 2, column 3 and is read back as inside(3, 2), column first. A code
    // without a colour leaves the normal background.
    w.colour(2, 3, 8);                               // no colour of its own
    w.colour(3, 1, 6);
    image = w.picture();
    EXPECT_EQ(w.pixel(image, inside(2, 2)), yellow);
    EXPECT_EQ(w.pixel(image, inside(1, 3)), purple);
    EXPECT_EQ(w.pixel(image, inside(3, 2)), w.view()->palette().color(QPalette::Base));

    // Makes the yellow cell the current one, which adds the blue border and must keep the fill
    // inside it.
    w.click(2, 2);
    image = w.picture();
    const QRect r = w.view()->visualRect(w.page()->model()->index(1, 1));
    EXPECT_EQ(w.pixel(image, r.topLeft() + QPoint(1, 1)), QColor(0, 0, 255));
    // One pixel in from the right edge belongs to the border, while four pixels in shows the fill
    // again, so the border may not grow that thick.
    EXPECT_EQ(w.pixel(image, QPoint(r.right() - 1, r.center().y())), QColor(0, 0, 255));
    EXPECT_EQ(w.pixel(image, QPoint(r.right() - 4, r.center().y())), yellow);
}

TEST(GridPainter, LinesOfTheCurrentRowHighlightedRowsMarkedRowsAndTheColumnFrame) {
    GridWindow w;
    GridViewState& state = w.window.gridViewState();
    w.click(3, 5);
    state.highlightRows({7, 7});
    state.setDrawSelectedRows(true);
    state.toggleRowMark(0, 9);
    state.setHighlightedColumn(4);
    const QImage image = w.picture();

    auto rect = [&](int col, int row) {
        return w.view()->visualRect(w.page()->model()->index(row - 1, col - 1));
    };
    // Samples the row lines in column 1, clear of the current cell in column 3 and the framed
    // column 4, whose own drawing would change the pixels.
    const int x = rect(1, 5).center().x();
    EXPECT_EQ(w.pixel(image, {x, rect(1, 5).top() - 1}), QColor(166, 206, 166)); // on the grid lines
    EXPECT_EQ(w.pixel(image, {x, rect(1, 5).bottom() + 1}), QColor(166, 206, 166));
    // The highlighted row 7 has a light outer line with a blue one just inside it at the top, and
    // the light line again on its last pixel row.
    EXPECT_EQ(w.pixel(image, {x, rect(1, 7).top()}), QColor(166, 202, 240));
    EXPECT_EQ(w.pixel(image, {x, rect(1, 7).top() + 1}), QColor(0, 0, 255));
    EXPECT_EQ(w.pixel(image, {x, rect(1, 7).bottom()}), QColor(166, 202, 240));
    EXPECT_EQ(w.pixel(image, {x, rect(1, 9).top() + 2}), QColor(255, 0, 0));
    EXPECT_EQ(w.pixel(image, {x, rect(1, 9).bottom() - 2}), QColor(255, 0, 0));
    // Row 8 lies between the highlighted and the marked row and must show the plain background, so
    // neither kind of line spills over.
    EXPECT_EQ(w.pixel(image, {x, rect(1, 8).top() + 2}), w.view()->palette().color(QPalette::Base));
    // Row 12 has no highlight, mark or current cell, so what is found at the edges of column 4
    // there is the column frame alone.
    EXPECT_EQ(w.pixel(image, {rect(4, 12).left(), rect(4, 12).center().y()}), QColor(128, 128, 255));
    EXPECT_EQ(w.pixel(image, {rect(4, 12).right(), rect(4, 12).center().y()}), QColor(128, 128, 255));

    // The green frames of the current row's and column's numbers.
    auto* rows = w.view()->rowNumbers();
    auto* cols = w.view()->columnNumbers();
    const QImage rowImage = rows->viewport()->grab().toImage();
    const QImage colImage = cols->viewport()->grab().toImage();
    // Sections count from 0: section 4 is the current row 5 and has the green edge, section 5 is
    // row 6 and has none.
    EXPECT_EQ(rowImage.pixelColor(0, rows->sectionViewportPosition(4) + 3), QColor(0, 128, 0));
    EXPECT_NE(rowImage.pixelColor(0, rows->sectionViewportPosition(5) + 3), QColor(0, 128, 0));
    EXPECT_EQ(colImage.pixelColor(cols->sectionViewportPosition(2) + 10, 0), QColor(0, 128, 0));
    // Section 3 is the highlighted column 4: its number has the colour of the column frame, next
    // to the green of the current column 3.
    EXPECT_EQ(colImage.pixelColor(cols->sectionViewportPosition(3) + 10, 0), QColor(128, 128, 255));

    // No current cell, no cross.
    state.setActiveCell(0, 0);
    const QImage plain = w.picture();
    EXPECT_NE(w.pixel(plain, {x, rect(1, 5).bottom() + 1}), QColor(166, 206, 166));
}

TEST(GridPainter, FillCountCaptionsInTheHeaderRowUntilTheTabChanges) {
    GridWindow w;
    GridViewState& state = w.window.gridViewState();
    // The first caption belongs to the corner and the next two to columns 1 and 2, so column 3
    // already has none.
    state.showHeaderCaptions({"5", "3 / 5 Название", "0 / 5 Цена"});
    auto* cols = w.view()->columnNumbers();
    const QColor lime(0, 255, 0);
    cols->viewport()->repaint();
    QImage header = cols->viewport()->grab().toImage();
    auto section = [&](int index) {
        return QRect(cols->sectionViewportPosition(index), 0, cols->sectionSize(index), cols->height());
    };
    EXPECT_TRUE(anyPixelIs(header, section(0).adjusted(30, 0, 0, 0), lime));
    // The adjusted rectangle keeps the leftmost 29 pixels of the section: for a width of 64 it
    // takes 35 off the right side. The caption must not reach into that strip.
    EXPECT_FALSE(anyPixelIs(header, section(0).adjusted(0, 0, -(section(0).width() - 29), 0), lime));
    EXPECT_TRUE(anyPixelIs(header, section(1), lime));
    EXPECT_FALSE(anyPixelIs(header, section(2), lime)); // beyond the captions: the plain number
    QWidget* corner = w.view()->findChild<QAbstractButton*>();
    ASSERT_NE(corner, nullptr);
    corner->repaint();
    EXPECT_TRUE(anyPixelIs(corner->grab().toImage(), corner->rect(), lime));

    // A row highlight is added so that the tab switch can be seen to end it together with the
    // captions.
    state.highlightRows({3});
    w.window.newTabAction()->trigger();
    w.window.tabs()->setCurrentIndex(0); // a tab switch by the user ends them
    EXPECT_FALSE(state.headerCaptionsShown());
    EXPECT_FALSE(state.highlightedRows().isOn());
    cols->viewport()->repaint();
    header = cols->viewport()->grab().toImage();
    EXPECT_FALSE(anyPixelIs(header, header.rect(), lime));
}

TEST(GridPainter, TheCurrentCellFollowsTheTabSwitch) {
    GridWindow w;
    w.click(4, 6);
    w.window.newTabAction()->trigger();
    EXPECT_EQ(w.window.gridViewState().activeRow(), 1); // the new tab starts on its first data cell
    // Gives the new tab a current cell of its own; going back to the first tab must bring up (4,
    // 6) and not this one.
    w.click(2, 3);
    w.window.tabs()->setCurrentIndex(0);
    EXPECT_EQ(w.window.gridViewState().activeColumn(), 4);
    EXPECT_EQ(w.window.gridViewState().activeRow(), 6);
}

TEST(GridView, AMillionRowsGrowAndSelectWholeColumnsLikeASmallTable) {
    GridWindow w;
    editCells(w.ws(), 0, [](Grid& g) {
        // A count of 1,000,001 makes row 1,000,000 the last one. Its neighbour above is filled and
        // the last row is left empty, so the end of the data and the end of the grid differ.
        g.setRowCount(1'000'001);
        g.setCellAtColRow(1, 1, QStringLiteral("Артикул"));
        g.setCellAtColRow(1, 999'999, QStringLiteral("предпоследний"));
    });
    w.view()->scrollToBottom();
    // Lets pending layout and scrolling finish, because the click works out its position from the
    // view as it stands.
    QCoreApplication::processEvents();
    w.click(1, 1'000'000);
    EXPECT_EQ(w.sheet().grid().rowCount(), 1'000'002);
    EXPECT_EQ(w.page()->model()->rowCount(), 1'000'001);

    auto* cols = w.view()->columnNumbers();
    QTest::mouseClick(cols->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      QPoint(cols->sectionViewportPosition(0) + 5, cols->height() / 2));
    // The selection runs from row 2 to row 999,999, model indexes 1 to 999,998. It ends at the
    // last filled row and not at the end of the grid, which has just grown.
    EXPECT_EQ(w.view()->selectionModel()->selection(),
              QItemSelection(w.page()->model()->index(1, 0), w.page()->model()->index(999'998, 0)));
    EXPECT_EQ(w.page()->editor()->text(), QStringLiteral("предпоследний"));
    EXPECT_TRUE(w.view()->selectsSeveralCells());
}

TEST(GridView, SelectingARowForTheMarkedRowsScrollsItIntoView) {
    GridWindow w;
    editCells(w.ws(), 0, [](Grid& g) {
        g.setRowCount(400);
        g.setRowTexts(1, {"h1", "h2", "h3"});
        g.setRowTexts(200, {"a", "b"});
    });
    // Row 200 lies below the view, so it is scrolled just far enough to become the last full row.
    // The current cell goes to column 3, the last filled column of the table, although row 200 has
    // two cells.
    w.page()->SelectSGRow2(200);
    const GridViewport below = w.view()->gridViewport();
    EXPECT_EQ(below.topRow + below.visibleRows - 1, 200); // the row is the last one fully in view
    EXPECT_EQ(w.view()->currentGridRow(), 200);
    EXPECT_EQ(w.view()->currentGridColumn(), 3);
    EXPECT_EQ(w.window.gridViewState().activeRow(), 200);

    // Moves the view past row 150, so the row has to be reached upwards; it then becomes the top
    // row instead of the bottom one.
    w.view()->verticalScrollBar()->setValue(300);
    w.page()->SelectSGRow2(150);
    EXPECT_EQ(w.view()->gridViewport().topRow, 150);
}
