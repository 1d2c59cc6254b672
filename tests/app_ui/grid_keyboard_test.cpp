// The grid's keyboard on a shown main window, on the offscreen platform: typing into the current cell,
// the command keys under the English and the Russian layout, scrolling with Ctrl and the jumps.
#include "app/ui/cell_editor.h"
#include "app/ui/grid_view.h"
#include "app/ui/main_window.h"
#include "app/ui/sheet_page.h"
#include "app/ui/table_commands_ui.h"
#include "app/workspace.h"
#include "shown_main_window.h"
#include "workspace_fixture.h"

#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

using namespace gridora::app;
using gridora::app::ui::MainWindow;

namespace {

struct KeyboardWindow : ShownMainWindow {
    QsciScintilla* editor() { return page()->editor(); }
    void focusCell(int col, int row) {
        view()->selectGridCell(col, row);
        view()->setFocus();
    }
    // A key as the platform reports it: Qt's key code, the text the layout gives, the modifiers.
    void press(int key, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::sendKeyEvent(QTest::Press, view(), Qt::Key(key), text, modifiers);
        QTest::sendKeyEvent(QTest::Release, view(), Qt::Key(key), text, modifiers);
    }
    void fillBlock(int cols, int rows) {
        putCells(ws(), slot(), [&](Grid& g) {
            g.resize(std::max(g.colCount(), cols + 5), std::max(g.rowCount(), rows + 5));
            for (int r = 1; r <= rows; ++r)
                for (int c = 1; c <= cols; ++c)
                    g.setCellAtColRow(c, r, QStringLiteral("%1:%2").arg(c).arg(r));
        });
    }
};

} // namespace

TEST(GridKeyboard, ATypedKeyGoesToTheEndOfTheCellAndTheEditorTakesOver) {
    KeyboardWindow w;
    putCells(w.ws(), w.slot(), [](Grid& g) { g.setCellAtColRow(2, 2, QStringLiteral("abc")); });
    w.focusCell(2, 2);
    w.press(Qt::Key_B, QStringLiteral("b"));
    EXPECT_EQ(w.grid().cellAtColRow(2, 2), QStringLiteral("abcb"));
    EXPECT_TRUE(w.ws().sheet(w.slot()).modified());
    int line = 0;
    int index = 0;
    w.editor()->getCursorPosition(&line, &index);
    EXPECT_EQ(index, 4);
    EXPECT_TRUE(w.editor()->hasFocus());
    // Typing goes on in the editor, and undo brings back the cell as it was before the first key.
    QTest::keyClicks(w.editor(), QStringLiteral("de"));
    EXPECT_EQ(w.grid().cellAtColRow(2, 2), QStringLiteral("abcbde"));
    ASSERT_TRUE(w.ws().restoreSnapshot(w.slot()));
    EXPECT_EQ(w.grid().cellAtColRow(2, 2), QStringLiteral("abc"));
}

TEST(GridKeyboard, BothLayoutsTypeTheirCharactersAndShiftAloneDecidesTheCase) {
    struct Case {
        int key;
        const char16_t* text;
        Qt::KeyboardModifiers modifiers;
        const char16_t* typed;
    };
    const Case cases[] = {
        {Qt::Key_NumberSign, u"#", Qt::ShiftModifier, u"#"}, // English, Shift+3
        {Qt::Key_3, u"№", Qt::ShiftModifier, u"№"},          // Russian, Shift+3
        {0x0421, u"с", Qt::NoModifier, u"с"},                // Russian С key
        {0x0416, u"Ж", Qt::NoModifier, u"ж"},                // Caps Lock on, no Shift
        {Qt::Key_A, u"A", Qt::NoModifier, u"a"},             // Caps Lock on, no Shift
        {Qt::Key_7, u"7", Qt::KeypadModifier, u"7"},         // keypad digit
        {Qt::Key_Space, u" ", Qt::NoModifier, u""},          // no typing key
        {Qt::Key_Plus, u"+", Qt::KeypadModifier, u""},       // keypad operator
        {Qt::Key_Period, u".", Qt::KeypadModifier, u""},     // keypad decimal point
    };
    for (const Case& c : cases) {
        KeyboardWindow w;
        putCells(w.ws(), w.slot(), [](Grid& g) { g.setCellAtColRow(1, 1, QStringLiteral("x")); });
        w.focusCell(1, 1);
        w.press(c.key, QString::fromUtf16(c.text), c.modifiers);
        EXPECT_EQ(w.grid().cellAtColRow(1, 1), QStringLiteral("x") + QString::fromUtf16(c.typed))
            << QString::fromUtf16(c.text).toStdString();
    }
}

TEST(GridKeyboard, CommandKeysWorkUnderTheRussianLayout) {
    KeyboardWindow w;
    w.fillBlock(3, 3);
    w.view()->selectGridRange({1, 1, 2, 1});
    w.view()->setFocus();
    // Ctrl+C on the key that types "с" under the Russian layout.
    w.press(0x0421, QStringLiteral("\x03"), Qt::ControlModifier);
    EXPECT_EQ(w.clipboard->text(), QStringLiteral("1:1[CSVCS]2:1"));
    EXPECT_EQ(w.grid().cellAtColRow(1, 1), QStringLiteral("1:1")); // nothing typed

    // Ctrl+V (the "м" key) pastes the block; Shift+Ctrl+V puts one value into every selected cell.
    w.focusCell(1, 3);
    w.press(0x041C, QStringLiteral("\x16"), Qt::ControlModifier);
    EXPECT_EQ(w.grid().cellAtColRow(1, 3), QStringLiteral("1:1"));
    EXPECT_EQ(w.grid().cellAtColRow(2, 3), QStringLiteral("2:1"));
    w.clipboard->setText(QStringLiteral("v"));
    w.view()->selectGridRange({2, 2, 3, 3});
    w.press(0x041C, QStringLiteral("\x16"), Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w.grid().cellAtColRow(2, 2), QStringLiteral("v"));
    EXPECT_EQ(w.grid().cellAtColRow(3, 3), QStringLiteral("v"));
    EXPECT_EQ(w.grid().cellAtColRow(1, 3), QStringLiteral("1:1"));

    // Ctrl+X (the "ч" key) cuts; Delete with Ctrl and Shift held still clears.
    w.view()->selectGridRange({1, 1, 1, 1});
    w.press(0x0427, QStringLiteral("\x18"), Qt::ControlModifier);
    EXPECT_EQ(w.clipboard->text(), QStringLiteral("1:1"));
    EXPECT_EQ(w.grid().cellAtColRow(1, 1), QString());
    w.view()->selectGridRange({1, 2, 1, 2});
    w.press(Qt::Key_Delete, QString(), Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w.grid().cellAtColRow(1, 2), QString());

    // Ctrl+A (the "ф" key) selects the table.
    w.focusCell(2, 2);
    w.press(0x0424, QStringLiteral("\x01"), Qt::ControlModifier);
    const GridSelection all = w.view()->gridSelection();
    EXPECT_EQ(all.left, 1);
    EXPECT_EQ(all.top, 1);
    EXPECT_EQ(all.right, 3);
    EXPECT_EQ(all.bottom, 3);
}

TEST(GridKeyboard, CtrlZUndoesTheLastChangeUnderBothLayoutsAsTheToolbarDoes) {
    struct Case {
        int key;
        const char16_t* text;
    };
    // The Z key as the English and the Russian ("я") layouts report it with Ctrl.
    for (const Case& c : {Case{Qt::Key_Z, u"\x1a"}, Case{0x042F, u"\x1a"}}) {
        KeyboardWindow w;
        w.fillBlock(2, 2);
        w.view()->selectGridRange({1, 1, 2, 1});
        w.view()->setFocus();
        w.press(Qt::Key_Delete, QString());
        ASSERT_EQ(w.grid().cellAtColRow(1, 1), QString());
        ASSERT_TRUE(w.window.undoAction()->isEnabled());

        // Ctrl+Shift+Z and Ctrl+Y would redo; there is no redo, so they change nothing.
        w.press(c.key, QString::fromUtf16(c.text), Qt::ControlModifier | Qt::ShiftModifier);
        w.press(c.key == Qt::Key_Z ? int(Qt::Key_Y) : 0x041D, QStringLiteral("\x19"), Qt::ControlModifier);
        EXPECT_EQ(w.grid().cellAtColRow(1, 1), QString());

        // A busy tab refuses Ctrl+Z as it refuses the toolbar's Undo.
        {
            BusyGuard run = w.ws().tryMarkBusy(w.slot());
            w.press(c.key, QString::fromUtf16(c.text), Qt::ControlModifier);
            EXPECT_EQ(w.grid().cellAtColRow(1, 1), QString());
            EXPECT_TRUE(w.ws().sheet(w.slot()).undoAvailable());
        }
        w.view()->setFocus();
        w.press(c.key, QString::fromUtf16(c.text), Qt::ControlModifier);
        EXPECT_EQ(w.grid().cellAtColRow(1, 1), QStringLiteral("1:1"));
        EXPECT_EQ(w.grid().cellAtColRow(2, 1), QStringLiteral("2:1"));
        EXPECT_FALSE(w.window.undoAction()->isEnabled()); // the toolbar follows, as after its own Undo
        // Nothing was typed into a cell by the key.
        EXPECT_EQ(w.grid().cellAtColRow(1, 2), QStringLiteral("1:2"));
    }
}

TEST(GridKeyboard, CtrlArrowsScrollWhileTheCurrentCellStays) {
    KeyboardWindow w;
    w.fillBlock(40, 200);
    w.focusCell(2, 2);
    w.press(Qt::Key_Down, QString(), Qt::ControlModifier);
    EXPECT_EQ(w.view()->gridViewport().topRow, 2);
    w.press(Qt::Key_Right, QString(), Qt::ControlModifier);
    w.press(Qt::Key_Right, QString(), Qt::ControlModifier);
    EXPECT_EQ(w.view()->gridViewport().leftCol, 3);
    w.press(Qt::Key_Left, QString(), Qt::ControlModifier);
    EXPECT_EQ(w.view()->gridViewport().leftCol, 2);
    EXPECT_EQ(w.view()->currentGridRow(), 2);
    EXPECT_EQ(w.view()->currentGridColumn(), 2);
    EXPECT_EQ(w.view()->gridSelection(), (GridSelection{2, 2, 2, 2}));

    w.press(Qt::Key_Down, QString(), Qt::ControlModifier | Qt::ShiftModifier);
    const GridViewport v = w.view()->gridViewport();
    EXPECT_GE(v.topRow + v.visibleRows, v.rowCount - 1);
    w.press(Qt::Key_Up, QString(), Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w.view()->gridViewport().topRow, 1);
    w.press(Qt::Key_Right, QString(), Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_GT(w.view()->gridViewport().leftCol, 30);
    w.press(Qt::Key_Left, QString(), Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w.view()->gridViewport().leftCol, 1);
    w.press(Qt::Key_Up, QString(), Qt::ControlModifier);
    EXPECT_EQ(w.view()->gridViewport().topRow, 1);
    EXPECT_EQ(w.view()->currentGridRow(), 2);

    // A plain arrow still moves the current cell.
    w.press(Qt::Key_Down, QString());
    EXPECT_EQ(w.view()->currentGridRow(), 3);
}

TEST(GridKeyboard, AltDownJumpsToTheNextFilledCell) {
    KeyboardWindow w;
    putCells(w.ws(), w.slot(), [](Grid& g) {
        g.setCellAtColRow(2, 1, QStringLiteral("name"));
        g.setCellAtColRow(2, 7, QStringLiteral("found"));
    });
    w.focusCell(2, 1);
    w.press(Qt::Key_Down, QString(), Qt::AltModifier);
    EXPECT_EQ(w.view()->currentGridRow(), 7);
    EXPECT_EQ(w.editor()->text(), QStringLiteral("found"));
    w.press(Qt::Key_Down, QString(), Qt::AltModifier); // nothing below: it stays
    EXPECT_EQ(w.view()->currentGridRow(), 7);
}
