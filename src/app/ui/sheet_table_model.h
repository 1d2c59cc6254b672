#pragma once

#include "app/grid_interaction.h"
#include "app/table_extent.h"

#include <QAbstractTableModel>

namespace gridora::app {
class Workspace;
}

namespace gridora::app::ui {

// The cells of one tab's grid for a table view. Model (0, 0) is grid cell (1, 1): the numbering row
// and column of the grid are the view's headers. Cells are read only when the view draws them, so a
// table of a million rows costs nothing more here than a small one.
//
// The model follows the workspace's edit frame: each edit's extent becomes the matching signals (changed
// cells, rows or columns inserted, removed or moved, a reset only for a whole new table), so the views
// keep their selection, current cell and scroll position. The row and column counts it reports are the
// ones it has announced, which is what a view may rely on between an edit's two signals.
class SheetTableModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    SheetTableModel(Workspace& workspace, int slot, QObject* parent = nullptr);

    int slot() const { return slot_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Selecting the last row or column adds one more (an edit of the table, without undo and not a
    // change to save); nothing grows while the tab is busy.
    GridGrowth growForSelectedCell(int col, int row);

private:
    void beforeEdit(const TableExtent& extent);
    void afterEdit(const TableExtent& extent);
    // Adds or drops rows and columns at the end until the announced counts are the table's.
    void followTableSize();
    // 0-based destination of a one-row or one-column move for beginMoveRows/Columns; -1 when the move
    // changes nothing.
    static int moveDestination(int from, int to, int count);

    Workspace& workspace_;
    int slot_;
    int rows_ = 0; // announced counts
    int cols_ = 0;
    // What beforeEdit began and afterEdit must end.
    enum class Announced {
        Nothing,
        Rows,
        Columns,
        RemovedRows,
        RemovedColumns,
        MovedRow,
        MovedColumn,
        Reset
    };
    Announced announced_ = Announced::Nothing;
};

} // namespace gridora::app::ui
