/*
 * Carries out the row and column commands of a table (insert, delete, copy, duplicate, sort,
 * transpose) and works out two kinds of selection. A command checks the clicked column or row
 * where it needs one, then that the slot can be edited, and measures the sheet's grid as it is
 * before the edit. It then passes Workspace::editTable the area concerned and a function that
 * changes the grid. Table columns are numbered from 1 here, while cell indexes inside a row start
 * at 0.
 */
#include "app/table_commands.h"

#include "app/grid_primitives.h"
#include "app/workspace.h"
#include "text/string_core.h"

#include <algorithm>
#include <vector>

namespace gridora::app {

namespace {

// Looser than cellIsEmpty(): a cell is blank also when trimming leaves nothing of its text.
bool isBlankCell(const GridRow& row, int col) {
    return text::ClearStringTails(QStringView(row.text(col - 1))).isEmpty();
}

bool canEdit(const Workspace& workspace, int slot) {
    return workspace.isAlive(slot) && !workspace.isBusy(slot);
}

} // namespace

GridSelection tableSelectionOfSG(const Grid& grid, bool withHeader) {
    const int top = withHeader ? 1 : 2;
    int lastRow = 0;
    int lastColumn = 0;
    GETLastCell(grid, lastRow, lastColumn);
    // A last column of 0 selects the whole grid. In both results the bottom is kept from rising
    // above the top: with last row 1 and no header, the rows are 2 to 2.
    if (lastColumn == 0)
        return {1, top, grid.colCount() - 1, std::max(top, grid.rowCount() - 1)};
    return {1, top, lastColumn, std::max(top, lastRow)};
}

std::optional<GridSelection> entireRowsSelection(const Grid& grid, const GridSelection& selection) {
    const int lastColumn = GETLastColumn(grid);
    if (selection.isEmpty() || selection.top < 1 || lastColumn < 1)
        return std::nullopt;
    return GridSelection{1, selection.top, lastColumn, selection.bottom};
}

bool runRowColumnEdit(Workspace& workspace, int slot, RowColumnEdit edit, int col, int row,
                      Notifier& notifier) {
    const bool columnEdit = edit == RowColumnEdit::InsertColumnLeft ||
                            edit == RowColumnEdit::InsertColumnRight || edit == RowColumnEdit::DeleteColumn;
    if (columnEdit && col < 1) {
        notifier.show(kClickColumnFirstMessage, MessageKind::Information);
        return false;
    }
    if (!columnEdit && row < 1) {
        notifier.show(kClickRowFirstMessage, MessageKind::Information);
        return false;
    }
    if (!canEdit(workspace, slot))
        return false;
    const Grid& grid = workspace.sheet(slot).grid();
    const int lastCol = grid.colCount() - 1;
    const int lastRow = grid.rowCount() - 1;
    TableExtent extent;
    bool inside = false;
    switch (edit) {
    case RowColumnEdit::InsertColumnLeft:
        // An insert may land one place past the last column or row, a delete may not. With
        // colCount() 4 the columns are 1 to 3: inserting to the right of 3 gives 4 and is
        // accepted, deleting 4 is refused.
        inside = col <= grid.colCount();
        extent = TableExtent::columnsInserted(col, 1);
        break;
    case RowColumnEdit::InsertColumnRight:
        inside = col + 1 <= grid.colCount();
        extent = TableExtent::columnsInserted(col + 1, 1);
        break;
    case RowColumnEdit::InsertRowAbove:
        inside = row <= grid.rowCount();
        extent = TableExtent::rowsInserted(row, 1);
        break;
    case RowColumnEdit::InsertRowBelow:
        inside = row + 1 <= grid.rowCount();
        extent = TableExtent::rowsInserted(row + 1, 1);
        break;
    case RowColumnEdit::DeleteColumn:
        inside = col <= lastCol;
        // The columns to the right move left, so the area runs to the last column and not just
        // over the deleted one.
        extent = TableExtent::block(col, 1, lastCol, lastRow);
        break;
    case RowColumnEdit::DeleteRow:
        inside = row <= lastRow;
        extent = TableExtent::block(1, row, lastCol, lastRow);
        break;
    }
    if (!inside) {
        notifier.show(kTableEditErrorMessage, MessageKind::Error);
        return false;
    }
    return workspace.editTable(slot, extent, [&](Grid& g) {
        switch (edit) {
        // The flag reads differently in the two inserts: true means to the right for
        // InsertColumnToSG but above for InsertRowToSG.
        case RowColumnEdit::InsertColumnLeft:
            return InsertColumnToSG(g, col, false);
        case RowColumnEdit::InsertColumnRight:
            return InsertColumnToSG(g, col, true);
        case RowColumnEdit::InsertRowAbove:
            return InsertRowToSG(g, row, true);
        case RowColumnEdit::InsertRowBelow:
            return InsertRowToSG(g, row, false);
        case RowColumnEdit::DeleteColumn:
            return DeleteSGColumn(g, col);
        case RowColumnEdit::DeleteRow:
            return DeleteSGRow(g, row);
        }
        return false;
    });
}

bool copySGColumnToRight(Workspace& workspace, int slot, int col, ColumnCopy mode, Notifier& notifier) {
    if (col < 1) {
        notifier.show(kClickColumnFirstMessage, MessageKind::Information);
        return false;
    }
    if (!canEdit(workspace, slot) || col + 1 >= workspace.sheet(slot).grid().colCount())
        return false;
    const int lastRow = GETLastRow(workspace.sheet(slot).grid());
    const auto extent = TableExtent::block(col + 1, 1, col + 1, std::max(lastRow, 1));
    workspace.editTable(slot, extent, [&](Grid& grid) {
        for (int r = 1; r <= lastRow; ++r) {
            const GridRow& row = grid.row(r);
            bool write = false;
            bool empty = false;
            // Take a target "x". An empty source clears it under All and EmptyWhereNoSource and
            // leaves it under the other two. A source "a" replaces it under All and
            // SkipEmptySource and leaves it under the other two.
            switch (mode) {
            case ColumnCopy::All:
                write = row.utf8(col - 1) != row.utf8(col);
                break;
            case ColumnCopy::SkipEmptySource:
                write = !isBlankCell(row, col);
                break;
            case ColumnCopy::KeepFilledTarget:
                write = isBlankCell(row, col + 1);
                break;
            case ColumnCopy::EmptyWhereNoSource:
                // A source that is blank but not empty must clear the target as well, hence the
                // separate flag: copying its text would bring the blanks along. A target already
                // empty is not written again.
                write = empty = isBlankCell(row, col) && !row.cellIsEmpty(col);
                break;
            }
            if (write)
                grid.setCellAtColRow(col + 1, r, empty ? QString() : row.text(col - 1));
        }
        return true;
    });
    return true;
}

bool duplicateSGColumn(Workspace& workspace, int slot, int col, Notifier& notifier) {
    if (col < 1) {
        notifier.show(kClickColumnFirstMessage, MessageKind::Information);
        return false;
    }
    if (!canEdit(workspace, slot) || col >= workspace.sheet(slot).grid().colCount())
        return false;
    const int lastRow = GETLastRow(workspace.sheet(slot).grid());
    workspace.editTable(slot, TableExtent::columnsInserted(col + 1, 1),
                        [&](Grid& grid) { return InsertColumnToSG(grid, col, true); });
    // Filling the new column is a second edit of the same command. It passes SnapshotPolicy::Keep
    // because undo has one level: a snapshot taken here would hold the table with the column
    // already inserted.
    workspace.editTable(
        slot, TableExtent::block(col + 1, 1, col + 1, std::max(lastRow, 1)),
        [&](Grid& grid) {
            for (int r = 1; r <= lastRow; ++r)
                if (!grid.row(r).cellIsEmpty(col - 1))
                    grid.setCellAtColRow(col + 1, r, grid.row(r).text(col - 1));
            return true;
        },
        SnapshotPolicy::Keep);
    return true;
}

bool sortSGColumnsByName(Workspace& workspace, int slot, int col, Notifier& notifier) {
    if (col < 1) {
        notifier.show(kClickColumnFirstMessage, MessageKind::Information);
        return false;
    }
    if (!canEdit(workspace, slot))
        return false;
    const Grid& table = workspace.sheet(slot).grid();
    const auto extent =
        TableExtent::block(col, 1, std::max(col, table.colCount() - 1), std::max(1, GETLastRow(table)));
    workspace.editTable(slot, extent, [&](Grid& grid) {
        SortSGRightColumns(grid, col);
        return true;
    });
    return true;
}

Grid transposedGrid(const Grid& grid) {
    Grid out(grid.rowCount(), grid.colCount());
    out.setCellAtColRow(0, 0, grid.cellAtColRow(0, 0));
    const int lastRow = GETLastRow(grid);
    const int width = GETLastColumn(grid);
    std::vector<GridRowBuilder> columns(size_t(std::max(width, 0)));
    // Each cell goes to the builder of its column, empty ones included, or later cells would move
    // a place to the left. Rows "a b c" and "d e f" give the builders "a d", "b e" and "c f",
    // which become rows 1 to 3.
    for (int r = 1; r <= lastRow; ++r) {
        const GridRow& row = grid.row(r);
        for (int k = 0; k < width; ++k)
            columns[size_t(k)].appendUtf8(row.utf8(k));
    }
    for (int k = 0; k < width; ++k)
        out.setRow(k + 1, columns[size_t(k)].build());
    return out;
}

bool transposeSG(Workspace& workspace, int slot) {
    if (!canEdit(workspace, slot))
        return false;
    // Built from the sheet's grid before the edit starts and then moved in, so the function passed
    // to editTable has a full table to give only once.
    Grid transposed = transposedGrid(workspace.sheet(slot).grid());
    workspace.editTable(slot, TableExtent::wholeTable(), [&](Grid& grid) {
        grid = std::move(transposed);
        return true;
    });
    return true;
}

} // namespace gridora::app
