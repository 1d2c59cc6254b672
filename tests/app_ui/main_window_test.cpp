/*
 * Drives a real main window through its tabs, undo, cell editor, grid and closing, and compares
 * what the widgets show with what the workspace holds. Each test builds its own window over a
 * temporary folder and waits for the first tab, so no state passes between tests. Input goes in
 * through actions, tab and editor widgets, or straight into the workspace, and the checks then
 * look at the other side. Answers to questions come from a scripted notifier and have to be queued
 * before the step that asks.
 */
#include "app/ui/main_window.h"
#include "workspace_fixture.h"

#include "app/tabs.h"
#include "app/ui/grid_view.h"
#include "app/ui/progress_window.h"
#include "app/ui/sheet_page.h"
#include "app/ui/sheet_table_model.h"
#include "app/undo.h"
#include "app/workspace.h"
#include "project/program_session.h"
#include "scripted_notifier.h"
#include "test_time.h"

#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

using namespace gridora::app;
using gridora::app::ui::MainWindow;
using gridora::app::ui::SheetPage;

namespace {

// The main window as the program shows it, after the start-up hand-off, in a temporary program folder.
struct ShownWindow {
    // Member order matters: the window is built from the folder's path and the notifier's address,
    // so both are declared before it and destroyed after it.
    QTemporaryDir dir;
    ScriptedNotifier notifier;
    MainWindow window{dir.path(), &notifier};

    ShownWindow() {
        window.show();
        // The first tab appears only once the event loop runs, so tests must not touch the pages
        // before this wait ends. A timeout is recorded as a failure, but the test body still runs.
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.tabs()->count() > 0; }, kEventWaitMs));
    }
    Workspace& ws() { return window.workspace(); }
    QString tabText(int position) const { return window.tabs()->tabText(position); }
};

} // namespace

TEST(MainWindow, StartsWithTheCaptionAndOneBlankTab) {
    ShownWindow w;
    EXPECT_EQ(w.window.windowTitle(), QStringLiteral("GRIDORA 3.008"));
    ASSERT_EQ(w.window.tabs()->count(), 1);
    EXPECT_EQ(w.tabText(0), QStringLiteral("Unnamed.csv"));
    EXPECT_TRUE(w.window.tabs()->tabIcon(0).isNull());
    EXPECT_FALSE(w.window.undoAction()->isEnabled());
    EXPECT_TRUE(w.notifier.messages.isEmpty()); // no project cache file yet, and nothing said about it

    SheetPage* page = w.window.activePage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->model()->rowCount(), 32); // a fresh 33 x 33 grid without its numbering
    EXPECT_EQ(page->model()->columnCount(), 32);
    // Header labels count from 1 while model sections count from 0: section 0 reads "1" and
    // section 31 reads "32".
    EXPECT_EQ(page->model()->headerData(0, Qt::Vertical, Qt::DisplayRole).toString(), QStringLiteral("1"));
    EXPECT_EQ(page->model()->headerData(31, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("32"));
    EXPECT_EQ(page->editor()->eolMode(), QsciScintilla::EolWindows);
    EXPECT_EQ(page->editor()->wrapMode(), QsciScintilla::WrapWord);
    EXPECT_LT(page->editor()->geometry().bottom(), page->view()->geometry().top()); // editor above the grid
}

TEST(MainWindow, TabsFollowTheSlotsWithCaptionsAndTheModifiedMark) {
    ShownWindow w;
    w.window.newTabAction()->trigger();
    ASSERT_EQ(w.window.tabs()->count(), 2);
    EXPECT_EQ(w.window.tabs()->currentIndex(), 1);
    EXPECT_EQ(w.ws().activeIndex(), 1);

    w.ws().setPath(1, QStringLiteral("/data/товары.csv"));
    EXPECT_EQ(w.tabText(1), QStringLiteral("/data/товары.csv"));

    // The call names no slot: the mark lands on the active tab, here slot 1, and tab 0 has to stay
    // without an icon.
    WriteHasChangesToDataArray(w.ws());
    EXPECT_FALSE(w.window.tabs()->tabIcon(1).isNull());
    EXPECT_TRUE(w.window.tabs()->tabIcon(0).isNull());
    markUnmodified(w.ws(), 1); // as a save does
    EXPECT_TRUE(w.window.tabs()->tabIcon(1).isNull());
}

TEST(MainWindow, SwitchingIsRefusedWhileTheProgressWindowShows) {
    ShownWindow w;
    w.window.newTabAction()->trigger();
    w.window.progressWindow().start();
    ASSERT_TRUE(w.window.progressWindowShown());
    // Both sides are checked after the refusal: the workspace must keep slot 1, and the tab widget
    // must show tab 1 again rather than drift away from it.
    w.window.tabs()->setCurrentIndex(0);
    EXPECT_EQ(w.ws().activeIndex(), 1);
    EXPECT_EQ(w.window.tabs()->currentIndex(), 1);
    w.window.progressWindow().finish();
    w.window.tabs()->setCurrentIndex(0);
    EXPECT_EQ(w.ws().activeIndex(), 0);
}

TEST(MainWindow, UndoFollowsTheActiveTabsSnapshot) {
    ShownWindow w;
    editCells(w.ws(), 0, [](Grid& g) { g.setCellAtColRow(1, 1, QStringLiteral("changed")); });
    EXPECT_TRUE(w.window.undoAction()->isEnabled());
    // The new tab has no snapshot of its own, so the action goes off here and comes back on with
    // the return to tab 0.
    w.window.newTabAction()->trigger();
    EXPECT_FALSE(w.window.undoAction()->isEnabled());
    w.window.tabs()->setCurrentIndex(0);
    EXPECT_TRUE(w.window.undoAction()->isEnabled());
    w.window.undoAction()->trigger();
    EXPECT_FALSE(w.window.undoAction()->isEnabled());
    EXPECT_EQ(w.ws().sheet(0).grid().cellAtColRow(1, 1), QString());
}

TEST(MainWindow, ClosingTabsAsksAboutChangesAndActivatesByTheRules) {
    ShownWindow w;
    w.window.newTabAction()->trigger();
    w.window.newTabAction()->trigger();
    w.window.tabs()->setCurrentIndex(1);
    WriteHasChangesToDataArray(w.ws());

    // "No" to the closing question keeps the tab, so all three are still there.
    w.notifier.answerNext(MessageAnswer::No);
    w.window.closeTabAction()->trigger();
    EXPECT_EQ(w.window.tabs()->count(), 3);

    w.notifier.answerNext(MessageAnswer::Yes);
    w.window.closeTabAction()->trigger();
    ASSERT_EQ(w.window.tabs()->count(), 2);
    // Slot numbers are not tab positions: with slot 1 closed, slot 2 keeps its number although its
    // tab moves from position 2 to position 1.
    EXPECT_EQ(w.ws().activeIndex(), 2); // the tab that followed the second one
    EXPECT_EQ(w.window.tabs()->currentWidget(), w.window.pageOfSlot(2));
    EXPECT_EQ(w.notifier.texts().last(),
              QStringLiteral("Файл Unnamed.csv не сохранен. Подтверждаете закрытие?"));

    // The close box of a tab that is not the active one closes that tab.
    emit w.window.tabs()->tabCloseRequested(0);
    ASSERT_EQ(w.window.tabs()->count(), 1);
    EXPECT_EQ(w.ws().activeIndex(), 2);

    w.window.closeTabAction()->trigger(); // the last tab: a new blank one replaces it
    ASSERT_EQ(w.window.tabs()->count(), 1);
    // The replacement gets a fresh slot number, 3, rather than one of the closed slots 0 to 2.
    EXPECT_EQ(w.ws().activeIndex(), 3);
    EXPECT_EQ(w.tabText(0), QStringLiteral("Unnamed.csv"));
}

TEST(MainWindow, TheEditorShowsTheCurrentCellAndWritesItBack) {
    ShownWindow w;
    // Unlike editCells, putCells leaves the sheet unmodified, which lets the check below prove
    // that merely showing a cell is no edit.
    putCells(w.ws(), 0, [](Grid& g) { g.setCellAtColRow(3, 2, QStringLiteral("первая\r\nвторая")); });
    SheetPage* page = w.window.activePage();
    // The grid is addressed as column, row with its numbering at 0, the model as row, column
    // without it: grid cell (3, 2) is model index (1, 2).
    page->view()->setCurrentIndex(page->model()->index(1, 2));
    EXPECT_EQ(page->editor()->text(), QStringLiteral("первая\r\nвторая"));
    EXPECT_TRUE(page->editor()->isEnabled());
    EXPECT_FALSE(w.ws().sheet(0).modified());

    // The text reaches the cell as soon as the editor's content changes, with no move to another
    // cell needed.
    page->editor()->setText(QStringLiteral("новая"));
    EXPECT_EQ(w.ws().sheet(0).grid().cellAtColRow(3, 2), QStringLiteral("новая"));
    EXPECT_TRUE(w.ws().sheet(0).modified());
    EXPECT_FALSE(w.window.tabs()->tabIcon(0).isNull());

    page->disableeditcelltext();
    EXPECT_FALSE(page->editor()->isEnabled());
    EXPECT_EQ(w.ws().sheet(0).grid().cellAtColRow(3, 2),
              QStringLiteral("новая")); // emptying the editor is no edit
    // Enabling loads the text from the cell again, since disabling had emptied the editor.
    page->enableeditcelltext();
    EXPECT_EQ(page->editor()->text(), QStringLiteral("новая"));
}

TEST(MainWindow, AMillionRowsScrollToTheEndAtOnce) {
    ShownWindow w;
    editCells(w.ws(), 0, [](Grid& g) {
        // One row more than the model shows, because grid row 0 holds the numbering: grid row
        // 1'000'000 is model row 999'999.
        g.setRowCount(1'000'001);
        g.setCellAtColRow(1, 1'000'000, QStringLiteral("last"));
    });
    SheetPage* page = w.window.activePage();
    ASSERT_EQ(page->model()->rowCount(), 1'000'000);
    page->view()->scrollToBottom();
    QCoreApplication::processEvents();
    // A point just inside the lower edge of the viewport. rowAt() gives -1 where there is no row,
    // which would fail the next check too.
    const int bottomRow = page->view()->rowAt(page->view()->viewport()->height() - 2);
    // The bound is loose so that the result does not hang on the exact row at the edge.
    EXPECT_GT(bottomRow, 999'900);
    EXPECT_EQ(page->model()->data(page->model()->index(999'999, 0), Qt::DisplayRole).toString(),
              QStringLiteral("last"));
    EXPECT_EQ(page->model()->headerData(999'999, Qt::Vertical, Qt::DisplayRole).toString(),
              QStringLiteral("1000000"));
}

TEST(MainWindow, ClosingTheWindowAsksAndStaysOpenOnCancel) {
    ShownWindow w;
    WriteHasChangesToDataArray(w.ws());
    w.notifier.answerNext(MessageAnswer::Cancel);
    EXPECT_FALSE(w.window.close());
    EXPECT_TRUE(w.window.isVisible());
    EXPECT_FALSE(QFile::exists(w.dir.filePath(QStringLiteral("projcache.gproj"))));

    // Here "No" declines saving, not closing: the window closes and the project cache file is
    // written. "Cancel" above stopped the close before that file existed.
    w.notifier.answerNext(MessageAnswer::No);
    EXPECT_TRUE(w.window.close());
    EXPECT_TRUE(QFile::exists(w.dir.filePath(QStringLiteral("projcache.gproj"))));
    EXPECT_EQ(w.notifier.texts().last(), QStringLiteral("Сохранить изменения в открытом файле Unnamed.csv?"));
}

TEST(MainWindow, TheCurrentCellStaysWhereItWasWhenTheTableIsReplaced) {
    ShownWindow w;
    SheetPage* page = w.window.activePage();
    EXPECT_EQ(page->view()->currentIndex(), page->model()->index(0, 0)); // a fresh tab starts on cell 1, 1
    EXPECT_TRUE(page->editor()->isEnabled());
    page->view()->setCurrentIndex(page->model()->index(4, 2));
    editCells(w.ws(), 0, [](Grid& g) { g.setCellAtColRow(3, 5, QStringLiteral("from a tool")); });
    EXPECT_EQ(page->view()->currentIndex(), page->model()->index(4, 2));
    // The current index did not move, yet the editor must reload, as the cell under it has a new
    // text.
    EXPECT_EQ(page->editor()->text(), QStringLiteral("from a tool"));
    // A 3 x 3 grid leaves 2 x 2 cells beside the numbering, so the current index (4, 2) is pulled
    // back to the last cell, (1, 1).
    editCells(w.ws(), 0, [](Grid& g) { g.resize(3, 3); });
    EXPECT_EQ(page->view()->currentIndex(), page->model()->index(1, 1));
}
