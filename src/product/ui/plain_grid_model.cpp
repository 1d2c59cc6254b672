/*
 * Serves a held grid to a table view shifted by one, so model row 4 reads grid row 5 and both
 * sizes come out one smaller.
 */
#include "product/ui/plain_grid_model.h"

namespace gridora::product::ui {

void PlainGridModel::setGrid(app::Grid grid) {
    // The reset pair tells attached views to drop indexes and sizes taken from the old grid.
    beginResetModel();
    grid_ = std::move(grid);
    endResetModel();
}

int PlainGridModel::rowCount(const QModelIndex& parent) const {
    // An empty grid gives 0, not -1.
    return parent.isValid() ? 0 : std::max(0, grid_.rowCount() - 1);
}

int PlainGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : std::max(0, grid_.colCount() - 1);
}

QVariant PlainGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    return grid_.cellAtColRow(index.column() + 1, index.row() + 1);
}

QVariant PlainGridModel::headerData(int section, Qt::Orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    return section + 1;
}

} // namespace gridora::product::ui
