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
    if (at.isValid())
        emit dataChanged(at, at);
}

void SheetTableModel::rowsChanged(int from, int to) {
    const int cols = columnCount();
    if (cols > 0)
        emit dataChanged(index(std::min(from, to) - 1, 0), index(std::max(from, to) - 1, cols - 1));
}

void SheetTableModel::columnsChanged(int from, int to) {
    const int rows = rowCount();
    if (rows > 0)
        emit dataChanged(index(0, std::min(from, to) - 1), index(rows - 1, std::max(from, to) - 1));
}

GridGrowth SheetTableModel::growForSelectedCell(int col, int row) {
    if (!workspace_.isAlive(slot_))
        return {};
    Grid& grid = workspace_.sheet(slot_).grid;
    const GridGrowth growth = gridGrowthForSelectedCell(grid, col, row);
    if (growth.addedRow) {
        const int at = rowCount();
        beginInsertRows(QModelIndex(), at, at);
        grid.setRowCount(grid.rowCount() + 1);
        endInsertRows();
    }
    if (growth.addedColumn) {
        const int at = columnCount();
        beginInsertColumns(QModelIndex(), at, at);
        grid.setColCount(grid.colCount() + 1);
        endInsertColumns();
    }
    return growth;
}

} // namespace gridora::app::ui
