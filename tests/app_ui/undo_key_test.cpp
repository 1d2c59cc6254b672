// Where Ctrl+Z goes, on the real main window: to the table's undo from the widgets of a tool window that edit
// no text of their own, to the widget itself where text is typed, and to the tab's own grid and cell editor.
#include "app/ui/cell_editor.h"
#include "app/ui/grid_view.h"
#include "shown_main_window.h"
#include "workspace_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWindow>
#include <Qsci/qsciscintilla.h>
#include <functional>

using namespace gridora;
using namespace gridora::app;
using namespace gridora::app::ui;

namespace {

struct UndoKeyWindow : ShownMainWindow {
    // R1C1 changed from "before" to "after" by an edit that can be undone.
    void changeTheTable() {
        putCells(ws(), slot(), [](Grid& g) { g.setCellAtColRow(1, 1, QStringLiteral("before")); });
        ws().editTable(slot(), TableExtent::cell(1, 1),
                       [](Grid& g) { return g.setCellAtColRow(1, 1, QStringLiteral("after")); });
        ASSERT_TRUE(sheet().undoAvailable());
    }
    QString firstCell() { return grid().cellAtColRow(1, 1); }
    // Ctrl+Z pressed with the focus in `widget`, its window active as after a click on it.
    void pressUndoKeyIn(QWidget* widget) {
        if (QApplication::activeWindow() != widget->window()) {
            widget->window()->windowHandle()->requestActivate();
            ASSERT_TRUE(QTest::qWaitFor([widget] { return QApplication::activeWindow() == widget->window(); },
                                        kEventWaitMs));
        }
        widget->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), widget);
        QTest::keyClick(widget, Qt::Key_Z, Qt::ControlModifier);
    }
};

template <class W> W* readOnly(W* widget) {
    widget->setReadOnly(true);
    return widget;
}

} // namespace

// Every kind of widget a tool window has: those where text is typed keep Ctrl+Z for their own typing, even
// with nothing typed (one press too many must not take back the table's last change, which has no redo);
// the others, and the read-only text fields, undo the table.
TEST(UndoKey, TextFieldsKeepCtrlZAndOtherWidgetsOfAToolWindowUndoTheTable) {
    UndoKeyWindow w;
    auto* tool = new QWidget(nullptr, Qt::Window);
    auto* layout = new QVBoxLayout(tool);
    auto* editableList = new QComboBox;
    editableList->setEditable(true);
    editableList->addItems({QStringLiteral("a"), QStringLiteral("b")});
    auto* fixedList = new QComboBox;
    fixedList->addItems({QStringLiteral("a"), QStringLiteral("b")});
    auto* scintilla = new QsciScintilla;
    auto* readOnlyScintilla = new QsciScintilla;
    readOnlyScintilla->setReadOnly(true);
    struct Case {
        const char* name;
        QWidget* widget;
        bool undoesTable;
    };
    const Case cases[] = {
        {"button", new QPushButton(QStringLiteral("Выполнить")), true},
        {"list", new QListWidget, true},
        {"drop-down list", fixedList, true},
        {"one-line field", new QLineEdit, false},
        {"read-only one-line field", readOnly(new QLineEdit), true},
        {"number field", new QSpinBox, false},
        {"read-only number field", readOnly(new QSpinBox), true},
        {"editable list", editableList, false},
        {"plain text editor", new QPlainTextEdit, false},
        {"read-only plain text", readOnly(new QPlainTextEdit), true},
        {"rich text editor", new QTextEdit, false},
        {"read-only rich text", readOnly(new QTextEdit), true},
        {"rule editor", scintilla, false},
        {"read-only text pane", readOnlyScintilla, true},
    };
    for (const Case& c : cases) {
        c.widget->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(c.widget);
    }
    auto* field = new QLineEdit(QStringLiteral("1"));
    layout->addWidget(field);
    w.window.adoptToolWindow(*tool);
    tool->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tool));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.changeTheTable();
        w.pressUndoKeyIn(c.widget);
        EXPECT_EQ(w.firstCell(), QLatin1String(c.undoesTable ? "before" : "after"));
        EXPECT_EQ(w.sheet().undoAvailable(), !c.undoesTable);
    }

    // Typing is undone in the field; the next press, with nothing left to undo there, still stays.
    w.changeTheTable();
    field->setFocus();
    field->end(false);
    QTest::keyClicks(field, QStringLiteral("23"));
    w.pressUndoKeyIn(field);
    EXPECT_EQ(field->text(), QStringLiteral("1"));
    w.pressUndoKeyIn(field);
    EXPECT_EQ(field->text(), QStringLiteral("1"));
    EXPECT_EQ(w.firstCell(), QStringLiteral("after"));
    delete tool;
}

// The tab's grid undoes the table with Ctrl+Z; its cell editor keeps the key for its own typing, also while
// it shows a huge cell's read-only preview, where there is nothing of its own to undo.
TEST(UndoKey, TheTabsCellEditorKeepsCtrlZEvenAsAReadOnlyPreviewAndTheGridUndoesTheTable) {
    UndoKeyWindow w;
    putCells(w.ws(), w.slot(), [](Grid& g) {
        g.setCellAtColRow(2, 2, QString(kCellEditorTextLimit + 1, u'я'));
        g.setCellAtColRow(2, 3, QStringLiteral("short"));
    });
    w.changeTheTable();
    QsciScintilla* editor = w.page()->editor();

    w.view()->selectGridCell(2, 2);
    ASSERT_TRUE(cellEditorShowsPreview(editor));
    ASSERT_TRUE(editor->isReadOnly());
    w.pressUndoKeyIn(editor);
    EXPECT_EQ(w.firstCell(), QStringLiteral("after"));

    w.view()->selectGridCell(2, 3);
    ASSERT_FALSE(editor->isReadOnly());
    w.pressUndoKeyIn(editor);
    EXPECT_EQ(w.firstCell(), QStringLiteral("after"));
    EXPECT_EQ(w.grid().cellAtColRow(2, 3), QStringLiteral("short"));
    EXPECT_TRUE(w.sheet().undoAvailable());

    w.pressUndoKeyIn(w.view());
    EXPECT_EQ(w.firstCell(), QStringLiteral("before"));
    EXPECT_FALSE(w.sheet().undoAvailable());
}

// Typing into a cell and taking the typing back is no change: the table's undo step stays the run's before
// it, and the cell editor's own history starts with each cell, so Ctrl+Z there never brings another cell's
// text into this one.
TEST(UndoKey, TypingTakenBackInTheCellEditorLeavesTheRunsUndoStep) {
    UndoKeyWindow w;
    putCells(w.ws(), w.slot(), [](Grid& g) {
        g.setCellAtColRow(1, 1, QStringLiteral("before"));
        g.setCellAtColRow(2, 3, QStringLiteral("short"));
        g.setCellAtColRow(2, 4, QStringLiteral("other"));
    });
    {
        BusyGuard run = w.ws().tryMarkBusy(w.slot());
        w.ws().takeSnapshot(w.slot());
        run.editTable(
            TableExtent::cell(1, 1), [](Grid& g) { return g.setCellAtColRow(1, 1, QStringLiteral("after")); },
            SnapshotPolicy::Keep);
    }
    ASSERT_TRUE(w.sheet().undoAvailable());
    QsciScintilla* editor = w.page()->editor();
    const bool modifiedByTheRun = w.sheet().modified();

    w.view()->selectGridCell(2, 3);
    editor->setFocus();
    QTest::keyClicks(editor, QStringLiteral("abc"));
    ASSERT_EQ(w.grid().cellAtColRow(2, 3), QStringLiteral("abcshort")); // typed at the caret
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(editor, Qt::Key_Backspace);
    ASSERT_EQ(w.grid().cellAtColRow(2, 3), QStringLiteral("short"));

    w.view()->selectGridCell(2, 4);
    w.pressUndoKeyIn(editor);
    w.pressUndoKeyIn(editor);
    EXPECT_EQ(editor->text(), QStringLiteral("other"));
    EXPECT_EQ(w.grid().cellAtColRow(2, 4), QStringLiteral("other"));
    EXPECT_EQ(w.sheet().modified(), modifiedByTheRun);

    w.pressUndoKeyIn(w.view());
    EXPECT_EQ(w.firstCell(), QStringLiteral("before"));
    EXPECT_EQ(w.grid().cellAtColRow(2, 3), QStringLiteral("short"));
}
