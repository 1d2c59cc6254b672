/*
 * Joins one tab's grid with the text editor above it and keeps both in step with the table in the
 * workspace slot. Moving the current cell loads its text into the editor, typing goes back to the
 * cell through editTable(), and the model's signals bring other edits to the editor.
 * loadingEditor_ keeps a loaded text from being written back as typing, and editSnapshotTaken_
 * lets the typing in one loaded cell share one undo snapshot. Grid positions count data cells from
 * 1, with 0 for the numbering row and column, while model indexes count from 0: grid cell (3, 5)
 * is model row 4, column 2.
 */
#include "app/ui/sheet_page.h"

#include "app/column_view_commands.h"
#include "app/grid_interaction.h"
#include "app/grid_view_state.h"
#include "app/ui/cell_editor.h"
#include "app/ui/grid_view.h"
#include "app/ui/sheet_table_model.h"
#include "app/workspace.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>

namespace gridora::app::ui {

SheetPage::SheetPage(Workspace& workspace, int slot, GridViewState& state, QWidget* parent)
    : QWidget(parent), workspace_(workspace), slot_(slot), state_(state),
      model_(new SheetTableModel(workspace, slot, this)), editor_(createCellEditor(nullptr)),
      view_(new GridView(workspace, slot, state)), splitter_(new QSplitter(Qt::Vertical, this)) {
    // Sizes are given for 96 dpi and grow with the screen's: at 144 dpi the scale is 1.5 and a
    // column starts 225 pixels wide.
    const double scale = logicalDpiX() / 96.0;
    view_->setModel(model_);
    view_->horizontalHeader()->setDefaultSectionSize(int(150 * scale));
    view_->horizontalHeader()->setMinimumSectionSize(kCollapsedColumnWidth); // collapsed columns
    view_->verticalHeader()->setMinimumWidth(int(42 * scale));

    // The splitter becomes the parent of the editor and the view, which were both made without
    // one.
    splitter_->addWidget(editor_);
    splitter_->addWidget(view_);
    splitter_->setChildrenCollapsible(false);
    // The extra height of a taller window goes to the grid; the editor keeps the height the user
    // gave it.
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    splitter_->setSizes({int(37 * scale), 10000});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter_);

    // setModel() gives the view a new selection model, so this connection has to come after it.
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &SheetPage::onCurrentCellChanged);
    // A table replaced as a whole keeps the current cell where it was, as far as the new table reaches.
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        // Read before the reset, because the view loses its current index with it. The point holds
        // the column as x and the row as y, both from 0.
        const QModelIndex current = view_->currentIndex();
        keptCurrent_ = current.isValid() ? QPoint(current.column(), current.row()) : QPoint(0, 0);
    });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        // With row 9 kept and a new table of 5 model rows the current row becomes 4. An empty
        // table gives -1, and then no cell is made current and the editor is emptied.
        const int row = std::min(keptCurrent_.y(), model_->rowCount() - 1);
        const int col = std::min(keptCurrent_.x(), model_->columnCount() - 1);
        if (row >= 0 && col >= 0)
            view_->setCurrentIndex(model_->index(row, col));
        loadeditcelltext();
    });
    // An edit of the table reaches the editor when it changed the current cell's text.
    const auto followEdit = [this] { refreshEditorText(); };
    connect(model_, &QAbstractItemModel::dataChanged, this, followEdit);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, followEdit);
    connect(model_, &QAbstractItemModel::rowsMoved, this, followEdit);
    connect(model_, &QAbstractItemModel::rowsInserted, this, followEdit);
    connect(model_, &QAbstractItemModel::columnsRemoved, this, followEdit);
    connect(model_, &QAbstractItemModel::columnsMoved, this, followEdit);
    connect(model_, &QAbstractItemModel::columnsInserted, this, followEdit);
    // While a long operation holds the tab, the editor shows the cell but takes no typing.
    connect(&workspace_, &Workspace::busyChanged, this, [this](int s, bool busy) {
        // The signal reports every tab's slot; this page follows only its own.
        if (s == slot_)
            setCellEditorReadOnly(editor_, busy);
    });
    connect(editor_, &QsciScintilla::textChanged, this, [this] { writeEditorTextToCell(); });
    // The page sees the keys of the editor and of the grid before they do; see eventFilter().
    editor_->installEventFilter(this);
    editor_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(editor_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu* menu = createEditorMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(editor_->mapToGlobal(at));
    });
    view_->installEventFilter(this);

    connect(view_, &GridView::rowNumberCtrlClicked, this, [this](int row) {
        SelectSGRow(row);
        ObtainCurrentRowAndColumnValues();
    });
    connect(view_, &GridView::columnNumberCtrlClicked, this, [this](int col) {
        SelectSGColumn(col, false);
        ObtainCurrentRowAndColumnValues();
    });
    connect(view_, &GridView::dataCellCtrlClicked, this, &SheetPage::onDataCellCtrlClicked);
    connect(view_, &GridView::sortPanelRequested, this,
            [this] { emit sortPanelRequested(view_->currentGridColumn(), view_->currentGridRow()); });
    connect(view_, &GridView::dataCellDoubleClicked, this, &SheetPage::onDataCellDoubleClicked);
    connect(view_, &GridView::rowDragged, this, &SheetPage::moveRowData);
    connect(view_, &GridView::columnDragged, this, &SheetPage::moveColumnData);

    // A fresh table starts on its first data cell, as a grid with a fixed numbering row and column does.
    view_->setCurrentIndex(model_->index(0, 0));
}

// Loads a text without treating it as typing: textChanged arrives while loadingEditor_ is set, and
// writeEditorTextToCell() then returns at once. Clearing editSnapshotTaken_ makes the next typed
// change take a new undo snapshot.
void SheetPage::setEditorText(const QString& text) {
    loadingEditor_ = true;
    setCellEditorText(editor_, text);
    loadingEditor_ = false;
    editSnapshotTaken_ = false;
}

// Shows the current cell's text, or an empty one when there is no current cell or the tab is gone.
// A disabled editor is switched on again as soon as there is a cell to edit.
void SheetPage::loadeditcelltext() {
    const QModelIndex current = view_->currentIndex();
    QString text;
    if (current.isValid() && workspace_.isAlive(slot_))
        text = workspace_.sheet(slot_).grid().cellAtColRow(current.column() + 1, current.row() + 1);
    setEditorText(text);
    if (current.isValid() && !editor_->isEnabled())
        editor_->setEnabled(true);
}

// Runs after each change of the table, also after those the editor's own typing causes. Unlike
// loadeditcelltext() it loads only a differing text, so typing keeps both its caret and its undo
// snapshot.
void SheetPage::refreshEditorText() {
    const QModelIndex current = view_->currentIndex();
    if (!current.isValid() || !workspace_.isAlive(slot_) || loadingEditor_)
        return;
    const QString text = workspace_.sheet(slot_).grid().cellAtColRow(current.column() + 1, current.row() + 1);
    // The editor's own typing is already the cell's text: leave its caret alone.
    if (editor_->isEnabled() && !cellEditorHolds(editor_, text))
        setEditorText(text);
}

// Empties the editor only: the cell keeps its text, as a disabled editor is never written back.
void SheetPage::disableeditcelltext() {
    editor_->setEnabled(false);
    setEditorText(QString());
}

// Switches the editor on even without a current cell, which loadeditcelltext() alone does not do.
void SheetPage::enableeditcelltext() {
    loadeditcelltext();
    editor_->setEnabled(true);
}

void SheetPage::ObtainCurrentRowAndColumnValues() {
    // The state holds one active cell for the whole window, so a page in the background must not
    // overwrite it.
    if (slot_ == workspace_.activeIndex())
        state_.setActiveCell(view_->currentGridColumn(), view_->currentGridRow());
}

void SheetPage::onCurrentCellChanged() {
    // Code that moves the selection for its own ends can switch this handler off through the
    // state; it then has to load the editor itself.
    if (!state_.selectCellHandlerEnabled() || !workspace_.isAlive(slot_))
        return;
    const int col = view_->currentGridColumn();
    const int row = view_->currentGridRow();
    ObtainCurrentRowAndColumnValues();
    loadeditcelltext();
    if (col >= 1 && row >= 1) {
        // Grows the model only after the editor has its text, and announces the cell last, when
        // page and state already agree on it.
        model_->growForSelectedCell(col, row);
        emit currentCellChanged(slot_, col, row);
    }
}

void SheetPage::writeEditorTextToCell() {
    // A preview holds only the start of a very long text; writing it back would cut the cell
    // short.
    if (loadingEditor_ || !editor_->isEnabled() || cellEditorShowsPreview(editor_) ||
        !workspace_.isAlive(slot_))
        return;
    // Within a keystroke only the fact of a change is noted. Typing x over a selected abc can pass
    // through an empty text first; the cell gets just the final x.
    if (inKeystroke_) {
        keystrokeChangedText_ = true; // written once the keystroke is done
        return;
    }
    const int col = view_->currentGridColumn();
    const int row = view_->currentGridRow();
    if (col < 1 || row < 1)
        return;
    const QString text = editor_->text();
    // A text equal to the cell's makes no edit and uses up no undo snapshot.
    if (workspace_.sheet(slot_).grid().cellAtColRow(col, row) == text)
        return;
    if (workspace_.isBusy(slot_)) {
        // Typing cannot reach a busy tab (the editor is read-only then); whatever did is taken back.
        setEditorText(workspace_.sheet(slot_).grid().cellAtColRow(col, row));
        return;
    }
    // The first keystroke in a freshly loaded cell takes the undo snapshot: Undo brings back the
    // table as it was before the cell was typed in.
    const SnapshotPolicy snapshot = editSnapshotTaken_ ? SnapshotPolicy::Keep : SnapshotPolicy::Take;
    // Typing abc takes the snapshot at a and keeps it for b and c. Loading a text into the editor
    // clears the flag, so the next cell starts with a snapshot of its own.
    editSnapshotTaken_ = true;
    workspace_.editTable(
        slot_, TableExtent::cell(col, row), [&](Grid& grid) { return grid.setCellAtColRow(col, row, text); },
        snapshot);
}

// Works only from column 2: the editor's text and the line its caret stands on go to the chooser,
// which may change columns 1 and 2 of the current row. When it chooses nothing, the editor stays
// as it is.
void SheetPage::MakeSelectSEString() {
    const int col = view_->currentGridColumn();
    const int row = view_->currentGridRow();
    if (col != 2 || row < 1 || cellEditorShowsPreview(editor_) || !workspace_.isAlive(slot_))
        return;
    if (workspace_.isBusy(slot_)) {
        emit refusedWhileBusy();
        return;
    }
    int line = 0;
    int index = 0;
    editor_->getCursorPosition(&line, &index);
    const QString editorText = editor_->text();
    std::optional<QString> chosen;
    workspace_.editTable(slot_, TableExtent::block(1, row, 2, row), [&](Grid& grid) {
        // The app:: prefix is needed: inside this class the plain name means the method itself.
        chosen = app::MakeSelectSEString(grid, col, row, editorText, line);
        return chosen.has_value();
    });
    // The edit is done by now, so the chosen text is only shown, not written a second time.
    if (chosen)
        setEditorText(*chosen);
}

void SheetPage::SelectSGRow(int row) {
    if (!workspace_.isAlive(slot_))
        return;
    // The selection may leave the current cell unchanged, and then onCurrentCellChanged() does not
    // run; the editor is therefore loaded here too.
    view_->selectGridRange(rowSelectionOfSGRow(workspace_.sheet(slot_).grid(), row));
    loadeditcelltext();
}

// Selects a row as SelectSGRow() does, then scrolls just far enough to show it and reports the
// active cell.
void SheetPage::SelectSGRow2(int row) {
    if (!workspace_.isAlive(slot_) || row < 1)
        return;
    SelectSGRow(row);
    const GridViewport v = view_->gridViewport();
    // The scroll bar counts from 0, grid rows from 1. With rows 1 to 10 in view, row 25 sets the
    // bar to 15 and rows 16 to 25 show. With row 8 on top, row 3 sets it to 2 and becomes the top
    // row. A row already in view moves nothing.
    if (row >= v.topRow + v.visibleRows)
        view_->verticalScrollBar()->setValue(row - v.visibleRows); // top row := row - visible + 1
    else if (row < v.topRow)
        view_->verticalScrollBar()->setValue(row - 1);
    ObtainCurrentRowAndColumnValues();
    loadeditcelltext();
}

void SheetPage::SelectSGColumn(int col, bool selectHeaderCell) {
    if (!workspace_.isAlive(slot_))
        return;
    view_->selectGridRange(columnSelectionOfSGColumn(workspace_.sheet(slot_).grid(), col, selectHeaderCell));
    loadeditcelltext();
}

// The caller has to see to the menu's deletion, as the context menu handler does with
// WA_DeleteOnClose. The signal goes out before the menu is returned, so directly connected slots
// can add entries before it opens.
QMenu* SheetPage::createEditorMenu() {
    QMenu* menu = editor_->createStandardContextMenu();
    if (!menu)
        menu = new QMenu;
    emit editorMenuRequested(menu);
    return menu;
}

void SheetPage::enterEditor() {
    if (view_->selectsSeveralCells()) {
        emit setTextRequested(slot_); // the window gives the editor the focus once it closes
        return;
    }
    // The caret goes to the end of the text, so typing continues it.
    editor_->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    editor_->setFocus();
}

void SheetPage::selectNextCellInColumn(bool filled) {
    if (!workspace_.isAlive(slot_))
        return;
    const int col = view_->currentGridColumn();
    const int row = nextCellInColumn(workspace_.sheet(slot_).grid(), col, view_->currentGridRow(), filled);
    // No such cell further on: the selection stays put.
    if (row < 1)
        return;
    view_->selectGridCell(col, row);
    // The model has no numbering row or column, hence one less in both directions.
    view_->scrollTo(model_->index(row - 1, col - 1));
    ObtainCurrentRowAndColumnValues();
    enableeditcelltext();
    view_->viewport()->update();
}

namespace {

// Tells which native code of a key event can be used on this platform. The answer is worked out at
// the first grid key, when the application already runs, and kept; platforms other than these two,
// such as Wayland, get None.
NativeKeys nativeKeysOfPlatform() {
    static const NativeKeys native = [] {
        const QString platform = QGuiApplication::platformName();
        if (platform == QStringLiteral("xcb"))
            return NativeKeys::XkbKeycode;
        if (platform == QStringLiteral("windows"))
            return NativeKeys::WindowsVirtualKey;
        return NativeKeys::None;
    }();
    return native;
}

} // namespace

// Handles both passes of a key. Qt first sends ShortcutOverride; accepting it keeps shortcuts away
// and makes Qt send the key again as KeyPress. The command runs only in that second pass,
// otherwise it would run twice. False leaves the event to the grid.
bool SheetPage::handleGridKey(QKeyEvent* key, bool shortcutOverride) {
    const Qt::KeyboardModifiers modifiers = key->modifiers();
    GridKeyPress press;
    press.virtualKey = physicalVirtualKey(key->key(), modifiers & Qt::KeypadModifier, key->nativeScanCode(),
                                          key->nativeVirtualKey(), nativeKeysOfPlatform());
    press.shift = modifiers & Qt::ShiftModifier;
    press.ctrl = modifiers & Qt::ControlModifier;
    press.alt = modifiers & Qt::AltModifier;
    const GridKeyCommand command = gridKeyCommand(press);
    if (command == GridKeyCommand::None)
        return false; // the grid's own keys: arrows, Page Up, Home, ...
    if (shortcutOverride) {
        // The grid takes its keys before any shortcut would, except Alt with a letter, which stays the
        // menus' (and types only when no menu takes it).
        if (command == GridKeyCommand::TypeCharacter && press.alt)
            return false;
        key->accept();
        return true;
    }
    // Only a typed character needs a text; the other commands get an empty one.
    runGridKey(command, command == GridKeyCommand::TypeCharacter
                            ? typedCharacter(press.virtualKey, press.shift, key->text())
                            : QString());
    return true;
}

void SheetPage::runGridKey(GridKeyCommand command, const QString& typed) {
    QScrollBar* columns = view_->horizontalScrollBar();
    QScrollBar* rows = view_->verticalScrollBar();
    using C = GridKeyCommand;
    switch (command) {
    case C::None:
        break;
    case C::NextFilledCell:
        selectNextCellInColumn(true);
        break;
    case C::TypeCharacter:
        typeIntoCurrentCell(typed);
        break;
    case C::EnterEditor:
        enterEditor();
        break;
    case C::ScrollRight:
        // Scrolling moves the view and not the current cell. The scroll bar limits the value
        // itself, so the first and last positions need no check.
        columns->setValue(columns->value() + 1);
        break;
    case C::ScrollLeft:
        columns->setValue(columns->value() - 1);
        break;
    case C::ScrollUp:
        rows->setValue(rows->value() - 1);
        break;
    case C::ScrollDown:
        rows->setValue(rows->value() + 1);
        break;
    case C::ShowLastColumns:
        columns->setValue(columns->maximum());
        break;
    case C::ShowFirstColumns:
        columns->setValue(0);
        break;
    case C::ShowFirstRows:
        rows->setValue(0);
        break;
    case C::ShowLastRows:
        rows->setValue(rows->maximum());
        break;
    case C::CopyCells:
    case C::PasteCells:
    case C::PasteValue:
    case C::CutCells:
    case C::ClearCells:
    case C::SelectTable:
    case C::UndoTableEdit:
        // The page does not carry out clipboard, clearing, select-all and undo keys itself; it
        // passes them on to whoever is connected.
        emit gridCommandKey(command);
        break;
    }
}

void SheetPage::typeIntoCurrentCell(const QString& character) {
    const int col = view_->currentGridColumn();
    const int row = view_->currentGridRow();
    if (character.isEmpty() || col < 1 || row < 1 || !workspace_.isAlive(slot_))
        return;
    if (workspace_.isBusy(slot_)) {
        emit refusedWhileBusy();
        return;
    }
    // A disabled editor is never written to the cell, so it is loaded and switched on before the
    // character is added.
    if (!editor_->isEnabled())
        loadeditcelltext();
    if (cellEditorShowsPreview(editor_)) {
        // The editor holds only the start of a very long text: the character goes to the cell itself.
        const QString text = workspace_.sheet(slot_).grid().cellAtColRow(col, row) + character;
        workspace_.editTable(slot_, TableExtent::cell(col, row),
                             [&](Grid& grid) { return grid.setCellAtColRow(col, row, text); });
        return;
    }
    // A cell holding 12 becomes 123 when 3 is typed: the character is added at the end and does
    // not replace the text. With the focus in the editor, the following keys go straight there.
    editor_->append(character); // an edit of the editor: the cell is written from it
    editor_->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    editor_->setFocus();
}

void SheetPage::onDataCellCtrlClicked(int, int row) {
    if (!state_.drawSelectedRows()) {
        emit rowMarksPanelRequested();
        state_.setDrawSelectedRows(true);
    }
    // The table may have grown since the marks were made; they are stretched to its row count
    // before the row is toggled.
    if (workspace_.isAlive(slot_))
        state_.rowMarks(slot_).extendTo(workspace_.sheet(slot_).grid().rowCount());
    state_.toggleRowMark(slot_, row);
}

void SheetPage::onDataCellDoubleClicked(int col, int) {
    // A column taker that returns true has used the double click, and the cell is not opened for
    // editing.
    if (columnTaker_ && columnTaker_(col))
        return;
    loadeditcelltext();
    editor_->setFocus();
}

void SheetPage::moveRowData(int from, int to) {
    if (from == to || !workspace_.isAlive(slot_))
        return;
    if (workspace_.isBusy(slot_)) {
        emit refusedWhileBusy();
        return;
    }
    // Read before the edit, because the model's signals during the move can change the view's
    // current cell.
    const int currentCol = view_->currentGridColumn();
    const int currentRow = view_->currentGridRow();
    workspace_.editTable(slot_, TableExtent::rowMoved(from, to), [&](Grid& grid) {
        grid.moveRow(from, to);
        return true;
    });
    // The current cell goes along with its row. If its row number stays the same, the editor is
    // just loaded again.
    const int followed = positionAfterMove(currentRow, from, to);
    if (followed != currentRow && currentCol >= 1)
        view_->selectGridCell(currentCol, followed);
    else
        loadeditcelltext();
    ObtainCurrentRowAndColumnValues();
}

// Does for columns what moveRowData() does for rows: here the current column follows the move and
// the row stays.
void SheetPage::moveColumnData(int from, int to) {
    if (from == to || !workspace_.isAlive(slot_))
        return;
    if (workspace_.isBusy(slot_)) {
        emit refusedWhileBusy();
        return;
    }
    const int currentCol = view_->currentGridColumn();
    const int currentRow = view_->currentGridRow();
    workspace_.editTable(slot_, TableExtent::columnMoved(from, to), [&](Grid& grid) {
        grid.moveColumn(from, to);
        return true;
    });
    const int followed = positionAfterMove(currentCol, from, to);
    if (followed != currentCol && currentRow >= 1)
        view_->selectGridCell(followed, currentRow);
    else
        loadeditcelltext();
    ObtainCurrentRowAndColumnValues();
}

// Returning true ends the event here; false lets the watched widget handle it. Keys of the grid go
// to handleGridKey(), keys of the editor are sorted out below.
bool SheetPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride))
        return handleGridKey(static_cast<QKeyEvent*>(event), event->type() == QEvent::ShortcutOverride);
    if (watched == editor_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool ctrl = key->modifiers() & Qt::ControlModifier;
        if (ctrl && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            view_->setFocus();
            return true;
        }
        if (key->key() == Qt::Key_F6) {
            MakeSelectSEString();
            return true;
        }
        if (ctrl && key->key() >= Qt::Key_1 && key->key() <= Qt::Key_9) {
            // Ctrl+1 asks for entry 0 and Ctrl+9 for entry 8.
            emit quickPasteRequested(key->key() - Qt::Key_1);
            return true;
        }
        if (!inKeystroke_) {
            // One keystroke can change the text twice (typing over a selection deletes, then inserts):
            // the editor handles the key here and the cell is written once, as one edit.
            inKeystroke_ = true;
            keystrokeChangedText_ = false;
            // The event comes through this filter a second time; with inKeystroke_ set it passes
            // on to the editor. The outer call then returns true, or the editor would handle the
            // same key twice.
            QCoreApplication::sendEvent(editor_, event);
            inKeystroke_ = false;
            // The flag is cleared as it is read, and inKeystroke_ is already off, so this call
            // really writes the cell.
            if (std::exchange(keystrokeChangedText_, false))
                writeEditorTextToCell();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace gridora::app::ui
