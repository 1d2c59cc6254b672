// The row filter, multi search and automator windows on the real main window.
#include "app/ui/file_commands_ui.h"
#include "app/ui/grid_view.h"
#include "app/ui/progress_window.h"
#include "app/ui/sheet_page.h"
#include "project/program_session.h"
#include "project/settings_registry.h"
#include "settings_item_text.h"
#include "shown_main_window.h"
#include "test_time.h"
#include "tools/ui/automator_tool.h"
#include "tools/ui/multi_search_tool.h"
#include "tools/ui/row_filter_tool.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBlock>
#include <functional>

using namespace gridora;
using namespace gridora::tools::ui;

namespace {

// The filter's window over four rows ("red", "blue", "Red car" in column 2), set to look for `entries` there.
RowFilterTool* shownFilter(ShownMainWindow& w, const QString& entries) {
    auto* tool = new RowFilterTool(w.window);
    w.load({{"h", "k"}, {"1", "red"}, {"2", "blue"}, {"3", "Red car"}});
    tool->showWindow();
    tools::RowFilterSettings s;
    s.column = 2;
    s.entries = entries;
    tool->setSettings(s);
    return tool;
}

} // namespace

TEST(RowFilterWindow, HidesDeletesAndKeepsItsSettingsInTheProject) {
    ShownMainWindow w;
    RowFilterTool* tool = shownFilter(w, QStringLiteral("red"));
    tool->window()->hideButton()->click();
    app::ui::GridView* view = w.window.activePage()->view();
    // The view counts rows from 0 and the grid from 1, so view rows 1 and 3 are grid rows 2 and 4,
    // "red" and "Red car". The entry matches part of a cell and ignores letter case.
    EXPECT_TRUE(view->isRowHidden(1));
    EXPECT_FALSE(view->isRowHidden(2));
    EXPECT_TRUE(view->isRowHidden(3));
    EXPECT_EQ(w.notifier.texts().last(), QStringLiteral("Скрыто - 2"));
    EXPECT_FALSE(w.ws().activeSheet()->undoAvailable()); // hiding changes no cell
    tool->unhideRows();
    EXPECT_FALSE(view->isRowHidden(1));

    tool->window()->deleteButton()->click();
    // The header and "blue" close up, and the two rows freed at the end read as empty text.
    EXPECT_EQ(columnTexts(w.grid(), 2, 4), (QStringList{"k", "blue", "", ""}));
    EXPECT_EQ(w.notifier.texts().last(), QStringLiteral("Удалено - 2"));
    EXPECT_TRUE(tool->window()->deleteButton()->isEnabled());

    auto& items = w.window.session().projectItems();
    // Reading project text reaches the tool without a call on it: "2" becomes NotContains, "1"
    // switches full on, and the list keeps its line break.
    ASSERT_TRUE(items.readText(settingsItemText("F26_RB7", "2") + settingsItemText("F26_CHCK22", "1") +
                               settingsItemText("F26_MEMO3", "a\r\nb")));
    EXPECT_EQ(tool->settings().condition, tools::RowFilterCondition::NotContains);
    EXPECT_TRUE(tool->settings().full);
    EXPECT_EQ(tool->settings().entries, QStringLiteral("a\r\nb"));
    // The same item comes out again when the project is written, so the list survives a round
    // trip.
    EXPECT_TRUE(items.writeText().contains(settingsItemText("F26_MEMO3", "a\r\nb")));
}

// The gauge shows below the buttons while rows are deleted, in a place kept for it: no button moves.
TEST(RowFilterWindow, TheButtonsStayInPlaceWhileTheGaugeShows) {
    ShownMainWindow w;
    auto* tool = new RowFilterTool(w.window);
    app::Grid grid(2, 2);
    // Row 0 is counted too, so the table has rows 1 to 601. Below the header the odd rows 3 to 601
    // hold "red", which makes the 300 deletions expected at the end.
    grid.setRowCount(602);
    grid.setCellAtColRow(1, 1, QStringLiteral("k"));
    for (int row = 2; row < grid.rowCount(); ++row)
        grid.setCellAtColRow(1, row, row % 2 ? QStringLiteral("red") : QStringLiteral("blue"));
    putTable(w.ws(), w.ws().activeIndex(), grid);
    tool->showWindow();
    RowFilterWindow* window = tool->window();
    // Positions mean something only once the window is on screen and laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    tools::RowFilterSettings s;
    s.entries = QStringLiteral("red");
    tool->setSettings(s);
    // Lets events still pending after the settings change run before the positions are noted.
    QCoreApplication::processEvents();
    auto* gauge = window->findChild<QProgressBar*>();
    ASSERT_NE(gauge, nullptr);
    const QList<QWidget*> buttons{window->hideButton(), window->deleteButton(), window->unhideLabel()};
    QList<QPoint> placed;
    // Positions are taken relative to the window, so a move of the window itself would not count.
    for (QWidget* button : buttons)
        placed.append(button->mapTo(window, QPoint()));
    int seen = 0;
    // The slot runs inside the deletion, whenever the gauge moves, so it sees the layout that the
    // user would see at that moment. Values set while the gauge is hidden are skipped.
    QObject::connect(gauge, &QProgressBar::valueChanged, window, [&] {
        if (!gauge->isVisible())
            return;
        ++seen;
        for (int i = 0; i < buttons.size(); ++i)
            EXPECT_EQ(buttons[i]->mapTo(window, QPoint()), placed[i])
                << i << " at " << gauge->value() << " %";
    });
    window->deleteButton()->click();
    // Guards the check above: if the gauge never showed, no position would be compared and the
    // test would pass for nothing.
    EXPECT_GE(seen, 3);
    EXPECT_EQ(w.notifier.texts().last(), QStringLiteral("Удалено - 300"));
    EXPECT_FALSE(gauge->isVisible());
}

// The filter ends as the other tools do: its gauge full as the run went through every row, then gone; the
// status bar saying what changed; then the count, with the tab free.
TEST(RowFilterWindow, TheCountComesWithAFullGaugeAndTheStatusBarLineAfterTheRun) {
    // The second case matches no row. The run still goes through the table and fills the gauge,
    // but the status bar reports an unchanged table.
    const struct {
        const char* entries;
        const char* box;
        const char* status;
    } cases[] = {
        {"red", "Удалено - 2", "Готово. Удалено строк: 2"},
        {"zzz", "Удалено - 0", "Готово. Таблица не изменена"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entries);
        ShownMainWindow w;
        RowFilterTool* tool = shownFilter(w, QString::fromUtf8(c.entries));
        auto* gauge = tool->window()->findChild<QProgressBar*>();
        ASSERT_NE(gauge, nullptr);
        int lastPercent = -1;
        // Only values the user could see are kept, so a reset after the gauge is hidden does not
        // replace the last one.
        QObject::connect(gauge, &QProgressBar::valueChanged, gauge, [&](int v) {
            if (gauge->isVisible())
                lastPercent = v;
        });
        // Both flags start with the value that fails the test, so a count that never appears
        // cannot pass unnoticed.
        bool busy = true;
        bool gaugeShown = true;
        QString status;
        // Called while the count is being shown. State read after the click would not tell whether
        // the tab was freed and the gauge hidden before the message or after it.
        w.notifier.onShow = [&](const QString&) {
            busy = w.ws().isBusy(w.ws().activeIndex());
            gaugeShown = gauge->isVisible();
            status = w.window.runEndMessage();
        };
        tool->window()->deleteButton()->click();
        ASSERT_EQ(w.notifier.texts().last(), QString::fromUtf8(c.box));
        EXPECT_EQ(lastPercent, 100);
        EXPECT_FALSE(busy);
        EXPECT_FALSE(gaugeShown);
        EXPECT_EQ(status, QString::fromUtf8(c.status));
    }
}

TEST(MultiSearchWindow, ListsFoundValuesAndDeletesTheirRows) {
    ShownMainWindow w;
    auto* tool = new MultiSearchTool(w.window);
    w.load({{"Colour"}, {"red"}, {"blue"}, {"RED"}, {"green"}});
    tool->showWindow();
    MultiSearchWindow* win = tool->window();
    win->valuesEdit()->setPlainText(QStringLiteral("red\ngreen\nnone"));
    win->searchButton()->click();
    // "red" and "green" are found; "none" is in no cell and gets no line in the list.
    ASSERT_EQ(win->valueList()->count(), 2);
    EXPECT_EQ(win->valueCount()->text(), QStringLiteral("2"));
    win->valueList()->setCurrentRow(0);
    // Letter case is ignored, so "red" stands for grid rows 2 and 4.
    EXPECT_EQ(win->rowList()->count(), 2);
    EXPECT_EQ(win->rowCount()->text(), QStringLiteral("2"));
    app::ui::GridView* view = w.window.activePage()->view();
    // Choosing a value already moves the view to the first of its rows.
    EXPECT_EQ(view->currentGridRow(), 2);
    // The argument is an index in the row list, counted from 0: 1 is the second row found, grid
    // row 4.
    win->showRow(1);
    EXPECT_EQ(view->currentGridRow(), 4);

    // The deletion asks first, so the answer has to be ready before the menu item is triggered.
    w.notifier.answerNext(app::MessageAnswer::Yes);
    QString statusAtTheCount; // the count comes after the status bar says what the deletion changed
    w.notifier.onShow = [&](const QString&) { statusAtTheCount = w.window.runEndMessage(); };
    // Deletes the rows of both listed values, not just of the selected one: two for "red" and one
    // for "green".
    win->moreMenu()->actions().first()->trigger();
    EXPECT_EQ(statusAtTheCount, QStringLiteral("Готово. Удалено строк: 3"));
    EXPECT_EQ(w.notifier.texts().last(), QStringLiteral("Удалено: 3"))
        << w.notifier.texts().join('|').toStdString();
    EXPECT_EQ(columnTexts(w.grid(), 1, 5), (QStringList{"Colour", "blue", "", "", ""}));
    // The found values are dropped along with their rows, so the list does not point at rows that
    // are gone.
    EXPECT_EQ(win->valueList()->count(), 0);
}

// The value lists of the multi search and the row filter are kept from one opening of their window to the
// next; each opening starts their undo history, so Ctrl+Z stops at the list the opening showed.
TEST(MultiSearchWindow, EachOpeningOfItOrOfTheFilterStartsTheUndoHistoryOfItsList) {
    // What the common steps need from either tool. The two tools and their windows are of
    // different types, so each case reduces them to a way to show the window, the window itself
    // and its list.
    struct Opened {
        std::function<void()> show;
        QWidget* window;
        QPlainTextEdit* list;
    };
    const struct {
        const char* name;
        std::function<Opened(ShownMainWindow&)> open;
    } cases[] = {
        {"multi search",
         [](ShownMainWindow& w) {
             auto* tool = new MultiSearchTool(w.window);
             tool->showWindow();
             return Opened{[tool] { tool->showWindow(); }, tool->window(), tool->window()->valuesEdit()};
         }},
        {"row filter",
         [](ShownMainWindow& w) {
             auto* tool = new RowFilterTool(w.window);
             tool->showWindow();
             return Opened{[tool] { tool->showWindow(); }, tool->window(), tool->window()->entriesEdit()};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShownMainWindow w;
        const Opened opened = c.open(w);
        QTest::keyClicks(opened.list, QStringLiteral("red"));
        // The whole text is kept, not just "red", so the comparison at the end also holds if the
        // list had text before the typing.
        const QString atOpening = opened.list->toPlainText();
        ASSERT_TRUE(atOpening.contains(QStringLiteral("red")));
        opened.window->close();
        opened.show();
        ASSERT_TRUE(opened.window->isVisible());
        QTest::keyClicks(opened.list, QStringLiteral("X"));
        // One letter was typed since the reopening, but undo is pressed three times: the extra
        // presses must not reach back to "red", typed during the first opening.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(opened.list, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(opened.list->toPlainText(), atOpening);
    }
}

TEST(AutomatorWindow, TabTogglesTheCommentMark) {
    ShownMainWindow w;
    auto* tool = new AutomatorTool(w.window);
    tool->showWindow();
    QPlainTextEdit* editor = tool->window()->editor();
    tool->window()->setScript(QStringLiteral("[SR_SET1]\r\n[SR_SET2]"));
    // Blocks are counted from 0, so this is the second line; the cursor then goes three characters
    // into it.
    QTextCursor c(editor->document()->findBlockByNumber(1));
    c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 3);
    editor->setTextCursor(c);
    QTest::keyClick(editor, Qt::Key_Tab);
    // The mark is put at the start of the cursor's line and the first line stays as it was. The
    // script comes back with the CRLF breaks it was set with.
    EXPECT_EQ(tool->script(), QStringLiteral("[SR_SET1]\r\n|[SR_SET2]"));
    // The cursor keeps its place in the text: the mark in front pushes it from 3 to 4, and
    // removing the mark brings it back.
    EXPECT_EQ(editor->textCursor().positionInBlock(), 4);
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_EQ(tool->script(), QStringLiteral("[SR_SET1]\r\n[SR_SET2]"));
    EXPECT_EQ(editor->textCursor().positionInBlock(), 3);
}

TEST(AutomatorWindow, RunsAScriptOnceAndKeepsItInTheProject) {
    ShownMainWindow w;
    auto* tool = new AutomatorTool(w.window);
    const QString path = w.dir.filePath(QStringLiteral("in.csv"));
    const QString out = w.dir.filePath(QStringLiteral("out.csv"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("name;colour\r\nmug;красный\r\n");
    }
    tools::SearchReplaceSettings sr = w.tool->settings();
    // The sets are counted from 0 here and from 1 in the script, so sets[2] is what [SR_SET3]
    // runs. The rule reads "find|replace", and the list limits it to column 2.
    sr.sets[2].rules = QStringLiteral("красный|red");
    sr.sets[2].listText = QStringLiteral("2");
    w.tool->setSettings(sr);
    // Without a byte-order mark the saved file can be compared from its first byte.
    w.window.fileCommands().options().save.writeBOM = false;

    tool->showWindow();
    // The spaces around [SR_SET3] are there on purpose: the command must be recognised with them.
    tool->setScript(QStringLiteral("[OPENCSV] %1\r\n  [SR_SET3]  \r\n[SAVECSV] %2").arg(path, out));
    int finished = 0;
    QObject::connect(tool, &AutomatorTool::runFinished, [&] { ++finished; });
    tool->window()->runButton()->click();
    // The click returns while the script is still going, which is why the end has to be awaited
    // through the signal.
    EXPECT_FALSE(tool->window()->runButton()->isEnabled());
    tool->run(); // a second click while running starts nothing
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished > 0; }, kEventWaitMs));
    // Gives a second run, had the call above started one, time to end and raise the count to 2.
    QTest::qWait(50);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(tool->window()->runButton()->isEnabled());
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The input had no quotes; the saved file has them around each cell, and the rule has turned
    // "красный" into "red".
    EXPECT_EQ(f.readAll(), QByteArray("\"name\";\"colour\"\r\n\"mug\";\"red\"\r\n"));
    EXPECT_TRUE(w.notifier.messages.isEmpty()) << w.notifier.texts().join('\n').toStdString();

    auto& items = w.window.session().projectItems();
    EXPECT_TRUE(items.writeText().contains(QStringLiteral("<F14_SE1>[OPENCSV]")));
    // Reading the project item replaces the script in the window at once.
    ASSERT_TRUE(items.readText(settingsItemText("F14_SE1", "[SR_SET1]")));
    EXPECT_EQ(tool->window()->script(), QStringLiteral("[SR_SET1]"));
}

namespace {

// The automator on the real main window with the script "[OPENCSV] big.csv", "[SR_SET1]", "[SAVECSV]
// big.csv" over a product file long enough for its load and the rule set ("красный|red" on column 2) to
// show their progress many times.
struct StoppedScript {
    // Data rows only: with the header in row 1 the last grid row is kRows + 1, 40001.
    static constexpr int kRows = 40000;
    // Must stay ahead of tool and path, whose initialisers use it; members are set up in the order
    // of their declaration.
    ShownMainWindow w;
    AutomatorTool* tool = new AutomatorTool(w.window);
    QString path = w.dir.filePath(QStringLiteral("big.csv"));
    QByteArray bytes;

    StoppedScript() {
        // About 20 MB: the loader reads 4 MB at a time and its gauge moves after each piece.
        const QByteArray text(500, 'x');
        bytes = "name;colour;text\r\n";
        for (int i = 0; i < kRows; ++i)
            bytes += "item" + QByteArray::number(i) + ";красный;" + text + "\r\n";
        QFile f(path);
        // A constructor cannot hold ASSERT_TRUE, which returns from the function on failure, so
        // EXPECT_TRUE is used here.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The file object goes out of scope with the constructor, which closes the file before
        // run() can start the load.
        f.write(bytes);
        tools::SearchReplaceSettings sr = w.tool->settings();
        sr.sets[0].rules = QStringLiteral("красный|red");
        sr.sets[0].listText = QStringLiteral("2");
        w.tool->setSettings(sr);
        tool->showWindow();
        // The script saves to the file it loaded, so a save that should not have happened shows up
        // as changed bytes in fileNow().
        tool->setScript(QStringLiteral("[OPENCSV] %1\r\n[SR_SET1]\r\n[SAVECSV] %1").arg(path));
    }
    // Presses "Выполнить" and waits for the run to end.
    void run() {
        bool finished = false;
        // Connected before the click so that the end of the run cannot be missed.
        QObject::connect(tool, &AutomatorTool::runFinished, [&] { finished = true; });
        tool->window()->runButton()->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, kEventWaitMs));
    }
    QByteArray fileNow() const {
        QFile f(path);
        // A marker instead of empty bytes, so that a failure tells a file that cannot be opened
        // from one that was emptied.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};

} // namespace

// Esc on the progress window halfway through the load: the script ends there with one message, the rule
// set never runs on the part, and the file is not written.
TEST(AutomatorWindow, EscOnTheLoadEndsTheScriptAndTheFileStaysAsItWas) {
    StoppedScript s;
    app::ui::ProgressWindow& progress = s.w.window.progressWindow();
    auto* gauge = progress.findChild<QProgressBar*>();
    ASSERT_NE(gauge, nullptr);
    bool escaped = false;
    QObject::connect(gauge, &QProgressBar::valueChanged, [&](int value) {
        // A 4 MB piece is about a fifth of the file, so the gauge may jump over 50; the first
        // value at or above it counts. The flag keeps it to one key press.
        if (!escaped && value >= 50) {
            escaped = true;
            // Sent from inside the gauge's signal, so the key arrives while the load is still at
            // work.
            QTest::keyClick(&progress, Qt::Key_Escape);
        }
    });
    s.run();
    // Without this a load that never passed the halfway mark would let the script finish, and the
    // checks below would fail for a misleading reason.
    ASSERT_TRUE(escaped);
    EXPECT_EQ(s.fileNow(), s.bytes);
    const app::Sheet& part = *s.w.ws().activeSheet();
    // The sheet remembers which file it holds only a part of.
    EXPECT_EQ(part.partOfFile(), s.path);
    // The first data row is loaded but not replaced, which shows that the rule set did not run on
    // the part.
    EXPECT_EQ(part.grid().cellAtColRow(2, 2), QStringLiteral("красный"));
    ASSERT_EQ(s.w.notifier.messages.size(), 1) << s.w.notifier.texts().join('\n').toStdString();
    const QString text = s.w.notifier.messages.first().text;
    // The number of rows read depends on where the stop falls, so the message is checked up to
    // that number and again from its end.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Сценарий автоматора прерван на строке 1 «[OPENCSV] ") +
                                s.path + QStringLiteral("»: действие остановлено.\r\nЗагрузка файла ") +
                                s.path + QStringLiteral(" остановлена.\r\nПрочитано строк: ")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\nДо неё не выполнено ни одной строки.\r\nСледующие строки "
                                             "сценария не выполнялись.")))
        << text.toStdString();
    EXPECT_TRUE(s.tool->window()->runButton()->isEnabled());
}

// "Остановить" in the search-replace window a third of the way through the set: the half-processed table
// is not saved over the file.
TEST(AutomatorWindow, StoppingTheRuleSetEndsTheScriptAndTheFileStaysAsItWas) {
    StoppedScript s;
    s.w.tool->showWindow();
    SearchReplaceWindow* search = s.w.tool->window();
    search->close();
    bool stopped = false;
    QObject::connect(search->gauge(), &QProgressBar::valueChanged, [&](int value) {
        // The value is read as a percentage only while the gauge's range ends at 100. Stopping at
        // about 30 leaves rows on both sides of the stop for the checks below.
        if (!stopped && search->gauge()->maximum() == 100 && value >= 30) {
            stopped = true;
            QTest::mouseClick(search->stopButton(), Qt::LeftButton);
        }
    });
    s.run();
    ASSERT_TRUE(stopped);
    EXPECT_EQ(s.fileNow(), s.bytes);
    const app::Sheet& table = *s.w.ws().activeSheet();
    // The load itself was complete this time, so the sheet is not marked as part of a file.
    EXPECT_TRUE(table.partOfFile().isEmpty());
    // The first data row is replaced and the last one, 40001, is not: the stop fell inside the
    // set, neither before it nor after it.
    EXPECT_EQ(table.grid().cellAtColRow(2, 2), QStringLiteral("red"));
    EXPECT_EQ(table.grid().cellAtColRow(2, StoppedScript::kRows + 1), QStringLiteral("красный"));
    // The replacements made before the stop stay in the table as unsaved changes, while the file
    // keeps its old bytes.
    EXPECT_TRUE(table.modified());
    ASSERT_EQ(s.w.notifier.messages.size(), 1) << s.w.notifier.texts().join('\n').toStdString();
    const QString text = s.w.notifier.messages.first().text;
    // Where the set stopped varies from run to run, so the text is compared only up to that place.
    EXPECT_TRUE(
        text.startsWith(QStringLiteral("Сценарий автоматора прерван на строке 2 «[SR_SET1]»: действие "
                                       "остановлено.\r\nПоиск-замена остановлена: Остановлено на ")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\nДо неё выполнены строки: 1 «[OPENCSV] ") + s.path +
                              QStringLiteral("».\r\nСледующие строки сценария не выполнялись.")))
        << text.toStdString();
}
