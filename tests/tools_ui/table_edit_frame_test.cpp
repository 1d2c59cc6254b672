// Commands pressed while a long operation pumps events, on the real main window: the table ends whole
// before or whole after, marked and undoable as it should be.
#include "app/file_commands.h"
#include "app/grid_primitives.h"
#include "app/ui/file_commands_ui.h"
#include "app/ui/grid_view.h"
#include "app/ui/sheet_page.h"
#include "app/ui/sheet_table_model.h"
#include "shown_main_window.h"
#include "test_time.h"
#include "tools/ui/rule_set_page.h"
#include "tools/ui/search_replace_window.h"
#include "workspace_fixture.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>

using namespace gridora;
using tools::ui::SearchReplaceWindow;

namespace {

// Cells of column 1, rows 2..rows+1, that do not hold `text` (0 when the column is whole).
int cellsOtherThan(const app::Grid& grid, int rows, const QString& text) {
    int other = 0;
    for (int r = 2; r <= rows + 1; ++r)
        other += grid.cellAtColRow(1, r) == text ? 0 : 1;
    return other;
}

// The search-replace window with set 1 holding `rules` over column 1 from row 2.
SearchReplaceWindow* searchReplaceFromRowTwo(ShownMainWindow& w, const QString& rules) {
    w.tool->windowAction()->trigger();
    SearchReplaceWindow* window = w.tool->window();
    window->setCurrentSet(0);
    window->page(0)->rulesField()->setPlainText(rules);
    window->page(0)->listField()->setText(QStringLiteral("1"));
    window->page(0)->startSpin()->setValue(2);
    return window;
}

// Presses a command at every turn of the event loop while the slot is busy.
struct PressWhileBusy {
    PressWhileBusy(app::Workspace& ws, int slot, std::function<void()> press) {
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [&ws, slot, press, this] {
            if (!ws.isBusy(slot))
                return;
            ++presses;
            press();
        });
        timer.start();
    }
    QTimer timer;
    int presses = 0;
};

// A header "h" and `rows` cells "a" in column 1 of the tab, long enough for a rule run to let events through.
void fillColumnOfA(ShownMainWindow& w, int slot, int rows) {
    putCells(w.ws(), slot, [rows](app::Grid& g) {
        g.setRowCount(rows + 2);
        g.setCellAtColRow(1, 1, QStringLiteral("h"));
        for (int r = 2; r <= rows + 1; ++r)
            g.setCellAtColRow(1, r, QStringLiteral("a"));
    });
}

} // namespace

TEST(TableEditFrame, UndoPressedWhileARuleSetRunsLeavesTheRunWholeAndUndoableAfterwards) {
    ShownMainWindow w;
    constexpr int kRows = 400'000;
    const int slot = w.ws().activeIndex();
    fillColumnOfA(w, slot, kRows);
    // An earlier edit, so that a snapshot is there to be spent.
    editCells(w.ws(), slot, [](app::Grid& g) { g.setCellAtColRow(2, 1, QStringLiteral("h2")); });
    SearchReplaceWindow* window = searchReplaceFromRowTwo(w, QStringLiteral("a|b"));

    bool undoEnabledWhileBusy = false;
    PressWhileBusy undo(w.ws(), slot, [&] {
        undoEnabledWhileBusy = undoEnabledWhileBusy || w.window.undoAction()->isEnabled();
        w.window.undoAction()->trigger();
    });
    window->runButton()->click();
    undo.timer.stop();

    ASSERT_GT(undo.presses, 0) << "the run never let events through";
    EXPECT_FALSE(undoEnabledWhileBusy);
    EXPECT_EQ(cellsOtherThan(w.grid(), kRows, QStringLiteral("b")), 0); // whole after
    EXPECT_EQ(window->statusText(), QStringLiteral("Готово. Изменено ячеек: %1").arg(kRows));
    EXPECT_TRUE(w.ws().activeSheet()->modified());
    ASSERT_TRUE(w.window.undoAction()->isEnabled());

    w.window.undoAction()->trigger(); // the snapshot the run took is still there
    EXPECT_EQ(cellsOtherThan(w.grid(), kRows, QStringLiteral("a")), 0);
    EXPECT_EQ(w.grid().cellAtColRow(2, 1), QStringLiteral("h2"));
    EXPECT_FALSE(w.window.undoAction()->isEnabled());
}

// Close-tab, Save and Run pressed again and again during a rule run are refused in the status bar: no
// message box per press, and the run ends whole in its tab.
TEST(TableEditFrame, CloseSaveAndRunPressedDuringARuleRunAreRefusedInTheStatusBar) {
    ShownMainWindow w;
    constexpr int kRows = 400'000;
    const int slot = w.ws().activeIndex();
    fillColumnOfA(w, slot, kRows);
    SearchReplaceWindow* window = searchReplaceFromRowTwo(w, QStringLiteral("a|b"));
    PressWhileBusy presses(w.ws(), slot, [&] {
        w.window.closeTabAction()->trigger();
        w.window.fileCommands().saveAction()->trigger();
        window->runButton()->click();
    });
    window->runButton()->click();
    presses.timer.stop();

    ASSERT_GT(presses.presses, 0) << "the run never let events through";
    EXPECT_TRUE(w.notifier.texts().isEmpty()) << w.notifier.texts().join(u'|').toStdString();
    EXPECT_TRUE(w.statusMessages.contains(app::kTableBusyMessage));
    EXPECT_EQ(w.ws().activeIndex(), slot);
    EXPECT_EQ(cellsOtherThan(w.grid(), kRows, QStringLiteral("b")), 0);
}

TEST(TableEditFrame, RunPressedWhileAFileLoadsIsRefusedAndTheLoadEndsWholeAndSaved) {
    ShownMainWindow w;
    constexpr int kRows = 1'500'000;
    const QString path = w.dir.filePath(QStringLiteral("big.csv"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray bytes = "h\r\n";
        bytes.reserve(3 * kRows + 3);
        for (int r = 0; r < kRows; ++r)
            bytes += "a\r\n";
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    SearchReplaceWindow* window = searchReplaceFromRowTwo(w, QStringLiteral("a|b"));
    const int slot = w.ws().activeIndex(); // blank: the load goes into it
    PressWhileBusy run(w.ws(), slot, [&] { window->runButton()->click(); });
    w.window.fileCommands().chooseFilesToOpen = [&] { return QStringList{path}; };
    w.window.fileCommands().openAction()->trigger();
    run.timer.stop();

    ASSERT_GT(run.presses, 0) << "the load never let events through";
    // Every press was refused in the status bar, none in a message box.
    EXPECT_TRUE(w.statusMessages.contains(app::kTableBusyMessage));
    EXPECT_FALSE(w.notifier.texts().contains(app::kTableBusyMessage));
    ASSERT_EQ(w.ws().activeIndex(), slot);
    EXPECT_EQ(app::GETLastRow(w.grid()), kRows + 1);
    EXPECT_EQ(cellsOtherThan(w.grid(), kRows, QStringLiteral("a")), 0); // whole before the run
    EXPECT_EQ(w.ws().activeSheet()->path(), path);
    EXPECT_FALSE(w.ws().activeSheet()->modified());
    EXPECT_FALSE(w.window.undoAction()->isEnabled());
}

TEST(TableEditFrame, ARuleRunOverOneColumnKeepsTheSelectionTheCurrentCellAndTheScroll) {
    ShownMainWindow w;
    const int slot = w.ws().activeIndex();
    putCells(w.ws(), slot, [](app::Grid& g) {
        g.setRowCount(600);
        for (int r = 1; r < 600; ++r)
            g.setRowTexts(r, {"a", "x", "y"});
    });
    app::ui::SheetPage* page = w.window.activePage();
    app::ui::GridView* view = page->view();
    view->selectGridRange({2, 300, 3, 310});
    view->setCurrentIndex(page->model()->index(304, 2));
    view->verticalScrollBar()->setValue(290);
    const QItemSelection selection = view->selectionModel()->selection();
    const QModelIndex current = view->currentIndex();

    SearchReplaceWindow* window = searchReplaceFromRowTwo(w, QStringLiteral("a|b"));
    window->runButton()->click();

    EXPECT_EQ(w.grid().cellAtColRow(1, 305), QStringLiteral("b"));
    EXPECT_EQ(view->selectionModel()->selection(), selection);
    EXPECT_EQ(view->currentIndex(), current);
    EXPECT_EQ(view->verticalScrollBar()->value(), 290);
}

TEST(TableEditFrame, ClosingTheProgramDuringARunAsksToStopItAndClosesOnceItHasStopped) {
    ShownMainWindow w;
    constexpr int kRows = 400'000;
    const int slot = w.ws().activeIndex();
    putCells(w.ws(), slot, [](app::Grid& g) {
        g.setRowCount(kRows + 2);
        for (int r = 2; r <= kRows + 1; ++r)
            g.setCellAtColRow(1, r, QStringLiteral("a"));
    });
    SearchReplaceWindow* window = searchReplaceFromRowTwo(w, QStringLiteral("a|b"));
    w.notifier.answerNext(app::MessageAnswer::Yes); // stop the run
    w.notifier.answerNext(app::MessageAnswer::No);  // do not save the tab
    bool closeAsked = false;
    PressWhileBusy close(w.ws(), slot, [&] {
        if (!std::exchange(closeAsked, true))
            w.window.close();
    });
    const tools::RuleSetOutcome outcome = window->runCurrentSet();
    close.timer.stop();

    ASSERT_TRUE(closeAsked);
    EXPECT_TRUE(w.window.isVisible()); // not while the run was still on the call stack
    EXPECT_TRUE(outcome.stopped);
    EXPECT_LT(outcome.changedCells, kRows);
    // The cells written before the stop stay, and the rest is as it was.
    EXPECT_EQ(cellsOtherThan(w.grid(), kRows, QStringLiteral("b")), kRows - outcome.changedCells);
    EXPECT_EQ(w.notifier.texts().value(0), app::ui::kStopBeforeCloseQuestion);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.window.isVisible(); }, kEventWaitMs));
    EXPECT_EQ(w.notifier.texts().size(), 2); // then the usual question about the unsaved tab
}
