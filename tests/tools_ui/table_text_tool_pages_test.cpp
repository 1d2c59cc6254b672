// The cell text, column, generator and product text pages of the table tools window, installed as the
// program installs them, on the real main window.
#include "app/ui/grid_view.h"
#include "app/ui/sheet_page.h"
#include "project/program_session.h"
#include "project/settings_registry.h"
#include "shown_main_window.h"
#include "tools/ui/cell_text_pages.h"
#include "tools/ui/column_tool_pages.h"
#include "tools/ui/data_request_window.h"
#include "tools/ui/generator_pages.h"
#include "tools/ui/product_text_pages.h"
#include "tools/ui/table_tool_catalog.h"
#include "tools/ui/table_tools_tool.h"
#include "tools/ui/table_tools_window.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <Qsci/qsciscintilla.h>

using namespace gridora;
using namespace gridora::tools::ui;

namespace {

// Each test takes a user's path: a table goes into the active sheet of the real main window,
// open() shows a page by its id, the test fills the page's controls and clicks the run button the
// pages share, and the outcome is read from the grid, the notifier, the clipboard or the page. The
// member w must stay ahead of tools, because members are initialised in order and the tool is
// built on w.window. page() casts without a check, so the id and the page type have to match.
// Columns and rows count from 1, and row 1 holds the headers.
struct TextToolPagesTest : testing::Test {
    ShownMainWindow w;
    TableToolsTool* tools = [this] {
        auto* t = new TableToolsTool(w.window);
        installCellTextToolUnits(*t);
        installColumnToolUnits(*t);
        installGeneratorUnits(*t);
        installProductTextToolUnits(*t);
        return t;
    }();

    TableToolsWindow* open(TableToolId id) {
        tools->showPage(int(id));
        return tools->window();
    }
    template <class Page> Page* page(TableToolId id) {
        return static_cast<Page*>(tools->unit(int(id))->page());
    }
    QStringList column(int col, int last) { return columnTexts(w.grid(), col, last); }
    QStringList row(int r, int lastCol) {
        QStringList out;
        for (int c = 1; c <= lastCol; ++c)
            out.append(w.grid().cellAtColRow(c, r));
        return out;
    }
    int slot() { return w.ws().activeIndex(); }
};

TEST_F(TextToolPagesTest, EveryToolHasItsPageInTheCatalogOrder) {
    TableToolsWindow* window = open(TableToolId::AddText);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->pages()->count(), 22);
    const QList<QAction*> actions = tools->toolMenu()->actions();
    ASSERT_EQ(actions.size(), 22);
    for (int order = 1; order <= 22; ++order) {
        // Orders count from 1 and tabs from 0, so order 1 is tab 0. Catalogue and tabs must agree
        // on the sequence, not just on the number of tools.
        EXPECT_EQ(window->pages()->tabText(order - 1), tableToolKindOf(TableToolId(order)).caption);
        EXPECT_TRUE(tools->unit(order)) << order;
    }
    // Index 19 is order 20. The literal caption pins a catalogue entry from outside, since the
    // loop compares the tabs with the catalogue itself.
    EXPECT_EQ(actions[19]->text(), QStringLiteral("Характеристики из столбцов в HTML таблицу"));
}

TEST_F(TextToolPagesTest, AddTextRunsFromItsPageAndMarksTheTab) {
    w.load({{"h"}, {"a"}, {"", "x"}});
    // Clears the modified mark after loading, so that the mark found below can come from the run
    // alone.
    markUnmodified(w.ws(), slot());
    TableToolsWindow* window = open(TableToolId::AddText);
    auto* p = page<AddTextPage>(TableToolId::AddText);
    p->startEdit->setText(QStringLiteral("["));
    // {br} is written to the cell as a line break: "a" becomes "[a]" followed by \r\n.
    p->endEdit->setText(QStringLiteral("]{br}"));
    // Row 3 is empty in column 1. With this box checked it gets the added texts as well, which
    // gives "[]" and the line break.
    p->alsoEmptyBox->setChecked(true);
    window->runButton()->click();
    EXPECT_EQ(column(1, 3), (QStringList{"h", "[a]\r\n", "[]\r\n"}));
    EXPECT_TRUE(w.ws().activeSheet()->modified());
    EXPECT_TRUE(w.window.undoAction()->isEnabled());
}

// Typing into a cell and taking it back after a run leaves «Отменить» undoing the run.
TEST_F(TextToolPagesTest, TypingTakenBackAfterAddTextLeavesTheRunToUndo) {
    w.load({{"h"}, {"a"}, {"b"}});
    TableToolsWindow* window = open(TableToolId::AddText);
    page<AddTextPage>(TableToolId::AddText)->endEdit->setText(QStringLiteral("!"));
    window->runButton()->click();
    ASSERT_EQ(column(1, 3), (QStringList{"h", "a!", "b!"}));
    window->close();
    QsciScintilla* editor = w.window.activePage()->editor();
    // The arguments are column, then row: this is the "a!" cell in row 2.
    w.window.activePage()->view()->selectGridCell(1, 2);
    editor->setFocus();
    QTest::keyClicks(editor, QStringLiteral("abc"));
    // The typed letters land before the old text, so exactly three Backspaces below bring back
    // "a!".
    ASSERT_EQ(w.grid().cellAtColRow(1, 2), QStringLiteral("abca!"));
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(editor, Qt::Key_Backspace);
    // Leaves the edited cell before undoing, so the undo acts on the sheet and not on an edit
    // still in progress.
    w.window.activePage()->view()->selectGridCell(1, 3);
    ASSERT_TRUE(w.window.undoAction()->isEnabled());
    w.window.undoAction()->trigger();
    EXPECT_EQ(column(1, 3), (QStringList{"h", "a", "b"}));
    // A single undo took back both changed rows, and nothing is left after it: the typing that was
    // taken back added no step of its own.
    EXPECT_FALSE(w.window.undoAction()->isEnabled());
}

TEST_F(TextToolPagesTest, DataRequestsRunTheRealSplitAndJoinPages) {
    w.load({{"Size", "Next"}, {"S;M", "n1"}, {"L", "n2"}});
    tools->showWindow();
    w.window.activePage()->view()->selectGridCell(1, 2);
    tools->splitAction()->trigger();
    // The same window object serves the join request further down, so the pointer is kept and not
    // fetched again.
    DataRequestWindow* request = tools->dataRequestWindow();
    ASSERT_TRUE(request);
    request->separatorEdit()->setText(QStringLiteral(";"));
    request->runButton()->click();
    // The split inserts a column: the second part gets the header "Size 2" and "Next" moves from
    // column 2 to column 3.
    EXPECT_EQ(row(1, 3), (QStringList{"Size", "Size 2", "Next"}));
    EXPECT_EQ(row(2, 3), (QStringList{"S", "M", "n1"}));
    // The request works through the page's own controls, so its separator stays in the page after
    // the run.
    EXPECT_EQ(page<SplitColumnPage>(TableToolId::splitColumn)->separatorEdit->text(), QStringLiteral(";"));
    EXPECT_FALSE(tools->window()->isVisible());

    // The range is left column, top row, right column, bottom row: columns 1 and 2 in rows 1 and
    // 2.
    w.window.activePage()->view()->selectGridRange({1, 1, 2, 2});
    tools->joinAction()->trigger();
    request->separatorEdit()->setText(QStringLiteral("+"));
    request->runButton()->click();
    auto* join = page<JoinColumnsPage>(TableToolId::joinColumns);
    EXPECT_EQ(join->columnsEdit->text(), QStringLiteral("1,2"));
    EXPECT_TRUE(join->deleteBox->isChecked());
    // The joined column keeps the first header alone, not "Size+Size 2", and with column 2 deleted
    // "Next" is back in its old place.
    EXPECT_EQ(row(1, 2), (QStringList{"Size", "Next"}));
    EXPECT_EQ(row(2, 2), (QStringList{"S+M", "n1"}));
    // Row 3 lies outside the selected rows but is joined too. Its second part is empty, so "L"
    // gets no trailing "+".
    EXPECT_EQ(row(3, 2), (QStringList{"L", "n2"}));
}

TEST_F(TextToolPagesTest, ColumnNamesShowTheEndValueTheRunUsed) {
    w.load({{"A"}, {"a"}});
    TableToolsWindow* window = open(TableToolId::columnNames);
    auto* p = page<ColumnNamesPage>(TableToolId::columnNames);
    window->columnSpin()->setValue(2);
    p->firstSpin->setValue(3);
    // An end below the start: the run raises it from 1 to 3 and writes that back to the field. The
    // range 3 to 3 gives one name, so column 2 gets "3" and column 3 stays empty.
    p->lastSpin->setValue(1);
    window->runButton()->click();
    EXPECT_EQ(p->lastSpin->value(), 3);
    EXPECT_EQ(row(1, 3), (QStringList{"A", "3", ""}));
}

TEST_F(TextToolPagesTest, GroupLinksGoToTheClipboardAndLeaveTheTabAlone) {
    w.load({{"name", "url", "count"}, {"Shoes", "http://x", "13"}});
    markUnmodified(w.ws(), slot());
    // Empties the clipboard so that text left by an earlier test cannot satisfy the check.
    QGuiApplication::clipboard()->clear();
    TableToolsWindow* window = open(TableToolId::GroupGenerator);
    window->runButton()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("[GROUP]:Shoes\r\nhttp://x?page=1\r\nhttp://x?page=2"));
    EXPECT_EQ(w.notifier.texts(), QStringList{tools::kGroupLinksCopiedMessage});
    // The tool only reads the table, so it must neither mark the tab nor leave an undo step.
    EXPECT_FALSE(w.ws().activeSheet()->modified());
    EXPECT_FALSE(w.window.undoAction()->isEnabled());
}

TEST_F(TextToolPagesTest, DescriptionsListTheInvalidRowsAndTheLinksInsertOperators) {
    w.load({{"T", "A"}, {"", "x"}, {"", ""}, {"", "y"}});
    TableToolsWindow* window = open(TableToolId::Descriptions);
    auto* p = page<DescriptionsPage>(TableToolId::Descriptions);
    p->patternEdit->setPlainText(QStringLiteral("<"));
    // setPlainText leaves the cursor at the start. Without this move the operator would be
    // inserted before "<".
    p->patternEdit->moveCursor(QTextCursor::End);
    p->cellLink->linkActivated(QStringLiteral("#"));
    EXPECT_EQ(p->patternEdit->toPlainText(), QStringLiteral("<{CELL()}"));
    p->patternEdit->setPlainText(QStringLiteral("d:{CELL(2)}"));
    window->runButton()->click();
    // {CELL(2)} takes column 2 of the same row. Row 3 has nothing there, so its cell stays empty
    // and its row number goes to the invalid list.
    EXPECT_EQ(column(1, 4), (QStringList{"T", "d:x", "", "d:y"}));
    ASSERT_EQ(p->invalidList->count(), 1);
    EXPECT_EQ(p->invalidList->item(0)->text(), QStringLiteral("3"));
    EXPECT_EQ(p->invalidCount->text(), QStringLiteral("1"));
    // Choosing an entry of the list moves the grid to the row it names.
    p->invalidList->setCurrentRow(0);
    EXPECT_EQ(w.window.activePage()->view()->currentGridRow(), 3);
}

TEST_F(TextToolPagesTest, ColourPageStartsWithTheDefaultListAndExtracts) {
    w.load({{"title", "colour"}, {"Кресло синее синий", ""}});
    TableToolsWindow* window = open(TableToolId::ExtractColour);
    auto* p = page<ExtractColourPage>(TableToolId::ExtractColour);
    EXPECT_EQ(p->settings().phrases, tools::defaultColourPhrases());
    window->runButton()->click();
    // The title holds two forms of the colour, yet the cell gets one word.
    EXPECT_EQ(column(2, 2), (QStringList{"colour", "синий"}));
}

TEST_F(TextToolPagesTest, SettingsTravelThroughTheProjectItems) {
    auto& items = w.window.session().projectItems();
    // Taken before a page is opened, so it holds the defaults and shows that the items are
    // registered without the window.
    const QString before = items.writeText();
    for (const char* tag :
         {"F11_EDIT1", "F11_CHCK5", "F11_EDIT11", "F11_EDIT8", "F11_CHCK7", "F11_EDIT6", "F11_SPIN4",
          "F11_EDIT9", "F11_CB9", "F11_CB11", "F11_SE1", "F11_M4", "F11_SPIN16"})
        EXPECT_TRUE(before.contains(QString::fromLatin1(tag))) << tag;
    // Settings the project files do not keep.
    EXPECT_FALSE(before.contains(QStringLiteral("F11_SPIN18")));
    EXPECT_FALSE(before.contains(QStringLiteral("F11_M1")));

    open(TableToolId::AddText);
    page<AddTextPage>(TableToolId::AddText)->startEdit->setText(QStringLiteral("pre"));
    page<AddTextPage>(TableToolId::AddText)->randomBox->setChecked(true);
    page<DescriptionsPage>(TableToolId::Descriptions)->patternEdit->setPlainText(QStringLiteral("a\nb"));
    page<ExtractColourPage>(TableToolId::ExtractColour)->targetSpin->setValue(7);
    page<ColumnNamesPage>(TableToolId::columnNames)->stepSpin->setValue(-3);
    const QString written = items.writeText();
    // Going back to the defaults first proves that the values checked after the second read come
    // from the text and are not left over in the controls.
    ASSERT_TRUE(items.readText(before));
    EXPECT_EQ(page<AddTextPage>(TableToolId::AddText)->startEdit->text(), QString());
    EXPECT_EQ(page<ColumnNamesPage>(TableToolId::columnNames)->stepSpin->value(), 1);
    ASSERT_TRUE(items.readText(written));
    EXPECT_EQ(page<AddTextPage>(TableToolId::AddText)->startEdit->text(), QStringLiteral("pre"));
    EXPECT_TRUE(page<AddTextPage>(TableToolId::AddText)->randomBox->isChecked());
    // The editor holds a plain \n, while the settings give the break as \r\n.
    EXPECT_EQ(page<DescriptionsPage>(TableToolId::Descriptions)->settings().pattern,
              QStringLiteral("a\r\nb"));
    EXPECT_EQ(page<ExtractColourPage>(TableToolId::ExtractColour)->targetSpin->value(), 7);
    EXPECT_EQ(page<ColumnNamesPage>(TableToolId::columnNames)->stepSpin->value(), -3);
}

} // namespace
