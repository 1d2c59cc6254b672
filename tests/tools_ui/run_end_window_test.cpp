// How a run in a tool window ends, on the real main window: Ctrl+Z from the tool windows and the main
// window's panels, the end-of-run message and when it goes, and Stop once the run can no longer stop.
#include "app/grid_primitives.h"
#include "app/ui/run_controls.h"
#include "app/ui/sort_panel.h"
#include "app/ui/table_commands_ui.h"
#include "shown_main_window.h"
#include "tools/ui/column_tool_pages.h"
#include "tools/ui/row_tool_pages.h"
#include "tools/ui/table_tool_catalog.h"
#include "tools/ui/table_tools_tool.h"
#include "tools/ui/table_tools_window.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QWindow>

#include <cmath>

using namespace gridora;
using namespace gridora::tools::ui;

namespace {

struct RunEndTest : testing::Test {
    ShownMainWindow w;
    TableToolsTool* tools = new TableToolsTool(w.window);

    TableToolsWindow* openMultiply() {
        tools->showPage(int(TableToolId::multiplyRows));
        TableToolsWindow* window = tools->window();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        return window;
    }
    QLineEdit* separatorField(TableToolsWindow* window) {
        return window->pages()->currentWidget()->findChild<QLineEdit*>();
    }
    // Ctrl+Z pressed with the focus in `widget`.
    void pressUndoIn(QWidget* widget) {
        if (QApplication::activeWindow() != widget->window()) {
            widget->window()->windowHandle()->requestActivate();
            ASSERT_TRUE(QTest::qWaitFor([widget] { return QApplication::activeWindow() == widget->window(); },
                                        60000));
        }
        widget->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), widget);
        QTest::keyClick(widget, Qt::Key_Z, Qt::ControlModifier);
    }
    int slot() { return w.ws().activeIndex(); }
    void loadLists(int rows) {
        putCells(w.ws(), slot(), [rows](app::Grid& g) {
            g.setRowCount(rows + 2);
            g.setCellAtColRow(1, 1, QStringLiteral("list"));
            for (int r = 2; r <= rows + 1; ++r)
                g.setCellAtColRow(1, r, QStringLiteral("a%1,b%1").arg(r));
        });
    }
};

} // namespace

// Ctrl+Z with the focus on a widget of a tool window (or a panel of the main window) that edits no text
// undoes the table's last change; a text field or number field keeps the key for its own typing, also once it
// has nothing left to undo.
TEST_F(RunEndTest, CtrlZInAToolWindowOrAPanelUndoesTheTableExceptInAFieldWhereTextIsTyped) {
    const QStringList lists{"list", "a,b", "c"};
    const QStringList multiplied{"list", "a", "b", "c"};
    w.load({{"list"}, {"a,b"}, {"c"}});
    TableToolsWindow* window = openMultiply();
    window->runButton()->click();
    EXPECT_EQ(columnTexts(w.grid(), 1, 4), multiplied);
    EXPECT_TRUE(w.window.undoAction()->isEnabled()); // the toolbar's Undo too

    // On a button: the table.
    pressUndoIn(window->runButton());
    EXPECT_EQ(columnTexts(w.grid(), 1, 3), lists);
    EXPECT_FALSE(w.window.undoAction()->isEnabled());

    // On a number field and a text field, with nothing typed: the field's, not the table's.
    window->runButton()->click();
    pressUndoIn(window->columnSpin());
    EXPECT_EQ(columnTexts(w.grid(), 1, 4), multiplied);
    QLineEdit* separator = separatorField(window);
    ASSERT_NE(separator, nullptr);
    pressUndoIn(separator);
    EXPECT_EQ(columnTexts(w.grid(), 1, 4), multiplied);

    // In a field with typing: the typing, and the next press still not the table.
    const QString typedOver = separator->text();
    separator->setFocus();
    QTest::keyClicks(separator, QStringLiteral(";"));
    pressUndoIn(separator);
    EXPECT_EQ(separator->text(), typedOver);
    EXPECT_EQ(columnTexts(w.grid(), 1, 4), multiplied);
    pressUndoIn(separator);
    EXPECT_EQ(separator->text(), typedOver);
    EXPECT_EQ(columnTexts(w.grid(), 1, 4), multiplied);
    EXPECT_TRUE(w.window.undoAction()->isEnabled());

    // The sort panel, docked in the main window: its value field keeps the key, its buttons undo the table.
    app::ui::SortPanel* panel = w.window.tableCommands().sortPanel();
    panel->toggleAction()->trigger();
    pressUndoIn(panel->valueField());
    EXPECT_EQ(columnTexts(w.grid(), 1, 4), multiplied);
    pressUndoIn(panel->sortButton());
    EXPECT_EQ(columnTexts(w.grid(), 1, 3), lists);
}

TEST_F(RunEndTest, CtrlZInAToolWindowIsRefusedWhileTheTabIsBusy) {
    constexpr int kRows = 200'000;
    loadLists(kRows);
    TableToolsWindow* window = openMultiply();
    // On a widget that edits no text: the key is the table's undo, which a busy tab refuses.
    window->helpButton()->setFocus();
    bool pressed = false;
    QTimer presser;
    QObject::connect(&presser, &QTimer::timeout, window, [&] {
        if (pressed || !w.ws().isBusy(slot()))
            return;
        pressed = true;
        pressUndoIn(window->helpButton());
    });
    presser.start(0);
    const tools::TableToolOutcome outcome = window->runCurrentPage();
    presser.stop();
    ASSERT_TRUE(pressed);
    EXPECT_FALSE(outcome.stopped);
    EXPECT_TRUE(w.statusMessages.contains(app::kTableBusyMessage));
    EXPECT_EQ(app::GETLastRow(w.grid()), 2 * kRows + 1); // the run's result stands
    EXPECT_TRUE(w.notifier.texts().isEmpty());
}

// The end-of-run message: what changed in the user's terms; gone after Ctrl+Z, a tab switch, and from the
// moment the next run starts.
TEST_F(RunEndTest, TheEndMessageSaysWhatTheRunChangedAndGoesOnUndoTabSwitchAndTheNextRun) {
    w.load({{"list"}, {"a,b"}, {"c"}, {"d,e,f"}});
    TableToolsWindow* window = openMultiply();
    window->runButton()->click();
    EXPECT_EQ(w.window.runEndMessage(), QStringLiteral("Готово. Изменено ячеек: 2, добавлено строк: 3"));
    pressUndoIn(window->runButton());
    EXPECT_EQ(w.window.runEndMessage(), QString());

    window->runButton()->click();
    window->runButton()->click(); // nothing left to multiply
    EXPECT_EQ(w.window.runEndMessage(), QStringLiteral("Готово. Таблица не изменена"));

    // The message is gone from the moment the next run makes the tab busy.
    w.load({{"list"}, {"a,b"}});
    ASSERT_FALSE(w.window.runEndMessage().isEmpty());
    QString duringRun = QStringLiteral("not seen");
    const QMetaObject::Connection watch = QObject::connect(
        &w.ws(), &app::Workspace::tableAboutToChange, window, [&] { duringRun = w.window.runEndMessage(); });
    window->runButton()->click();
    QObject::disconnect(watch);
    EXPECT_EQ(duringRun, QString());
    EXPECT_EQ(w.window.runEndMessage(), QStringLiteral("Готово. Изменено ячеек: 1, добавлено строк: 1"));

    const int first = slot();
    w.ws().createBlankSheet();
    EXPECT_NE(slot(), first);
    EXPECT_EQ(w.window.runEndMessage(), QString());
}

// A stopped run says how far it got and what it kept.
TEST_F(RunEndTest, AStoppedRunSaysHowFarItGotAndWhatItKept) {
    constexpr int kRows = 200'000;
    loadLists(kRows);
    TableToolsWindow* window = openMultiply();
    int stoppedAt = -1;
    QTimer stopper;
    QObject::connect(&stopper, &QTimer::timeout, window, [&] {
        if (stoppedAt < 0 && window->gauge()->maximum() == 100 && window->gauge()->value() >= 5) {
            stoppedAt = window->gauge()->value();
            window->stopButton()->click();
        }
    });
    stopper.start(0);
    const tools::TableToolOutcome outcome = window->runCurrentPage();
    stopper.stop();
    ASSERT_TRUE(outcome.stopped);
    const qint64 done = app::GETLastRow(w.grid()) - 1 - kRows;
    EXPECT_GT(done, 0);
    EXPECT_EQ(outcome.changes, (app::TableChanges{done, done, 0}));
    EXPECT_EQ(w.window.runEndMessage(),
              QStringLiteral("Остановлено на %1 %. Изменено ячеек: %2, добавлено строк: %2")
                  .arg(outcome.percentDone)
                  .arg(done));
    // The gauge showed the share of the rows done, which are the rows the table keeps multiplied.
    EXPECT_GE(outcome.percentDone, stoppedAt);
    EXPECT_EQ(outcome.percentDone, int(std::lround(double(done) * 100.0 / kRows)));
}

// After its last point where it could stop the run turns Stop off and says it is finishing.
TEST_F(RunEndTest, StopIsOffOnceTheRunCanNoLongerStop) {
    constexpr int kRows = 100'000;
    loadLists(kRows);
    TableToolsWindow* window = openMultiply();
    bool stopSeenOn = false;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, window, [&] {
        if (w.ws().isBusy(slot()) && window->gauge()->value() > 0 && window->stopButton()->isEnabled())
            stopSeenOn = true;
    });
    watcher.start(0);
    bool written = false;
    bool stopOnAtWrite = true;
    QString gaugeAtWrite;
    const QMetaObject::Connection watch =
        QObject::connect(&w.ws(), &app::Workspace::tableAboutToChange, window, [&] {
            written = true;
            stopOnAtWrite = window->stopButton()->isEnabled();
            gaugeAtWrite = window->gauge()->text();
        });
    window->runCurrentPage();
    watcher.stop();
    QObject::disconnect(watch);
    EXPECT_TRUE(stopSeenOn);
    ASSERT_TRUE(written);
    EXPECT_FALSE(stopOnAtWrite);
    EXPECT_EQ(gaugeAtWrite, app::ui::kRunFinishingText);
    // The idle window is as before the run.
    EXPECT_FALSE(window->stopButton()->isEnabled());
    EXPECT_TRUE(window->runButton()->isEnabled());
    EXPECT_NE(window->gauge()->text(), app::ui::kRunFinishingText);
}

// A column the empty-columns run would delete by the rows it tested, but which holds notes below its end
// row, stays with its notes, and the end message of the window says why.
TEST_F(RunEndTest, EmptyColumnsKeepNotesBelowTheEndRowAndTheMessageCountsTheColumn) {
    installColumnToolUnits(*tools);
    w.load({{"Артикул", "Заметки", "Цена"},
            {"A-2", "", "100"},
            {"A-3", "", "200"},
            {"A-4", "", "300"},
            {"A-5", "", "400"},
            {"A-6", "", "500"},
            {"A-7", "важно-6", "600"},
            {"A-8", "важно-7", "700"},
            {"A-9", "важно-8", "800"}});
    tools->showPage(int(TableToolId::EmptyColumns));
    TableToolsWindow* window = tools->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->setFrame({1, 2, 6});
    window->runButton()->click();
    EXPECT_EQ(columnTexts(w.grid(), 2, 9),
              (QStringList{"Заметки", "", "", "", "", "", "важно-6", "важно-7", "важно-8"}));
    EXPECT_EQ(w.window.runEndMessage(),
              QStringLiteral("Готово. Таблица не изменена. Оставлено столбцов, пустых "
                             "в строках 2–6, но с данными в других строках: 1"));
}
