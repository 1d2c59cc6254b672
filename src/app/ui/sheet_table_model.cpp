/*
 * Presents one sheet's grid to table views and turns the workspace's edit notices into Qt's paired
 * begin and end signals. The notice before an edit begins a change and records its kind in
 * announced_; the notice after it takes that record back, refreshes rows_ and cols_ where needed
 * and ends the change. Cell and header text is read from the live grid on request, while sizes
 * come from the announced counts. Whatever size difference remains after an edit other than a
 * reset is settled at the end of the rows and columns.
 */
#include "app/ui/sheet_table_model.h"

#include "app/workspace.h"

namespace gridora::app::ui {

namespace {

// Grid row 0 holds the headers, so a grid with rowCount() 11 has 10 model rows. A slot that is not
// alive counts as 0, which lets followTableSize empty the model.
int gridRows(const Workspace& workspace, int slot) {
    return workspace.isAlive(slot) ? workspace.sheet(slot).grid().rowCount() - 1 : 0;
}

int gridCols(const Workspace& workspace, int slot) {
    return workspace.isAlive(slot) ? workspace.sheet(slot).grid().colCount() - 1 : 0;
}

} // namespace

SheetTableModel::SheetTableModel(Workspace& workspace, int slot, QObject* parent)
    : QAbstractTableModel(parent), workspace_(workspace), slot_(slot), rows_(gridRows(workspace, slot)),
      cols_(gridCols(workspace, slot)) {
    // The workspace announces edits for every slot, so each handler first filters on its own.
    // These two must stay a pair: the first may open a model change that only the second closes.
    connect(&workspace_, &Workspace::tableAboutToChange, this, [this](int s, const TableExtent& extent) {
        if (s == slot_)
            beforeEdit(extent);
    });
    connect(&workspace_, &Workspace::tableChanged, this, [this](int s, const TableExtent& extent) {
        if (s == slot_)
            afterEdit(extent);
    });
    connect(&workspace_, &Workspace::sheetClosed, this, [this](int s) {
        if (s == slot_)
            followTableSize();
    });
}

// A valid parent means a cell, and cells in a flat table have no children. The count is the
// announced one, which can differ from the grid's while an edit is under way.
int SheetTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int SheetTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : cols_;
}

QVariant SheetTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !workspace_.isAlive(slot_))
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole)
        return {};
    // A cell the table no longer has (between an edit and its announcement) reads as empty.
    const QString text = workspace_.sheet(slot_).grid().cellAtColRow(index.column() + 1, index.row() + 1);
    // Tooltips stop at 2000 characters so a huge cell cannot produce a huge popup, and an empty
    // cell returns an invalid variant so that no tooltip appears.
    if (role == Qt::ToolTipRole)
        return text.isEmpty() ? QVariant() : QVariant(text.left(2000));
    return text;
}

QVariant SheetTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || !workspace_.isAlive(slot_))
        return QAbstractTableModel::headerData(section, orientation, role);
    const Grid& grid = workspace_.sheet(slot_).grid();
    return orientation == Qt::Horizontal ? grid.cellAtColRow(section + 1, 0)
                                         : grid.cellAtColRow(0, section + 1);
}

// Takes 1-based positions and also gives -1 when either lies outside 1..count. Moving 2 to 5 gives
// 5, since the row must land after index 4; moving 5 to 2 gives 1.
int SheetTableModel::moveDestination(int from, int to, int count) {
    if (from < 1 || to < 1 || from > count || to > count || from == to)
        return -1;
    // Qt names the position before which the moved row lands, counted before the move.
    return to > from ? to : to - 1;
}

// Runs while the grid still has its old content, as Qt requires for the begin calls. When nothing
// is begun, as for cell edits, zero counts or positions out of range, announced_ stays Nothing and
// afterEdit relies on followTableSize alone.
void SheetTableModel::beforeEdit(const TableExtent& e) {
    using Kind = TableExtent::Kind;
    announced_ = Announced::Nothing;
    switch (e.kind) {
    case Kind::Cell:
    case Kind::Block:
        break;
    case Kind::RowsInserted:
        if (e.count > 0) {
            // The position may be one past the end to append: with 10 rows, inserting 1 at 11
            // begins an insertion at index 10.
            const int at = std::clamp(e.at, 1, rows_ + 1) - 1;
            beginInsertRows({}, at, at + e.count - 1);
            announced_ = Announced::Rows;
        }
        break;
    case Kind::ColumnsInserted:
        if (e.count > 0) {
            const int at = std::clamp(e.at, 1, cols_ + 1) - 1;
            beginInsertColumns({}, at, at + e.count - 1);
            announced_ = Announced::Columns;
        }
        break;
    case Kind::RowsRemoved:
        if (e.at >= 1 && e.at <= rows_ && e.count > 0) {
            // The count is cut to the rows that exist, because Qt must not be told of rows beyond
            // the end. With 10 rows, removing 5 from row 9 announces indexes 8 to 9.
            beginRemoveRows({}, e.at - 1, e.at - 1 + std::min(e.count, rows_ - e.at + 1) - 1);
            announced_ = Announced::RemovedRows;
        }
        break;
    case Kind::ColumnsRemoved:
        if (e.at >= 1 && e.at <= cols_ && e.count > 0) {
            beginRemoveColumns({}, e.at - 1, e.at - 1 + std::min(e.count, cols_ - e.at + 1) - 1);
            announced_ = Announced::RemovedColumns;
        }
        break;
    case Kind::RowMoved: {
        const int destination = moveDestination(e.from, e.to, rows_);
        // Qt may refuse a move by returning false, and then endMoveRows must not be called, so the
        // kind is recorded only on success.
        if (destination >= 0 && beginMoveRows({}, e.from - 1, e.from - 1, {}, destination))
            announced_ = Announced::MovedRow;
        break;
    }
    case Kind::ColumnMoved: {
        const int destination = moveDestination(e.from, e.to, cols_);
        if (destination >= 0 && beginMoveColumns({}, e.from - 1, e.from - 1, {}, destination))
            announced_ = Announced::MovedColumn;
        break;
    }
    case Kind::WholeTable:
        beginResetModel();
        announced_ = Announced::Reset;
        break;
    }
}

// The record is cleared before any end signal goes out, so code reacting to that signal finds no
// change still open.
void SheetTableModel::afterEdit(const TableExtent& e) {
    // The counts become the table's before the announcement ends, as the views expect.
    switch (std::exchange(announced_, Announced::Nothing)) {
    case Announced::Nothing:
        break;
    case Announced::Rows:
        rows_ = gridRows(workspace_, slot_);
        endInsertRows();
        break;
    case Announced::Columns:
        cols_ = gridCols(workspace_, slot_);
        endInsertColumns();
        break;
    case Announced::RemovedRows:
        rows_ = gridRows(workspace_, slot_);
        endRemoveRows();
        break;
    case Announced::RemovedColumns:
        cols_ = gridCols(workspace_, slot_);
        endRemoveColumns();
        break;
    case Announced::MovedRow:
        // A move leaves the counts as they are, so nothing is re-read here.
        endMoveRows();
        break;
    case Announced::MovedColumn:
        endMoveColumns();
        break;
    case Announced::Reset:
        rows_ = gridRows(workspace_, slot_);
        cols_ = gridCols(workspace_, slot_);
        endResetModel();
        // Both counts are already current and a reset makes the views read everything again, so
        // neither the size check nor dataChanged is needed.
        return;
    }
    // Catches size changes the extent did not announce, such as a cell edit that made the table
    // larger. It has to come before the clipping below, which uses the new counts.
    followTableSize();
    if (e.kind != TableExtent::Kind::Cell && e.kind != TableExtent::Kind::Block)
        return;
    // Cuts the extent to the data cells and shifts it to 0-based indexes. Grid rows 0 to 3 become
    // model rows 0 to 2, and an extent wholly in the headers leaves top above bottom, so no signal
    // is sent.
    const int top = std::max(e.firstRow, 1) - 1;
    const int left = std::max(e.firstCol, 1) - 1;
    const int bottom = std::min(e.lastRow, rows_) - 1;
    const int right = std::min(e.lastCol, cols_) - 1;
    if (top <= bottom && left <= right)
        emit dataChanged(index(top, left), index(bottom, right));
}

// Only the sizes are compared, so the difference is placed at the end: going from 10 to 13 rows
// inserts indexes 10 to 12, and going back removes them. Each count changes between its begin and
// end call, and rows are finished before columns start.
void SheetTableModel::followTableSize() {
    const int rows = gridRows(workspace_, slot_);
    const int cols = gridCols(workspace_, slot_);
    if (rows > rows_) {
        beginInsertRows({}, rows_, rows - 1);
        rows_ = rows;
        endInsertRows();
    } else if (rows < rows_) {
        beginRemoveRows({}, rows, rows_ - 1);
        rows_ = rows;
        endRemoveRows();
    }
    if (cols > cols_) {
        beginInsertColumns({}, cols_, cols - 1);
        cols_ = cols;
        endInsertColumns();
    } else if (cols < cols_) {
        beginRemoveColumns({}, cols, cols_ - 1);
        cols_ = cols;
        endRemoveColumns();
    }
}

GridGrowth SheetTableModel::growForSelectedCell(int col, int row) {
    if (!workspace_.isAlive(slot_) || workspace_.isBusy(slot_))
        return {};
    // Row and column growth are both decided here, from the grid as it was before either is added.
    const GridGrowth growth = gridGrowthForSelectedCell(workspace_.sheet(slot_).grid(), col, row);
    const auto grow = [&](const TableExtent& extent, bool addRow) {
        workspace_.editTable(
            slot_, extent,
            [addRow](Grid& grid) {
                if (addRow)
                    grid.setRowCount(grid.rowCount() + 1);
                else
                    grid.setColCount(grid.colCount() + 1);
                return false; // an empty row or column is no change to save
            },
            SnapshotPolicy::Keep);
    };
    // The extent names the position just past the announced end, which beforeEdit accepts as an
    // append.
    if (growth.addedRow)
        grow(TableExtent::rowsInserted(rows_ + 1, 1), true);
    if (growth.addedColumn)
        grow(TableExtent::columnsInserted(cols_ + 1, 1), false);
    return growth;
}

} // namespace gridora::app::ui
