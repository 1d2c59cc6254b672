#include "app/ui/sheet_table_model.h"

#include "app/workspace.h"

namespace gridora::app::ui {

SheetTableModel::SheetTableModel(Workspace& workspace, int slot, QObject* parent)
    : QAbstractTableModel(parent), workspace_(workspace), slot_(slot) {
    connect(&workspace_, &Workspace::tableAboutToChange, this, [this](int s) {
        if (s == slot_)
            beginResetModel();
    });
    connect(&workspace_, &Workspace::tableChanged, this, [this](int s) {
        if (s == slot_)
            endResetModel();
    });
}

int SheetTableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !workspace_.isAlive(slot_))
        return 0;
    return workspace_.sheet(slot_).grid.rowCount() - 1;
}

int SheetTableModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid() || !workspace_.isAlive(slot_))
        return 0;
    return workspace_.sheet(slot_).grid.colCount() - 1;
}

QVariant SheetTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !workspace_.isAlive(slot_))
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole)
        return {};
    const QString text = workspace_.sheet(slot_).grid.cellAtColRow(index.column() + 1, index.row() + 1);
    if (role == Qt::ToolTipRole)
        return text.isEmpty() ? QVariant() : QVariant(text.left(2000));
    return text;
}

QVariant SheetTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || !workspace_.isAlive(slot_))
        return QAbstractTableModel::headerData(section, orientation, role);
    const Grid& grid = workspace_.sheet(slot_).grid;
    return orientation == Qt::Horizontal ? grid.cellAtColRow(section + 1, 0)
                                         : grid.cellAtColRow(0, section + 1);
}

void SheetTableModel::cellChanged(int col, int row) {
    const QModelIndex at = index(row - 1, col - 1);
    emit dataChanged(at, at);
}

} // namespace gridora::app::ui
