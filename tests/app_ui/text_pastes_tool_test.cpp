// Quick pastes, smart copy and set text on a shown main window, on the offscreen platform.
#include "app/text_pastes.h"
#include "app/ui/grid_view.h"
#include "app/ui/main_window.h"
#include "app/ui/sheet_page.h"
#include "app/ui/table_commands_ui.h"
#include "app/ui/text_pastes_tool.h"
#include "app/ui/text_pastes_windows.h"
#include "app/workspace.h"
#include "project/program_session.h"
#include "shown_main_window.h"
#include "test_time.h"
#include "workspace_fixture.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

using namespace gridora::app;
using gridora::app::ui::MainWindow;
using gridora::app::ui::TextPastesTool;

namespace {

// The tool is created after the base has shown the window and waited for its first tab, so the
// page and its editor exist by then.
struct PastesWindow : ShownMainWindow {
    TextPastesTool* tool = new TextPastesTool(window);

    QsciScintilla* editor() { return page()->editor(); }
    // Each cell names its own place, "c3r2" for column 3 of row 2, so the expected texts below
    // show directly which cells were read or written.
    void fill(int rows, int cols) {
        putCells(ws(), slot(), [&](Grid& g) {
            for (int r = 1; r <= rows; ++r)
                for (int c = 1; c <= cols; ++c)
                    g.setCellAtColRow(c, r, QStringLiteral("c%1r%2").arg(c).arg(r));
        });
    }
    // Collects the captions from the first quick paste item to the end of the menu, without
    // separators. The flag stays set once "(Ctrl+1)" or the caption for no snippets is met, so the
    // editor's items before it are left out; if neither is there, the list is empty. The menu is
    // made anew for each call and belongs to the caller.
    QStringList menuCaptions() {
        std::unique_ptr<QMenu> menu(page()->createEditorMenu());
        QStringList captions;
        bool ours = false;
        for (QAction* a : menu->actions()) {
            ours = ours || a->text().startsWith(QStringLiteral("(Ctrl+1)")) ||
                   a->text() == ui::kNoQuickPastesCaption;
            if (ours && !a->isSeparator())
                captions.append(a->text());
        }
        return captions;
    }
};

} // namespace

TEST(TextPastesTool, QuickPasteWrapsTheEditorsSelectionAndWritesTheCell) {
    PastesWindow w;
    putCells(w.ws(), w.slot(), [](Grid& g) { g.setCellAtColRow(1, 1, QStringLiteral("a word here")); });
    w.view()->selectGridCell(1, 1);
    w.editor()->setFocus();
    w.editor()->setSelection(0, 2, 0, 6); // "word"
    // The first of the initial snippets is <b>[SELECTED]</b>: the selected word takes the
    // operator's place and the result replaces the selection.
    QTest::keyClick(w.editor(), Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(w.grid().cellAtColRow(1, 1), QStringLiteral("a <b>word</b> here"));
    EXPECT_TRUE(w.ws().sheet(w.slot()).modified());

    // The second snippet, from the menu, with nothing selected: inserted at the caret.
    w.editor()->setCursorPosition(0, 0);
    // The argument counts from 0, so 1 is the snippet that has Ctrl+2 on the keyboard.
    w.tool->PasteQuickPastes(1);
    EXPECT_TRUE(
        w.grid().cellAtColRow(1, 1).startsWith(QStringLiteral("<a href=\"\" rel=\"nofollow ugc\"></a>a ")));
    // A number without a snippet does nothing.
    const QString before = w.grid().cellAtColRow(1, 1);
    QTest::keyClick(w.editor(), Qt::Key_9, Qt::ControlModifier);
    EXPECT_EQ(w.grid().cellAtColRow(1, 1), before);
}

TEST(TextPastesTool, EditedSettingsCountOnlyTheirSnippetsAndApplyAtOnce) {
    PastesWindow w;
    w.view()->selectGridCell(2, 2);
    w.tool->showQuickPastesWindow();
    ui::QuickPastesWindow* settings = w.tool->quickPastesWindow();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->windowTitle(), QStringLiteral("Настройка быстрой вставки"));
    // Typed in the window: a blank first line, then a snippet of two lines.
    settings->editor()->setPlainText(QStringLiteral("   \none{br}two"));
    // The settings window stays open and nothing is confirmed in it; the text typed there has to
    // count already.
    w.editor()->setFocus();
    QTest::keyClick(w.editor(), Qt::Key_1, Qt::ControlModifier);
    // The line of blanks is no snippet, so Ctrl+1 reaches the second line, and {br} becomes a line
    // break in the cell.
    EXPECT_EQ(w.grid().cellAtColRow(2, 2), QStringLiteral("one\r\ntwo"));
    EXPECT_EQ(w.menuCaptions(), (QStringList{QStringLiteral("(Ctrl+1) one\r\ntwo"),
                                             QStringLiteral("Настроить быструю вставку")}));

    // The "[SELECTED]" button puts the operator at the window's caret.
    settings->editor()->moveCursor(QTextCursor::End);
    QTest::mouseClick(settings->selectedButton(), Qt::LeftButton);
    // The stored text keeps the blank line and {br} as typed; only the line ends differ, LF in the
    // window and CR LF here.
    EXPECT_EQ(w.tool->quickPastesText(), QStringLiteral("   \r\none{br}two[SELECTED]"));

    // Without any snippet the first item says what to do and is disabled.
    settings->editor()->setPlainText(QString());
    // The actions themselves are needed here, as menuCaptions() returns only texts. They belong to
    // the menu, which therefore has to live until the last check on them.
    std::unique_ptr<QMenu> menu(w.page()->createEditorMenu());
    const auto items = menu->actions();
    const auto none = std::find_if(items.begin(), items.end(),
                                   [](QAction* a) { return a->text() == ui::kNoQuickPastesCaption; });
    ASSERT_NE(none, items.end());
    EXPECT_FALSE((*none)->isEnabled());
    QTest::keyClick(settings, Qt::Key_Escape);
    EXPECT_FALSE(settings->isVisible());
}

TEST(TextPastesTool, TheMenuShowsTenSnippetsNineWithKeysAndLongOnesCut) {
    PastesWindow w;
    QStringList lines;
    for (int i = 1; i <= 12; ++i)
        lines.append(QStringLiteral("s%1").arg(i));
    lines[0] = QString(150, QLatin1Char('x'));
    w.tool->setQuickPastesText(lines.join(QStringLiteral("\r\n")));
    const QStringList captions = w.menuCaptions();
    // Ten snippets and the settings item make eleven; s11 and s12 are left out.
    ASSERT_EQ(captions.size(), 11);
    // The limit of 100 characters is for the snippet alone, and the key's prefix is added on top
    // of it.
    EXPECT_EQ(captions[0], QStringLiteral("(Ctrl+1) ") + QString(100, QLatin1Char('x')));
    EXPECT_EQ(captions[8], QStringLiteral("(Ctrl+9) s9"));
    EXPECT_EQ(captions[9], QStringLiteral("s10"));
    EXPECT_EQ(captions[10], QStringLiteral("Настроить быструю вставку"));
}

TEST(TextPastesTool, SmartCopyFillsTheTemplateForEverySelectedRow) {
    PastesWindow w;
    w.fill(5, 5);
    w.view()->selectGridRange({3, 2, 3, 4});
    w.tool->smartCopyAction()->trigger();
    // With the initial settings each selected row gives its cell from the selected column, and the
    // rows are joined by CR LF with none after the last.
    EXPECT_EQ(w.clipboard->text(), QStringLiteral("c3r2\r\nc3r3\r\nc3r4"));

    // A right click on the button shows the window; a double click on a cell adds its column.
    QWidget* button = w.window.tableCommands().toolBar()->widgetForAction(w.tool->smartCopyAction());
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::RightButton);
    ui::SmartCopyWindow* smart = w.tool->smartCopyWindow();
    ASSERT_NE(smart, nullptr);
    EXPECT_TRUE(smart->isVisible());
    // The link is activated by emitting the label's own signal, so no place inside the label has
    // to be found and clicked.
    emit smart->clearLink()->linkActivated(QStringLiteral("#"));
    EXPECT_EQ(smart->copyTemplate(), QString());
    // Model index (0, 1) is row 1, column 2. Only the column counts for the template, which gets
    // [CELL(2)].
    const QRect cell = w.view()->visualRect(w.view()->model()->index(0, 1));
    QTest::mouseDClick(w.view()->viewport(), Qt::LeftButton, {}, cell.center());
    smart->templateEdit()->insertPlainText(QStringLiteral(" "));
    emit smart->selectedLink()->linkActivated(QStringLiteral("#"));
    smart->separatorEdit()->setText(QStringLiteral(" | "));
    // Columns 4 and 5 of rows 2 and 3. [CELL(selected)] takes the left column only, so no text of
    // column 5 may appear, while [CELL(2)] reads column 2 although it is outside the selection.
    w.view()->selectGridRange({4, 2, 5, 3});
    w.tool->ToolButton58Click();
    EXPECT_EQ(w.clipboard->text(), QStringLiteral("c2r2 c4r2 | c2r3 c4r3"));

    // Right click again: the window closes; the settings are what the project files keep.
    QTest::mouseClick(button, Qt::RightButton);
    EXPECT_FALSE(smart->isVisible());
    const QString project = w.window.session().projectItems().writeText();
    EXPECT_TRUE(project.contains(QStringLiteral("[CELL(2)] [CELL(selected)]"))) << project.toStdString();
    EXPECT_TRUE(project.contains(QStringLiteral(" | ")));
}

TEST(TextPastesTool, EnterOnABlockSetsOneTextInEveryCellAsOneUndoableEdit) {
    PastesWindow w;
    w.fill(6, 5);
    w.view()->selectGridRange({2, 2, 4, 5}); // 3 x 4, current cell (4, 5)
    w.view()->setFocus();
    QTest::keyClick(w.view(), Qt::Key_Return);
    ui::SetTextWindow* setText = w.tool->setTextWindow();
    ASSERT_NE(setText, nullptr);
    ASSERT_TRUE(setText->isVisible());
    // The window starts with the current cell's text, the bottom right corner of the block, and
    // all of it selected, so typing replaces it.
    EXPECT_EQ(setText->text(), QStringLiteral("c4r5"));
    EXPECT_EQ(setText->editor()->textCursor().selectedText(), QStringLiteral("c4r5"));

    setText->editor()->setPlainText(QStringLiteral("new\ntext"));
    // Ctrl+Enter applies the text and closes the window; the LF typed there is written to the
    // cells as CR LF.
    QTest::keyClick(setText->editor(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(setText->isVisible());
    for (int r = 2; r <= 5; ++r)
        for (int c = 2; c <= 4; ++c)
            EXPECT_EQ(w.grid().cellAtColRow(c, r), QStringLiteral("new\r\ntext")) << c << "," << r;
    EXPECT_EQ(w.grid().cellAtColRow(5, 2), QStringLiteral("c5r2"));
    EXPECT_TRUE(w.ws().sheet(w.slot()).modified());
    // One step back restores the cells, so the twelve writes were kept as a single undoable edit.
    ASSERT_TRUE(w.ws().restoreSnapshot(w.slot()));
    EXPECT_EQ(w.grid().cellAtColRow(3, 3), QStringLiteral("c3r3"));

    // Esc closes without a change; Backspace opens it too.
    w.view()->setFocus();
    QTest::keyClick(w.view(), Qt::Key_Backspace);
    ASSERT_TRUE(setText->isVisible());
    // The wait lets the window become active again before it gets the next keys.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == setText; }, kEventWaitMs));
    setText->editor()->setPlainText(QStringLiteral("other"));
    QTest::keyClick(setText->editor(), Qt::Key_Escape);
    EXPECT_FALSE(setText->isVisible());
    EXPECT_EQ(w.grid().cellAtColRow(3, 3), QStringLiteral("c3r3"));
}

TEST(TextPastesTool, EnterOnOneCellMovesIntoTheEditorAtTheEnd) {
    PastesWindow w;
    w.fill(3, 3);
    w.view()->selectGridCell(2, 2);
    w.view()->setFocus();
    QTest::keyClick(w.view(), Qt::Key_Backspace);
    // The window is created only when first needed, so a null pointer proves that a single cell
    // did not open it.
    EXPECT_EQ(w.tool->setTextWindow(), nullptr);
    EXPECT_EQ(w.grid().cellAtColRow(2, 2), QStringLiteral("c2r2")); // nothing deleted
    // Both start at -1, which is no valid position, so the checks cannot pass on values that were
    // never filled in.
    int line = -1;
    int index = -1;
    w.editor()->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 0);
    // "c2r2" has four characters, so index 4 is just after the last one.
    EXPECT_EQ(index, 4);
    EXPECT_TRUE(w.editor()->hasFocus());
}

TEST(TextPastesTool, QuickPastesAreKeptInTheOptionsFile) {
    PastesWindow w;
    // The initial snippets are in the session's option items before anything was edited, whereas
    // the smart copy settings are read from its project items.
    const QString options = w.window.session().optionItems().writeText();
    EXPECT_TRUE(options.contains(QStringLiteral("<b>[SELECTED]</b>"))) << options.toStdString();
    w.tool->setQuickPastesText(QStringLiteral("only"));
    EXPECT_EQ(w.tool->quickPastes(), QStringList{QStringLiteral("only")});
}
