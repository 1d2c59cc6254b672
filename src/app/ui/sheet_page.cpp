#include "app/ui/sheet_page.h"

#include "app/ui/cell_editor.h"
#include "app/ui/sheet_table_model.h"
#include "app/workspace.h"

#include <QHeaderView>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>

namespace gridora::app::ui {

SheetPage::SheetPage(Workspace& workspace, int slot, QWidget* parent)
    : QWidget(parent), workspace_(workspace), slot_(slot), model_(new SheetTableModel(workspace, slot, this)),
      editor_(CreateCellEditor(nullptr)), view_(new QTableView),
      splitter_(new QSplitter(Qt::Vertical, this)) {
    const double scale = logicalDpiX() / 96.0;
    view_->setModel(model_);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSelectionMode(QAbstractItemView::ContiguousSelection);
    view_->setWordWrap(false);
    view_->horizontalHeader()->setDefaultSectionSize(int(150 * scale));
    view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view_->verticalHeader()->setMinimumWidth(int(42 * scale));
    view_->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);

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
            [this] { loadeditcelltext(); });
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
    // A fresh table starts on its first data cell, as a grid with a fixed numbering row and column does.
    view_->setCurrentIndex(model_->index(0, 0));
}

void SheetPage::loadeditcelltext() {
    loadingEditor_ = true;
    const QModelIndex current = view_->currentIndex();
    QString text;
    if (current.isValid() && workspace_.isAlive(slot_))
        text = workspace_.sheet(slot_).grid.cellAtColRow(current.column() + 1, current.row() + 1);
    editor_->setText(text);
    if (current.isValid() && !editor_->isEnabled())
        editor_->setEnabled(true);
    loadingEditor_ = false;
}

void SheetPage::disableeditcelltext() {
    editor_->setEnabled(false);
    loadingEditor_ = true;
    editor_->clear();
    loadingEditor_ = false;
}

void SheetPage::enableeditcelltext() {
    loadeditcelltext();
    editor_->setEnabled(true);
}

void SheetPage::writeEditorTextToCell() {
    if (loadingEditor_ || !editor_->isEnabled() || !workspace_.isAlive(slot_))
        return;
    const QModelIndex current = view_->currentIndex();
    if (!current.isValid())
        return;
    const int col = current.column() + 1;
    const int row = current.row() + 1;
    Grid& grid = workspace_.sheet(slot_).grid;
    const QString text = editor_->text();
    if (grid.cellAtColRow(col, row) == text)
        return;
    grid.setCellAtColRow(col, row, text);
    model_->cellChanged(col, row);
    workspace_.markModified(slot_);
}

} // namespace gridora::app::ui
