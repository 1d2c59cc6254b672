#include "app/ui/sheet_page.h"

#include "app/grid_interaction.h"
#include "app/grid_view_state.h"
#include "app/ui/cell_editor.h"
#include "app/ui/grid_view.h"
#include "app/ui/sheet_table_model.h"
#include "app/undo.h"
#include "app/workspace.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>

namespace gridora::app::ui {

SheetPage::SheetPage(Workspace& workspace, int slot, GridViewState& state, QWidget* parent)
    : QWidget(parent), workspace_(workspace), slot_(slot), state_(state),
      model_(new SheetTableModel(workspace, slot, this)), editor_(CreateCellEditor(nullptr)),
      view_(new GridView(workspace, slot, state)), splitter_(new QSplitter(Qt::Vertical, this)) {
    const double scale = logicalDpiX() / 96.0;
    view_->setModel(model_);
    view_->horizontalHeader()->setDefaultSectionSize(int(150 * scale));
    view_->verticalHeader()->setMinimumWidth(int(42 * scale));

    splitter_->addWidget(editor_);
    splitter_->addWidget(view_);
    splitter_->setChildrenCollapsible(false);
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    splitter_->setSizes({int(37 * scale), 10000});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter_);

    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &SheetPage::onCurrentCellChanged);
    // A table replaced as a whole keeps the current cell where it was, as far as the new table reaches.
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        const QModelIndex current = view_->currentIndex();
        keptCurrent_ = current.isValid() ? QPoint(current.column(), current.row()) : QPoint(0, 0);
    });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        const int row = std::min(keptCurrent_.y(), model_->rowCount() - 1);
        const int col = std::min(keptCurrent_.x(), model_->columnCount() - 1);
        if (row >= 0 && col >= 0)
            view_->setCurrentIndex(model_->index(row, col));
        loadeditcelltext();
    });
    connect(editor_, &QsciScintilla::textChanged, this, [this] { writeEditorTextToCell(); });
    editor_->installEventFilter(this);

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

void SheetPage::setEditorText(const QString& text) {
    loadingEditor_ = true;
    setCellEditorText(editor_, text);
    loadingEditor_ = false;
    editSnapshotTaken_ = false;
}

void SheetPage::loadeditcelltext() {
    const QModelIndex current = view_->currentIndex();
    QString text;
    if (current.isValid() && workspace_.isAlive(slot_))
        text = workspace_.sheet(slot_).grid.cellAtColRow(current.column() + 1, current.row() + 1);
    setEditorText(text);
    if (current.isValid() && !editor_->isEnabled())
        editor_->setEnabled(true);
}

void SheetPage::disableeditcelltext() {
    editor_->setEnabled(false);
    setEditorText(QString());
}

void SheetPage::enableeditcelltext() {
    loadeditcelltext();
    editor_->setEnabled(true);
}

void SheetPage::ObtainCurrentRowAndColumnValues() {
    if (slot_ == workspace_.activeIndex())
        state_.setActiveCell(view_->currentGridColumn(), view_->currentGridRow());
}

void SheetPage::onCurrentCellChanged() {
    if (!state_.selectCellHandlerEnabled() || !workspace_.isAlive(slot_))
        return;
    const int col = view_->currentGridColumn();
    const int row = view_->currentGridRow();
    ObtainCurrentRowAndColumnValues();
    loadeditcelltext();
    if (col >= 1 && row >= 1) {
        model_->growForSelectedCell(col, row);
        emit currentCellChanged(slot_, col, row);
    }
}

void SheetPage::writeEditorTextToCell() {
    if (loadingEditor_ || !editor_->isEnabled() || cellEditorShowsPreview(editor_) ||
        !workspace_.isAlive(slot_))
        return;
    const int col = view_->currentGridColumn();
    const int row = view_->currentGridRow();
    if (col < 1 || row < 1)
        return;
    const QString text = editor_->text();
    if (workspace_.sheet(slot_).grid.cellAtColRow(col, row) == text)
        return;
    // The first keystroke in a freshly loaded cell takes the undo snapshot: Undo brings back the
    // table as it was before the cell was typed in.
    if (!editSnapshotTaken_) {
        MakeSGSnapShot(workspace_, slot_);
        editSnapshotTaken_ = true;
    }
    workspace_.sheet(slot_).grid.setCellAtColRow(col, row, text);
    // One keystroke can reach here twice (typing over a selection deletes, then inserts): the cell is
    // written at once, and the view hears of it once, when the keystroke is done.
    if (changedCell_ != QPoint(col, row)) {
        announceChangedCell();
        changedCell_ = QPoint(col, row);
        QMetaObject::invokeMethod(this, &SheetPage::announceChangedCell, Qt::QueuedConnection);
    }
    workspace_.markModified(slot_);
}

void SheetPage::announceChangedCell() {
    if (changedCell_.x() < 1)
        return;
    model_->cellChanged(changedCell_.x(), changedCell_.y());
    changedCell_ = QPoint(-1, -1);
}

void SheetPage::MakeSelectSEString() {
    const int col = view_->currentGridColumn();
    const int row = view_->currentGridRow();
    if (col != 2 || row < 1 || cellEditorShowsPreview(editor_) || !workspace_.isAlive(slot_))
        return;
    int line = 0;
    int index = 0;
    editor_->getCursorPosition(&line, &index);
    MakeSGSnapShot(workspace_, slot_);
    Grid& grid = workspace_.sheet(slot_).grid;
    const std::optional<QString> chosen = app::MakeSelectSEString(grid, col, row, editor_->text(), line);
    if (!chosen)
        return;
    model_->cellChanged(1, row);
    model_->cellChanged(2, row);
    setEditorText(*chosen);
    workspace_.markModified(slot_);
}

void SheetPage::SelectSGRow(int row) {
    if (!workspace_.isAlive(slot_))
        return;
    view_->selectGridRange(RowSelectionOfSGRow(workspace_.sheet(slot_).grid, row));
    loadeditcelltext();
}

void SheetPage::SelectSGRow2(int row) {
    if (!workspace_.isAlive(slot_) || row < 1)
        return;
    SelectSGRow(row);
    const GridViewport v = view_->gridViewport();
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
    view_->selectGridRange(ColumnSelectionOfSGColumn(workspace_.sheet(slot_).grid, col, selectHeaderCell));
    loadeditcelltext();
}

void SheetPage::onDataCellCtrlClicked(int, int row) {
    if (!state_.drawSelectedRows()) {
        emit rowMarksPanelRequested();
        state_.setDrawSelectedRows(true);
    }
    if (workspace_.isAlive(slot_))
        state_.rowMarks(slot_).extendTo(workspace_.sheet(slot_).grid.rowCount());
    state_.toggleRowMark(slot_, row);
}

void SheetPage::onDataCellDoubleClicked(int col, int) {
    if (columnTaker_ && columnTaker_(col))
        return;
    loadeditcelltext();
    editor_->setFocus();
}

void SheetPage::moveRowData(int from, int to) {
    if (from == to || !workspace_.isAlive(slot_))
        return;
    const int currentCol = view_->currentGridColumn();
    const int currentRow = view_->currentGridRow();
    MakeSGSnapShot(workspace_, slot_);
    workspace_.sheet(slot_).grid.moveRow(from, to);
    model_->rowsChanged(from, to);
    workspace_.markModified(slot_);
    const int followed = PositionAfterMove(currentRow, from, to);
    if (followed != currentRow && currentCol >= 1)
        view_->selectGridCell(currentCol, followed);
    else
        loadeditcelltext();
    ObtainCurrentRowAndColumnValues();
}

void SheetPage::moveColumnData(int from, int to) {
    if (from == to || !workspace_.isAlive(slot_))
        return;
    const int currentCol = view_->currentGridColumn();
    const int currentRow = view_->currentGridRow();
    MakeSGSnapShot(workspace_, slot_);
    workspace_.sheet(slot_).grid.moveColumn(from, to);
    model_->columnsChanged(from, to);
    workspace_.markModified(slot_);
    const int followed = PositionAfterMove(currentCol, from, to);
    if (followed != currentCol && currentRow >= 1)
        view_->selectGridCell(followed, currentRow);
    else
        loadeditcelltext();
    ObtainCurrentRowAndColumnValues();
}

bool SheetPage::eventFilter(QObject* watched, QEvent* event) {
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
            emit quickPasteRequested(key->key() - Qt::Key_1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace gridora::app::ui
