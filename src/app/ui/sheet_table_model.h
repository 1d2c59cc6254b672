#pragma once

#include "app/grid_interaction.h"

#include <QAbstractTableModel>

namespace gridora::app {
class Workspace;
}

namespace gridora::app::ui {

// The cells of one tab's grid for a table view. Model (0, 0) is grid cell (1, 1): the numbering row
// and column of the grid are the view's headers. Cells are read only when the view draws them, so a
// table of a million rows costs nothing more here than a small one.
class SheetTableModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    SheetTableModel(Workspace& workspace, int slot, QObject* parent = nullptr);

    int slot() const { return slot_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // A single cell changed through the model's owner (the cell editor).
    void cellChanged(int col, int row);
    // Rows or columns from..to (grid numbers, either order) changed their texts, as after a drag.
    void rowsChanged(int from, int to);
    void columnsChanged(int from, int to);
    // Selecting the last row or column adds one more; the view is told of the new row or column.
    GridGrowth growForSelectedCell(int col, int row);

private:
    Workspace& workspace_;
    int slot_;
};

} // namespace gridora::app::ui
