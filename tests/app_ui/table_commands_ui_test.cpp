/*
 * Drives the table commands of a shown main window by keys, actions and mouse clicks, and checks
 * the cells, the selection, the clipboard and the recorded messages. Each test builds its own
 * window with the same small table of three columns and three rows and the focus in the grid.
 * Unlike that table, the application clipboard is shared by the tests, so one that reads it first
 * puts or copies something there. Answers to questions have to be queued in the notifier before
 * the command that asks is triggered.
 */
#include "app/ui/table_commands_ui.h"

#include "app/cell_clipboard.h"
#include "app/table_commands.h"
#include "app/ui/grid_view.h"
#include "app/ui/main_window.h"
#include "app/ui/sheet_page.h"
#include "app/ui/sort_panel.h"
#include "app/workspace.h"
#include "grid_fixture.h"
#include "scripted_notifier.h"
#include "test_time.h"
#include "workspace_fixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

using namespace gridora::app;
using gridora::app::ui::GridView;
using gridora::app::ui::MainWindow;
using gridora::app::ui::SortPanel;
using gridora::app::ui::TableCommandsUi;

namespace {

// The main window, shown and active, with a table in its tab and the focus in the grid.
struct CommandsWindow {
    // The window is given the directory's path and a pointer to the notifier, so both are declared
    // before it and outlive it.
    QTemporaryDir dir;
    ScriptedNotifier notifier;
    MainWindow window{dir.path(), &notifier};

    CommandsWindow() {
        window.show();
        // The first tab may appear only after show(). slot(), grid() and view() all work on the
        // active tab, so the table cannot be put in before this wait.
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.tabs()->count() > 0; }, kEventWaitMs));
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        // "9,5" has a decimal comma. As a number it comes before 10, as text after it, which lets
        // the sort test tell the two orders apart.
        putTable(ws(), slot(),
                 gridWithRows({{"Name", "Price", "Code"}, {"b", "10", "x"}, {"a", "9,5", "y"}}));
        view()->setFocus();
    }
    Workspace& ws() { return window.workspace(); }
    int slot() { return ws().activeIndex(); }
    const Grid& grid() { return ws().sheet(slot()).grid(); }
    TableCommandsUi& commands() { return window.tableCommands(); }
    GridView* view() { return window.activePage()->view(); }
    void select(int left, int top, int right, int bottom) {
        view()->selectGridRange({left, top, right, bottom});
    }
    // The key is sent straight to the grid view, whichever widget has the focus.
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(view(), Qt::Key(key), modifiers);
    }
    static QString clipboardText() { return QApplication::clipboard()->text(); }
};

} // namespace

TEST(TableCommandsUi, TheGridsKeysCopyCutPasteClearAndSelect) {
    CommandsWindow w;
    w.select(1, 2, 2, 3);
    w.key(Qt::Key_C, Qt::ControlModifier);
    // [CSVCS] stands between the cells of a row and [CSVLB] between rows; a block of two by two
    // has two of the first and one of the second.
    EXPECT_EQ(CommandsWindow::clipboardText(), QStringLiteral("b[CSVCS]10[CSVLB]a[CSVCS]9,5"));

    // One selected cell outside the data is enough as a target: the block spreads right and down
    // from it over columns 4 and 5 and rows 5 and 6.
    w.select(4, 5, 4, 5);
    w.key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w.grid().rowTexts(5), (QStringList{"", "", "", "b", "10"}));
    EXPECT_EQ(w.grid().rowTexts(6), (QStringList{"", "", "", "a", "9,5"}));
    EXPECT_TRUE(w.window.undoAction()->isEnabled());

    w.select(4, 5, 5, 6);
    w.key(Qt::Key_Delete, Qt::ShiftModifier); // with any modifier
    // rowTexts() leaves out the empty cells at the end of a row, so a fully cleared row gives an
    // empty list.
    EXPECT_TRUE(w.grid().rowTexts(5).isEmpty());
    EXPECT_TRUE(w.grid().rowTexts(6).isEmpty());

    // The clipboard now holds one plain text without cell markers, and it has to land in both
    // selected cells.
    QApplication::clipboard()->setText(QStringLiteral("same"));
    w.select(3, 2, 3, 3);
    w.key(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w.grid().cellAtColRow(3, 2), QStringLiteral("same"));
    EXPECT_EQ(w.grid().cellAtColRow(3, 3), QStringLiteral("same"));

    w.select(1, 3, 1, 3);
    w.key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(CommandsWindow::clipboardText(), QStringLiteral("a"));
    EXPECT_TRUE(w.grid().cellIsEmptyAtColRow(1, 3));

    w.key(Qt::Key_A, Qt::ControlModifier);
    // Rows 5 and 6 held text earlier but are cleared, so the selection ends at the last filled
    // column and row, 3 and 3, and the current cell goes to that corner.
    EXPECT_EQ(w.view()->gridSelection(), (GridSelection{1, 1, 3, 3}));
    EXPECT_EQ(w.view()->currentGridColumn(), 3);
    EXPECT_EQ(w.view()->currentGridRow(), 3);
}

TEST(TableCommandsUi, TheCellEditorKeepsItsOwnCopyKey) {
    CommandsWindow w;
    w.select(1, 2, 1, 2);
    QsciScintilla* editor = w.window.activePage()->editor();
    editor->setFocus();
    editor->selectAll();
    // A known text is put in first, so the check below cannot pass on something left over from
    // another test.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(CommandsWindow::clipboardText(), QStringLiteral("b")); // the editor's selection, no markers
    QTest::keyClick(editor, Qt::Key_Delete);
    EXPECT_TRUE(w.grid().cellIsEmptyAtColRow(1, 2));              // the editor deleted its text ...
    EXPECT_EQ(w.grid().cellAtColRow(2, 2), QStringLiteral("10")); // ... and cleared no other cell
}

TEST(TableCommandsUi, MenuAndToolbarCommandsChangeTheTableUndoably) {
    CommandsWindow w;
    w.select(2, 2, 2, 2);
    w.commands().insertColumnLeftAction()->trigger();
    EXPECT_EQ(w.grid().rowTexts(1), (QStringList{"Name", "", "Price", "Code"}));
    w.window.undoAction()->trigger();
    EXPECT_EQ(w.grid().rowTexts(1), (QStringList{"Name", "Price", "Code"}));

    // The undo has brought the table back and row 2 is current, so the new empty row is row 3 and
    // the old third row moves down.
    w.commands().insertRowBelowAction()->trigger();
    EXPECT_EQ(w.grid().rowCount(), 34);
    EXPECT_TRUE(w.grid().rowTexts(3).isEmpty());
    w.window.undoAction()->trigger();

    w.select(2, 2, 2, 2);
    w.commands().transposeAction()->trigger();
    // Row 2 now holds what was column 2 from top to bottom.
    EXPECT_EQ(w.grid().rowTexts(2), (QStringList{"Price", "10", "9,5"}));
    EXPECT_EQ(w.view()->gridSelection(), (GridSelection{2, 2, 2, 2})); // the selection stays

    w.select(1, 1, 1, 1);
    // This works on the transposed table, whose first row is Name, b, a; without its first column
    // b and a remain.
    w.commands().deleteColumnAction()->trigger();
    EXPECT_EQ(w.grid().rowTexts(1), (QStringList{"b", "a"}));
    EXPECT_TRUE(w.notifier.messages.isEmpty());
}

TEST(TableCommandsUi, TheContextMenuHoldsTheCommandsNotReachedOnlyByKeys) {
    CommandsWindow w;
    QStringList captions;
    for (QAction* a : w.view()->actions()) // the grid shows its actions as its context menu
        captions.append(a->text());
    EXPECT_TRUE(captions.contains(QStringLiteral("Копировать текст выделенных ячеек")));
    EXPECT_TRUE(captions.contains(QStringLiteral("Вставить таблицу, скопированную из Excel")));
    EXPECT_TRUE(
        captions.contains(QStringLiteral("Сортировка столбцов в алфавитном порядке (правее выбранного)")));
    EXPECT_FALSE(captions.contains(QStringLiteral("Копировать ячейки (Ctrl+C)")));
    // Inserting rows and columns is there too, beside their toolbar buttons.
    for (const char16_t* caption :
         {u"Вставить строку выше выбранной", u"Вставить строку ниже выбранной",
          u"Вставить столбец левее выбранного", u"Вставить столбец правее выбранного"})
        EXPECT_TRUE(captions.contains(QString::fromUtf16(caption)))
            << QString::fromUtf16(caption).toStdString();
    EXPECT_FALSE(captions.contains(QString())); // the keys are no menu items
    EXPECT_EQ(captions.first(), QStringLiteral("Копировать текст выделенных ячеек"));
    EXPECT_EQ(w.view()->contextMenuPolicy(), Qt::ActionsContextMenu);
}

TEST(TableCommandsUi, ChangingCommandsAreOffWhileTheTabIsBusy) {
    CommandsWindow w;
    {
        // The guard keeps the tab busy until the closing brace; the check after the block then
        // sees the commands come back by themselves.
        BusyGuard guard = w.ws().tryMarkBusy(w.slot());
        EXPECT_FALSE(w.commands().pasteCellsAction()->isEnabled());
        EXPECT_FALSE(w.commands().deleteRowAction()->isEnabled());
        EXPECT_TRUE(w.commands().copyCellsAction()->isEnabled());
        const quint64 revision = w.ws().revision(w.slot());
        w.select(1, 2, 1, 2);
        w.key(Qt::Key_Delete);
        w.key(Qt::Key_V, Qt::ControlModifier);
        // An unchanged revision shows that neither key edited the sheet, without comparing the
        // cells one by one.
        EXPECT_EQ(w.ws().revision(w.slot()), revision);
        w.key(Qt::Key_C, Qt::ControlModifier); // reading stays possible
        EXPECT_EQ(CommandsWindow::clipboardText(), QStringLiteral("b"));
    }
    EXPECT_TRUE(w.commands().pasteCellsAction()->isEnabled());
}

TEST(TableCommandsUi, RightClickOnTheSelectTableButtonTakesWholeRows) {
    CommandsWindow w;
    // widgetForAction() returns the button the toolbar made for the action, or null if the action
    // is not on that toolbar, so the pointer is checked before it is clicked.
    QWidget* button = w.commands().toolBar()->widgetForAction(w.commands().selectTableAction());
    ASSERT_NE(button, nullptr);
    w.select(2, 2, 2, 3);
    QTest::mouseClick(button, Qt::RightButton);
    // The selection covered column 2 of rows 2 and 3; the rows stay and the columns widen to the
    // table's full 1 to 3.
    EXPECT_EQ(w.view()->gridSelection(), (GridSelection{1, 2, 3, 3}));

    // With an empty table there are no rows to take, and the click must end in a message.
    putTable(w.ws(), w.slot(), Grid());
    QTest::mouseClick(button, Qt::RightButton);
    EXPECT_EQ(w.notifier.texts(), QStringList{kSelectRowsFirstMessage});
}

TEST(TableCommandsUi, SpreadsheetPasteFromTheMenuAsksFirst) {
    CommandsWindow w;
    QApplication::clipboard()->setText(QStringLiteral("x\t\"y\nz\"\n1\t2\n"));
    w.notifier.answerNext(MessageAnswer::Yes);
    w.commands().pasteFromSpreadsheetAction()->trigger();
    EXPECT_EQ(w.notifier.texts(), QStringList{kReplaceTableQuestion});
    // The line break inside the quotes belongs to the cell and is stored as CR LF; only the one
    // outside the quotes ends the row.
    EXPECT_EQ(w.grid().rowTexts(1), (QStringList{"x", "y\r\nz"}));
    EXPECT_EQ(w.grid().rowTexts(2), (QStringList{"1", "2"}));
    EXPECT_TRUE(w.window.undoAction()->isEnabled());

    w.commands().copyForSpreadsheetAction()->trigger();
    // Both cells of the row with the inner line break are expected in quotes and those of the
    // plain row without, each row ending in CR LF.
    EXPECT_EQ(CommandsWindow::clipboardText(), QStringLiteral("\"x\"\t\"y\r\nz\"\r\n1\t2\r\n"));
}

TEST(TableCommandsUi, TheSortPanelOpensBesideTheCellSortsAndSaysTheRange) {
    CommandsWindow w;
    SortPanel* panel = w.commands().sortPanel();
    ASSERT_FALSE(panel->isVisible());
    w.select(2, 1, 2, 1);
    panel->toggleAction()->trigger();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->columnField()->value(), 2);
    EXPECT_EQ(panel->startRowField()->value(), 2); // the header row starts the sort at row 2
    EXPECT_EQ(panel->rangeLabel()->text(), QStringLiteral("Диапазон номеров строк полученной выборки: N/A"));

    panel->modeButton(SortMode::Ascending)->setChecked(true);
    QTest::mouseClick(panel->sortButton(), Qt::LeftButton);
    // The header stays in row 1 because the sort starts at row 2, and 9,5 comes before 10, so the
    // values are compared as numbers.
    EXPECT_EQ(columnTexts(w.grid(), 2, 3), (QStringList{"Price", "9,5", "10"}));
    EXPECT_EQ(panel->rangeLabel()->text(), QStringLiteral("Диапазон номеров строк полученной выборки: 2-3"));
    EXPECT_TRUE(w.window.undoAction()->isEnabled());

    panel->modeButton(SortMode::Equals)->setChecked(true);
    panel->valueField()->setText(QStringLiteral("10"));
    QTest::mouseClick(panel->sortButton(), Qt::LeftButton);
    EXPECT_EQ(columnTexts(w.grid(), 2, 3), (QStringList{"Price", "10", "9,5"}));
    // The one row equal to 10 is brought to the top of the sorted part, so the range starts and
    // ends at row 2.
    EXPECT_EQ(panel->rangeLabel()->text(), QStringLiteral("Диапазон номеров строк полученной выборки: 2-2"));

    // Ctrl+Shift+click while it shows moves it to the clicked cell.
    emit w.window.sortPanelRequested(3, 3);
    EXPECT_EQ(panel->columnField()->value(), 3);
    EXPECT_EQ(panel->startRowField()->value(), 3);

    w.view()->setFocus();
    w.key(Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible());
    emit w.window.sortPanelRequested(1, 2); // opens it when hidden
    EXPECT_TRUE(panel->isVisible());
    QTest::keyClick(panel->valueField(), Qt::Key_Escape); // also from the panel's own fields
    EXPECT_FALSE(panel->isVisible());
    panel->toggleAction()->trigger();
    EXPECT_TRUE(panel->isVisible());
    panel->toggleAction()->trigger();
    EXPECT_FALSE(panel->isVisible());
}

TEST(TableCommandsUi, TheSortPanelsHelpButtonOpensItsPage) {
    CommandsWindow w;
    QList<QUrl> opened;
    // The opener is replaced so that no outside program starts. It returns true, as for a page
    // that was opened, and no message may follow.
    w.window.setUrlOpener([&](const QUrl& url) {
        opened.append(url);
        return true;
    });
    SortPanel* panel = w.commands().sortPanel();
    panel->toggle();
    QTest::mouseClick(panel->helpButton(), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.first().isLocalFile());
    EXPECT_TRUE(opened.first().toLocalFile().endsWith(QStringLiteral("sorting.html")));
    // Besides the name, the file itself has to be there, so the test also fails when the help page
    // is not put where the program looks for it.
    EXPECT_TRUE(QFile::exists(opened.first().toLocalFile()));
    EXPECT_TRUE(w.notifier.messages.isEmpty());
}
