/*
 * Runs a table tool on one tab and carries its rows into the table. runTableTool takes the busy
 * guard, then the snapshot, calls the tool with a TableToolRun, and afterwards writes what the
 * tool left in ToolRows, counts the changes and releases the guard. Rows reach the table either in
 * batches during the walk (rewriteRows) or as one block after the tool returns (ToolRows, then
 * replaceRowBlock); both end in editCells. The gauge and the stop request meet in stepDone, which
 * the row loops call before each row.
 */
#include "tools/table_tool_frame.h"

#include "app/grid_primitives.h"
#include "app/notifier.h"
#include "app/progress.h"
#include "text/exception_text.h"
#include "tools/tools_log.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace gridora::tools {

namespace {

// Halves round away from zero: 1 of 8 is 12.5 and shows 13. An empty range shows 0 instead of
// dividing by zero.
int gaugePercent(qint64 done, qint64 total) {
    if (total <= 0)
        return 0;
    return std::clamp(int(std::lround(double(done) * 100.0 / double(total))), 0, 100);
}
} // namespace

TableToolRun::TableToolRun(app::Workspace& workspace, app::BusyGuard& guard, const TableToolFrame& frame,
                           app::ProgressSink& progress, app::Notifier& notifier)
    : workspace_(workspace), guard_(guard), progress_(progress), notifier_(notifier) {
    const app::Grid& table = grid();
    column_ = frame.column;
    startRow_ = std::max(frame.startRow, 1);
    lastRow_ = app::GETLastRow(table);
    // The end row can shorten the range but not extend it: with 50 filled rows, 20 gives 20, while
    // 80 and 0 give 50. The last row may lie above the start row, which leaves the loops nothing
    // to do.
    if (frame.endRow > 0 && frame.endRow < lastRow_)
        lastRow_ = frame.endRow;
}

const app::Grid& TableToolRun::grid() const {
    return workspace_.sheet(guard_.slot()).grid();
}

// With rows 2 to 11, row 2 reports 0 of 10, row 7 reports 5 of 10 (50%) and row 11 reports 90%.
bool TableToolRun::rowDone(int row) {
    // The rows before `row` are done: the gauge shows their share of the frame's rows.
    return stepDone(row - startRow_, lastRow_ - startRow_ + 1);
}

bool TableToolRun::stepDone(qint64 step, qint64 total) {
    const int percent = gaugePercent(step, total);
    // The gauge moves at most a hundred times; the window pumps its events there.
    if (percent != lastPercent_) {
        lastPercent_ = percent;
        progress_.setPercent(percent);
    }
    // Read after the gauge was set, so that a Stop pressed while the window pumped its events
    // counts at once.
    return !stopRequested();
}

void TableToolRun::pumpProgress() {
    progress_.setPercent(std::max(lastPercent_, 0));
}

void TableToolRun::finishing() {
    // Both replaceRowBlock() and the end of the run come here; the sink is told once.
    if (finishing_)
        return;
    finishing_ = true;
    progress_.finishing();
}

bool TableToolRun::stopRequested() const {
    return progress_.stopped() || guard_.interrupted();
}

bool TableToolRun::editCells(const app::TableExtent& extent, const app::TableEdit& edit) {
    return guard_.editTable(extent, edit, app::SnapshotPolicy::Keep);
}

void TableToolRun::writeRowsInPlace(std::vector<std::pair<int, app::GridRow>>& rows) {
    if (rows.empty())
        return;
    const app::Grid& table = grid();
    int widest = 0;
    int oldWidest = 0;
    for (const auto& [row, cells] : rows) {
        widest = std::max(widest, cells.length());
        if (row < table.rowCount())
            oldWidest = std::max(oldWidest, table.row(row).length());
    }
    const int first = rows.front().first;
    const int last = rows.back().first;
    // The rows must be in rising order, as the first and last entries give the extent. If a row
    // shrinks from 8 cells to 5, the extent still reaches column 8, so the views also redraw the
    // three emptied cells.
    editCells(app::TableExtent::block(1, first, std::max({widest, oldWidest, 1}), last), [&](app::Grid& g) {
        // Rows and columns are numbered from 1 while index 0 counts too, so reaching number n
        // takes a count of n + 1.
        if (g.colCount() <= widest)
            g.setColCount(widest + 1);
        if (g.rowCount() <= last)
            g.setRowCount(last + 1);
        for (auto& [row, cells] : rows)
            g.setRow(row, std::move(cells));
        return true;
    });
    rows.clear();
}

bool rewriteRows(TableToolRun& run, int firstRow, int lastRow, bool watchStop, const RowRewrite& rewrite) {
    // Counts rewritten rows, not walked ones: 10000 of them are written as 4096, 4096 and a final
    // 1808. Until its batch is written, a rewritten row still reads as the old one through grid().
    constexpr size_t kRowsPerWrite = 4096;
    // The rows are written in batches as the walk goes: the first batch that changes a cell lets the undo
    // step from before the run go (the workspace does that at the first change of a run).
    std::vector<std::pair<int, app::GridRow>> batch;
    const app::Grid& grid = run.grid();
    for (int row = std::max(firstRow, 1); row <= lastRow && row < grid.rowCount(); ++row) {
        // rowDone() stands first so that the gauge moves even when stops are not watched. At a
        // stop this row is left alone, and the rows before it are written so that the table agrees
        // with the gauge.
        if (!run.rowDone(row) && watchStop) {
            run.writeRowsInPlace(batch);
            run.markStopped();
            return false;
        }
        if (std::optional<app::GridRow> cells = rewrite(row, grid.row(row))) {
            batch.emplace_back(row, std::move(*cells));
            if (batch.size() >= kRowsPerWrite)
                run.writeRowsInPlace(batch);
        }
    }
    run.writeRowsInPlace(batch);
    return true;
}

void TableToolRun::reshapeColumns(int first, std::vector<int> origins, int resume) {
    reshape_.columns = {first, std::move(origins), resume};
}

ToolRows::ToolRows(TableToolRun& run, int first, int last)
    : run_(run), first_(first), last_(last), next_(first) {
    // An empty range (last below first) would otherwise turn negative and become a huge size.
    rows_.reserve(size_t(std::max(0, last - first + 1)));
    origins_.reserve(rows_.capacity());
}

void ToolRows::changed() {
    if (changed_)
        return;
    changed_ = true;
    run_.guard_.releaseEarlierUndo();
}

void ToolRows::place(int origin) {
    // After keep(2) the next row expected is 3. Handing over origin 2 again (a copy) or 0 (made
    // afresh) marks the block as moved and leaves 3 expected; origin 5 moves it to 6, and rows 3
    // and 4 are left out.
    if (origin != next_) {
        moved_ = true;
        changed();
    }
    if (origin > 0)
        next_ = std::max(next_, origin + 1);
}

void ToolRows::keep(int row) {
    place(row);
    rows_.push_back(run_.grid().row(row));
    origins_.push_back(row);
}

void ToolRows::add(app::GridRow cells, int origin) {
    place(origin);
    // place() must run first: for a row made afresh it has already set changed_, so origin 0 is
    // not looked up in the table (given a block that starts at row 1 or below). Once a change is
    // known, no more cells are compared.
    if (!changed_ && !cells.sameCells(run_.grid().row(origin)))
        changed();
    rows_.push_back(std::move(cells));
    origins_.push_back(origin);
}

void ToolRows::drop(int row) {
    moved_ = true;
    changed();
    next_ = std::max(next_, row + 1);
}

void ToolRows::replace(int index, app::GridRow cells) {
    // While changed_ is false, the rows handed over still equal the table's, so comparing with the
    // stored row is as good as comparing with the table.
    if (!changed_ && !cells.sameCells(rows_[size_t(index)]))
        changed();
    rows_[size_t(index)] = std::move(cells);
}

ToolRows& TableToolRun::rows(int first, int last) {
    // The first call fixes the range; later calls return the same block and ignore their
    // arguments.
    if (!rows_)
        rows_.reset(new ToolRows(*this, first, last));
    return *rows_;
}

void TableToolRun::writeRows() {
    if (!rows_ || !rows_->changed_)
        return;
    const std::unique_ptr<ToolRows> block = std::move(rows_);
    // The rows the tool did not reach follow as they are.
    for (int row = block->next_; row <= block->last_; ++row) {
        block->rows_.push_back(grid().row(row));
        block->origins_.push_back(row);
    }
    replaceRowBlock(block->first_, block->last_, std::move(block->rows_), std::move(block->origins_),
                    block->moved_);
}

void TableToolRun::replaceRowBlock(int first, int last, std::vector<app::GridRow> rows,
                                   std::vector<int> origins, bool moved) {
    finishing();
    // Without moves each row keeps its number, and the count can compare row by row with no
    // mapping.
    if (moved)
        reshape_.rows = {first, std::move(origins), last + 1};
    const app::Grid& table = grid();
    // If rows 2 to 5 become six rows and the table ends at row 9, the block ends at 7 and the four
    // tail rows go to 8 to 11. If they become two, the block ends at 3, the tail takes 4 to 7, and
    // rows 8 and 9 are cleared.
    const int oldLast = std::max(app::GETLastRow(table), last);
    const int tailFirst = last + 1;
    const int newBlockEnd = first + int(rows.size()) - 1;
    const int tailCount = std::max(0, oldLast - tailFirst + 1);
    const int newLast = newBlockEnd + tailCount;
    int widest = 1;
    for (const app::GridRow& row : rows)
        widest = std::max(widest, row.length());
    // Tail rows may shift too, so the extent spans the full width of the table, not just that of
    // the new rows.
    const int lastCol = std::max(table.colCount() - 1, widest);
    editCells(app::TableExtent::block(1, first, lastCol, std::max(oldLast, newLast)), [&](app::Grid& g) {
        // The tail is read before the block is written over it.
        std::vector<app::GridRow> tail;
        tail.reserve(size_t(tailCount));
        for (int r = tailFirst; r <= oldLast; ++r)
            tail.push_back(g.row(r));
        if (g.rowCount() <= newLast)
            g.setRowCount(newLast + 1);
        if (g.colCount() <= widest)
            g.setColCount(widest + 1);
        int at = first;
        for (app::GridRow& row : rows)
            g.setRow(at++, std::move(row));
        for (app::GridRow& row : tail)
            g.setRow(at++, std::move(row));
        for (; at <= oldLast; ++at)
            g.clearRow(at);
        return true;
    });
}

TableToolOutcome runTableTool(app::Workspace& workspace, int slot, const TableToolFrame& frame,
                              bool takesSnapshot, const TableToolBody& tool, app::ProgressSink& progress,
                              app::Notifier& notifier) {
    TableToolOutcome outcome;
    app::BusyGuard guard = workspace.tryMarkBusy(slot);
    if (!guard) {
        outcome.busy = true;
        return outcome;
    }
    if (takesSnapshot)
        workspace.takeSnapshot(slot);
    outcome.ran = true;
    // The table as the run found it, to count what changed: it shares its rows with the table (and the
    // undo snapshot), so the copy is cheap.
    const app::Grid before = takesSnapshot ? workspace.sheet(slot).grid() : app::Grid();
    progress.start();
    progress.setPercent(0);
    TableToolRun run(workspace, guard, frame, progress, notifier);
    try {
        tool(run);
        // Also runs after a stop, since the tool then returned normally. If the tool throws, its
        // block is not written, but batches already written stay.
        run.writeRows();
    } catch (...) {
        qCWarning(toolsLog) << "a table tool over tab" << slot << "failed:" << text::currentExceptionText();
        outcome.failed = true;
    }
    run.finishing();
    outcome.stopped = run.stopped();
    outcome.notes = run.endNotes();
    // A finished run reports 100 even though rowDone() shows less at the last row.
    outcome.percentDone = outcome.stopped || outcome.failed ? run.percent() : 100;
    if (takesSnapshot && workspace.isAlive(slot))
        outcome.changes = app::tableChanges(before, workspace.sheet(slot).grid(), run.reshape());
    progress.finish();
    // Releasing the tab ends the run: the workspace gives back the undo step it found when no cell changed,
    // and marks the tab modified when one did.
    guard.release();
    outcome.modified = takesSnapshot && outcome.changes != app::TableChanges{};
    return outcome;
}

// The range depends on the table at the time of the call, so expanding after columns were added or
// emptied can give another list.
QList<int> expandColumnList(const QString& text, const app::Grid& grid) {
    return app::makeDiapasonValues(text, QStringLiteral(","), QStringLiteral("-"), 1,
                                   app::GETLastColumn(grid), true);
}

} // namespace gridora::tools
