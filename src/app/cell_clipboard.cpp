/*
 * Moves cells between a table and the clipboard as marker-joined cells, as plain text or as
 * tab-separated spreadsheet text. Copying cuts the selection to the data cells and joins their
 * texts; pasting splits the text again and splices the pieces into the stored rows. Functions that
 * change a sheet first refuse a slot that is not alive or is busy, then work through editTable()
 * with the extent of the cells concerned. Pasting a whole spreadsheet table instead marks the
 * sheet busy, parses into a separate table and puts it in place only when the parse is complete.
 */
#include "app/cell_clipboard.h"

#include "app/csv_reader.h"
#include "app/csv_writer.h"
#include "app/file_text_io.h"
#include "app/grid_primitives.h"
#include "app/workspace.h"
#include "text/string_core.h"
#include "text/utf8_lossless.h"

#include <QBuffer>
#include <algorithm>

namespace gridora::app {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The selection cut to the data cells of the grid; empty when nothing of it is left.
GridSelection dataCellsOf(const Grid& grid, const GridSelection& s) {
    // Data cells start at column 1 and row 1, so a selection that ends before them holds none.
    if (s.isEmpty() || s.right < 1 || s.bottom < 1)
        return {};
    // In a grid of 5 columns and 10 rows, a selection from 0,0 to 9,9 becomes columns 1-4 and rows
    // 1-9.
    GridSelection c{std::max(s.left, 1), std::max(s.top, 1), std::min(s.right, grid.colCount() - 1),
                    std::min(s.bottom, grid.rowCount() - 1)};
    // Happens when the selection lies wholly past an edge: columns 6-8 of that grid become 6-4.
    if (c.left > c.right || c.top > c.bottom)
        return {};
    return c;
}

TableExtent extentOf(const GridSelection& s) {
    return TableExtent::block(s.left, s.top, s.right, s.bottom);
}

// `old` with the cells from index `first` on replaced by `cells` (index 0 is column 1).
template <class Cells> GridRow splicedRow(const GridRow& old, int first, int count, Cells cellAt) {
    // With first = 2, count = 3 and 7 old cells, the result is old 0-1, new 2-4, old 5-6. The
    // first loop runs up to `first` even for a shorter row, so that the new cells keep their
    // column.
    GridRowBuilder b;
    for (int k = 0; k < first; ++k)
        b.appendUtf8(old.utf8(k));
    for (int k = 0; k < count; ++k)
        b.append(cellAt(k));
    for (int k = first + count; k < old.length(); ++k)
        b.appendUtf8(old.utf8(k));
    return b.build();
}

// Writes `text` into every cell of the selection (empty text empties them).
void fillSelection(Grid& grid, const GridSelection& s, QStringView text) {
    const int count = s.right - s.left + 1;
    for (int r = s.top; r <= s.bottom; ++r) {
        const GridRow& old = grid.row(r);
        // Column 4 is stored at index 3, so a row of 3 cells has nothing there; rewriting it would
        // only add empty cells.
        if (text.isEmpty() && old.length() < s.left)
            continue; // nothing stored there to empty
        grid.setRow(r, splicedRow(old, s.left - 1, count, [text](int) { return text; }));
    }
}

} // namespace

// Markers stand between cells and between rows, with none added at the end;
// splitGridClipboardText() takes the text apart again.
QString makeGridClipboardText(const Grid& grid, const GridSelection& selection) {
    const GridSelection s = dataCellsOf(grid, selection);
    QString out;
    if (s.isEmpty())
        return out;
    for (int r = s.top; r <= s.bottom; ++r) {
        if (r > s.top)
            out += kGridRowMarker;
        const GridRow& row = grid.row(r);
        for (int c = s.left; c <= s.right; ++c) {
            if (c > s.left)
                out += kGridCellMarker;
            out += row.text(c - 1);
        }
    }
    return out;
}

// The result holds views into `text`, so the caller must keep that text alive as long as the rows
// are used. Empty text gives no rows.
QList<QList<QStringView>> splitGridClipboardText(QStringView text) {
    QList<QList<QStringView>> rows;
    QList<QStringView> row;
    const qsizetype n = text.size();
    // One size serves for both markers, so they must be equally long and both start with the
    // "[CSV" searched for below.
    const qsizetype markerSize = kGridCellMarker.size();
    qsizetype segment = 0;
    qsizetype from = 0;
    for (;;) {
        const qsizetype hit = text.indexOf(u"[CSV", from);
        if (hit < 0 || hit + markerSize > n)
            break;
        const QStringView marker = text.sliced(hit, markerSize);
        const bool cellEnd = marker == kGridCellMarker;
        // Cell text that merely looks like the start of a marker: the search goes on one character
        // later, while `segment` stays, so the text remains in its cell.
        if (!cellEnd && marker != kGridRowMarker) {
            from = hit + 1;
            continue;
        }
        row.append(text.sliced(segment, hit - segment));
        if (!cellEnd)
            rows.append(std::exchange(row, {}));
        segment = from = hit + markerSize;
    }
    // Text after the last marker forms the last cell; a row marker at the very end adds no empty
    // row.
    if (segment < n)
        row.append(text.sliced(segment));
    if (!row.isEmpty())
        rows.append(row);
    return rows;
}

// Tested first so that a selection without data cells leaves the clipboard as it was.
bool copySGCells(const Grid& grid, const GridSelection& selection, Clipboard& clipboard) {
    if (dataCellsOf(grid, selection).isEmpty())
        return false;
    clipboard.setText(makeGridClipboardText(grid, selection));
    return true;
}

bool cutSGCells(Workspace& workspace, int slot, const GridSelection& selection, Clipboard& clipboard) {
    if (!workspace.isAlive(slot) || workspace.isBusy(slot))
        return false;
    const GridSelection s = dataCellsOf(workspace.sheet(slot).grid(), selection);
    if (s.isEmpty())
        return false;
    // The text must be taken before the edit below empties the cells.
    clipboard.setText(makeGridClipboardText(workspace.sheet(slot).grid(), s));
    workspace.editTable(slot, extentOf(s), [&](Grid& grid) {
        fillSelection(grid, s, {});
        return true;
    });
    return true;
}

// Only the top left corner of the selection matters; the size of the block comes from the text. A
// start in row 0 moves to row 1, but one in column 0 is refused.
bool pasteSGCells(Workspace& workspace, int slot, const GridSelection& selection, Clipboard& clipboard) {
    if (!workspace.isAlive(slot) || workspace.isBusy(slot) || selection.isEmpty() || selection.left < 1)
        return false;
    const int left = selection.left;
    const int top = std::max(selection.top, 1);
    // A named copy, because `rows` points into it until the edit is done.
    const QString text = clipboard.text();
    const QList<QList<QStringView>> rows = splitGridClipboardText(text);
    int width = 1;
    for (const QList<QStringView>& cells : rows)
        width = std::max(width, int(cells.size()));
    // The extent covers the widest row: rows of 3 and 5 cells pasted at column 2, row 4 give
    // columns 2-6 and rows 4-5.
    const int height = std::max(1, int(rows.size()));
    const auto extent = TableExtent::block(left, top, left + width - 1, top + height - 1);
    workspace.editTable(slot, extent, [&](Grid& grid) {
        if (rows.isEmpty())
            return true;
        // The table grows once to take the whole block.
        if (left + width > grid.colCount())
            grid.setColCount(left + width);
        // Rows are numbered from 0, so a last row of top + height - 1 needs top + height of them.
        if (top + height > grid.rowCount())
            grid.setRowCount(top + height);
        for (int i = 0; i < rows.size(); ++i) {
            const QList<QStringView>& cells = rows[i];
            // A row with fewer cells than the widest replaces only its own number of cells; those
            // to the right keep their values.
            grid.setRow(top + i, splicedRow(grid.row(top + i), left - 1, int(cells.size()),
                                            [&cells](int k) { return cells[k]; }));
        }
        return true;
    });
    return true;
}

bool clearSGCells(Workspace& workspace, int slot, const GridSelection& selection) {
    if (!workspace.isAlive(slot) || workspace.isBusy(slot))
        return false;
    const GridSelection s = dataCellsOf(workspace.sheet(slot).grid(), selection);
    if (s.isEmpty())
        return false;
    workspace.editTable(slot, extentOf(s), [&](Grid& grid) {
        fillSelection(grid, s, {});
        return true;
    });
    return true;
}

// Cells are joined by a space and rows by CR LF, so a space inside a cell looks the same as one
// between cells and the text cannot be split back reliably.
bool copySGCellsText(const Grid& grid, const GridSelection& selection, Clipboard& clipboard) {
    const GridSelection s = dataCellsOf(grid, selection);
    if (s.isEmpty())
        return false;
    QString out;
    for (int r = s.top; r <= s.bottom; ++r) {
        if (r > s.top)
            out += kCrLf;
        const GridRow& row = grid.row(r);
        for (int c = s.left; c <= s.right; ++c) {
            if (c > s.left)
                out += u' ';
            out += row.text(c - 1);
        }
    }
    clipboard.setText(out);
    return true;
}

// Starts at row 2, leaving out the header. Cells with nothing left after ClearStringTails() give
// no line, and a column below 1 puts empty text on the clipboard.
void copySGColumnText(const Grid& grid, int col, Clipboard& clipboard) {
    QStringList lines;
    if (col >= 1) {
        const int last = GETLastCellInSGColumn(grid, col);
        for (int r = 2; r <= last; ++r) {
            const QString cell = text::ClearStringTails(grid.row(r).text(col - 1));
            if (!cell.isEmpty())
                lines.append(cell);
        }
    }
    clipboard.setText(lines.join(kCrLf));
}

bool pasteLinesToSGColumn(Workspace& workspace, int slot, int col, int row, Clipboard& clipboard) {
    if (col < 1 || row < 1 || !workspace.isAlive(slot) || workspace.isBusy(slot))
        return false;
    const QStringList lines = text::splitLines(clipboard.text());
    if (lines.isEmpty())
        return false;
    // Lines left empty are dropped and the rest close up: "a", an empty line and "b" pasted at row
    // 5 fill rows 5 and 6.
    QStringList values;
    for (const QString& line : lines) {
        QString value = text::ClearStringTails(line);
        if (!value.isEmpty())
            values.append(std::move(value));
    }
    // At least one row, so that the extent stays valid when no value is left.
    const int last = row + std::max(1, int(values.size())) - 1;
    workspace.editTable(slot, TableExtent::block(col, row, col, last), [&](Grid& grid) {
        if (col >= grid.colCount())
            grid.setColCount(col + 1);
        if (row + values.size() > grid.rowCount())
            grid.setRowCount(row + int(values.size()));
        for (int i = 0; i < values.size(); ++i)
            grid.setCellAtColRow(col, row + i, values[i]);
        return true;
    });
    return true;
}

// The clipboard text goes unsplit into each selected cell, line breaks and markers included; empty
// text empties the cells.
bool pasteValueToSGCells(Workspace& workspace, int slot, const GridSelection& selection,
                         Clipboard& clipboard) {
    const QString text = clipboard.text();
    if (!workspace.isAlive(slot) || workspace.isBusy(slot))
        return false;
    const GridSelection s = dataCellsOf(workspace.sheet(slot).grid(), selection);
    if (s.isEmpty())
        return false;
    workspace.editTable(slot, extentOf(s), [&](Grid& grid) {
        fillSelection(grid, s, text);
        return true;
    });
    return true;
}

namespace {

// Without a BOM, because the bytes are turned back into a string for the clipboard and do not
// become a file.
CsvSaveParams spreadsheetTextParams() {
    CsvSaveParams p;
    p.encoding = kEncodingUtf8;
    p.separator = QStringLiteral("\t");
    p.container = QStringLiteral("\"");
    p.selectiveNoContainers = true;
    p.writeBOM = false;
    return p;
}

} // namespace

bool makeSpreadsheetTableText(const Grid& grid, QString& text, ProgressSink& progress) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QString errorText;
    progress.start();
    progress.setPercent(0);
    const CsvWriteResult result =
        writeCsvGrid(grid, spreadsheetTextParams(), {}, buffer, progress, errorText);
    progress.finish();
    // Filled with whatever was written, even when the writer did not finish; only the return value
    // tells whether the table is complete.
    text = QString::fromUtf8(bytes);
    return result == CsvWriteResult::Written;
}

bool CopyTableToClipboard(const Grid& grid, Clipboard& clipboard, ProgressSink& progress) {
    QString text;
    const bool done = makeSpreadsheetTableText(grid, text, progress);
    clipboard.setText(text);
    return done;
}

bool PasteClipboardExcelTableToStringGrid(Workspace& workspace, int slot, Clipboard& clipboard,
                                          Notifier& notifier, ProgressSink& progress) {
    if (!workspace.isAlive(slot) || workspace.isBusy(slot))
        return false;
    // The question is asked only when the table has a used column, and any answer but Yes leaves
    // it alone.
    if (GETLastColumn(workspace.sheet(slot).grid()) > 0 &&
        notifier.show(kReplaceTableQuestion, MessageKind::Confirmation, MessageButtons::YesNo) !=
            MessageAnswer::Yes)
        return false;
    // The parse shows progress (and lets the window breathe): nothing else may change the table meanwhile.
    BusyGuard guard = workspace.tryMarkBusy(slot);
    if (!guard)
        return false;
    // Parsed apart from the sheet, so a parse that does not complete leaves the old table
    // untouched.
    Grid table(Grid::kFreshCount, Grid::kFreshCount);
    progress.start();
    progress.setPercent(0);
    GuardedProgress guarded(progress, guard);
    const bool done =
        parseCsvUtf8(text::toUtf8Lossless(clipboard.text()), "\t", "\"", CsvLineEnds::Any, table, guarded);
    // Called before the result is tested, so that progress ends on both ways out.
    progress.finish();
    if (!done)
        return false;
    // The edit goes through the guard that holds the busy mark. The extent is the whole table,
    // since its size and all its cells are replaced.
    guard.editTable(
        TableExtent::wholeTable(),
        [&table](Grid& grid) {
            grid = std::move(table);
            return true;
        },
        SnapshotPolicy::Take);
    return true;
}

} // namespace gridora::app
