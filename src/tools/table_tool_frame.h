#pragma once

#include "app/grid.h"
#include "app/run_end.h"
#include "app/table_extent.h"
#include "app/workspace.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace gridora::app {
class Notifier;
class ProgressSink;
} // namespace gridora::app

// The common frame of the table tools window. Every tool of the window is a function that runs inside
// this frame on one tab:
//
//   - the frame holds the tab's busy guard for the whole run (nothing else may change or replace the
//     table meanwhile, the tab cannot be closed), takes the undo snapshot once when the tool changes cells,
//     works out the range (column, start row, last row) from the shared fields, starts and finishes the
//     progress, counts what the run changed, and marks the tab modified after a run that changed a cell
//     (stopped or not); a run that changed none leaves the undo step and the record as they were;
//   - the tool reads the table through TableToolRun::grid(), reports progress and asks for a stop through
//     rowDone(), and hands its rows over to the frame in one of two ways, the only ways a tool writes:
//     row by row as it walks them (rewriteRows(), written in batches as it goes), or the rows it works out
//     before they are written (rows(), see ToolRows), which the frame writes when the tool returns. Both go
//     through the workspace's edit frame with the run's guard and tell the views the precise extent, and
//     both let the undo step from before the run go at the first change they write or are handed, so no
//     tool has to remember to (the frame's edit itself is private to these two).
//
// A tool is therefore a plain function `void tool(TableToolRun&, const ItsSettings&)` over the table, with
// its settings in a plain struct: it is tested headless with a Workspace, a NullProgress or a stopping sink
// and a recording notifier, and its page in tools/ui only gathers the settings and calls it (see
// tools/ui/table_tool_page.h).
namespace gridora::tools {

// The fields shared by every tool: the column to process, the first row and the last row (0: up to the
// last filled row).
struct TableToolFrame {
    int column = 1;
    int startRow = 2;
    int endRow = 0;
};

inline constexpr int kFrameColumnMax = 10000;
// The start and end fields reach the largest table the grid holds.
inline constexpr int kFrameRowMax = 888888888;

struct TableToolOutcome {
    bool ran = false;          // the tool ran (a snapshot was taken when the tool takes one)
    bool busy = false;         // the tab was busy with another operation (or closed): nothing ran
    bool stopped = false;      // the tool saw a stop request and ended early
    bool failed = false;       // the tool broke off on an error; what it wrote stays
    bool modified = false;     // the run changed a cell, and the tab was marked modified
    int percentDone = -1;      // the gauge when the run ended (how far a stopped run got)
    app::TableChanges changes; // what the run changed in the table (when it takes a snapshot)
    QStringList notes;         // what the tool adds to the end-of-run message (TableToolRun::addEndNote)

    // How the run ended, for app::runEndText().
    app::RunEnd runEnd(bool changesTable) const {
        return {stopped, failed, percentDone, changesTable, changes, notes};
    }
};

class TableToolRun;

// The new cells of a row a tool rewrites in place (see rewriteRows()), or nothing when the row stays.
using RowRewrite = std::function<std::optional<app::GridRow>(int row, const app::GridRow& cells)>;

// The rows a tool works out before it writes them (rows merged, multiplied, left out or rebuilt), in place
// of the table's rows first() to last(). The tool hands over each of those rows in order as it decides about
// it: kept as it is, made anew from it (or from none), or left out. The frame writes the rows in one edit
// when the tool returns, stopped or not, and the rows the tool did not reach follow as they are; a tool that
// must not write after a stop hands nothing over before its last stop point.
//
// As what is handed over is written whatever comes, the first row that makes the block differ from the table
// lets the undo step from before the run go (app::BusyGuard::releaseEarlierUndo): a run that finds a change
// does not hold the earlier table beside its work, and a run that finds none keeps the step. No tool says so
// itself.
class ToolRows {
public:
    ToolRows(const ToolRows&) = delete;
    ToolRows& operator=(const ToolRows&) = delete;

    int first() const { return first_; }
    int last() const { return last_; }

    void keep(int row);
    // A row made from the table's row `origin` (0: made afresh; the same origin twice: a copy).
    void add(app::GridRow cells, int origin);
    void drop(int row);
    // The rows handed over so far; a row handed over can be replaced (a kept row that gathers the cells of
    // later ones).
    int count() const { return int(rows_.size()); }
    const app::GridRow& at(int index) const { return rows_[size_t(index)]; }
    void replace(int index, app::GridRow cells);
    // Whether what was handed over differs from the table.
    bool changes() const { return changed_; }

private:
    friend class TableToolRun;
    ToolRows(TableToolRun& run, int first, int last);
    // The table's row `origin` comes next in the block: out of order, the block moves rows.
    void place(int origin);
    void changed();

    TableToolRun& run_;
    int first_;
    int last_;
    int next_;           // the row of the table expected next when rows keep their places
    bool moved_ = false; // a row left out, copied or made afresh
    bool changed_ = false;
    std::vector<app::GridRow> rows_;
    std::vector<int> origins_;
};

// What a running tool sees of its frame.
class TableToolRun {
public:
    TableToolRun(app::Workspace& workspace, app::BusyGuard& guard, const TableToolFrame& frame,
                 app::ProgressSink& progress, app::Notifier& notifier);

    // The table as it is now (it changes under the tool only through the tool's own writes).
    const app::Grid& grid() const;
    int slot() const { return guard_.slot(); }
    app::Notifier& notifier() { return notifier_; }
    app::ProgressSink& progress() { return progress_; }

    // The resolved frame: the column field, the start row, and the last row (the last filled row of the
    // table, capped by a positive end row below it).
    int column() const { return column_; }
    int startRow() const { return startRow_; }
    int lastRow() const { return lastRow_; }

    // Progress of a loop over rows, called before `row` is done: the gauge shows the share of the rows from
    // startRow() to lastRow() done before it. Returns false once a stop was
    // asked for (the Stop button, or the program closing); tools that do not watch the stop flag ignore it,
    // and a tool that leaves early on it calls markStopped().
    bool rowDone(int row);
    // A progress point of a loop of `total` steps that does not walk the frame's rows.
    bool stepDone(qint64 step, qint64 total);
    bool stopRequested() const;
    // Lets the window answer (the Stop button) inside a long step that does not move the gauge.
    void pumpProgress();
    // The tool has passed its last point where it could stop: the window turns Stop off and says it is
    // finishing. replaceRowBlock() and the frame's end call it too.
    void finishing();
    // The last percentage the gauge showed.
    int percent() const { return std::max(lastPercent_, 0); }
    void markStopped() { stopped_ = true; }
    bool stopped() const { return stopped_; }

    // A sentence the end-of-run message gets after what the run changed (such as the columns a tool kept
    // because they hold data outside its rows).
    void addEndNote(const QString& note) { notes_.append(note); }
    const QStringList& endNotes() const { return notes_; }
    // The rows the tool works out in place of the frame's rows (startRow() to lastRow()), or of the rows
    // `first` to `last`; one block per run.
    ToolRows& rows() { return rows(startRow_, lastRow_); }
    ToolRows& rows(int first, int last);
    // Tells the end-of-run count that the columns of the table from `first` on now stand for the old
    // columns `origins` (0: a column made afresh), and the columns after them for the old ones from
    // `resume` on (see app::AxisReshape): cells that only moved sideways are not counted as changed.
    void reshapeColumns(int first, std::vector<int> origins, int resume);
    // What the tool said of the table's shape, for app::tableChanges.
    const app::TableReshape& reshape() const { return reshape_; }

private:
    friend class ToolRows;
    friend bool rewriteRows(TableToolRun&, int, int, bool, const RowRewrite&);
    friend TableToolOutcome runTableTool(app::Workspace&, int, const TableToolFrame&, bool,
                                         const std::function<void(TableToolRun&)>&, app::ProgressSink&,
                                         app::Notifier&);
    // Writes through the workspace's edit frame with the run's guard (the snapshot was taken by the frame).
    // Only the frame's two ways of handing rows over call it.
    bool editCells(const app::TableExtent& extent, const app::TableEdit& edit);
    // Writes rows rewritten in place (rising row numbers): the extent covers the new cells and the old ones
    // a shorter row leaves empty.
    void writeRowsInPlace(std::vector<std::pair<int, app::GridRow>>& rows);
    // Writes the rows handed over (see ToolRows) when they change the table, once the tool has returned.
    void writeRows();
    // Replaces the rows from `first` to `last` by `rows` (cells from column 1): the rows after `last` follow
    // the rebuilt block unchanged, and the rows they leave below become empty. The grid grows when the new
    // rows need it. One edit, one view update, after the last point where the tool could stop. With `moved`,
    // `origins` names for each new row the row of the table it was made from (0: none), so the end-of-run
    // count tells added, removed and changed rows from rows that only moved.
    void replaceRowBlock(int first, int last, std::vector<app::GridRow> rows, std::vector<int> origins,
                         bool moved);

    app::Workspace& workspace_;
    app::BusyGuard& guard_;
    app::ProgressSink& progress_;
    app::Notifier& notifier_;
    int column_ = 1;
    int startRow_ = 2;
    int lastRow_ = 0;
    int lastPercent_ = -1;
    bool finishing_ = false;
    bool stopped_ = false;
    app::TableReshape reshape_;
    QStringList notes_;
    std::unique_ptr<ToolRows> rows_;
};

// Walks rows firstRow..lastRow (reporting progress on each) and writes the rows `rewrite` gives new cells
// for, in batches as it goes; with `watchStop` a stop request ends the walk after writing what was done
// and marks the run stopped. Returns false when it was stopped.
bool rewriteRows(TableToolRun& run, int firstRow, int lastRow, bool watchStop, const RowRewrite& rewrite);

using TableToolBody = std::function<void(TableToolRun&)>;

// Runs `tool` on the table of `slot` in the frame described above. With `takesSnapshot` false (tools
// that only look at the table, or write only to the clipboard) no snapshot is taken and the tab is not
// marked modified. Never throws: an exception of the tool ends the run as failed.
TableToolOutcome runTableTool(app::Workspace& workspace, int slot, const TableToolFrame& frame,
                              bool takesSnapshot, const TableToolBody& tool, app::ProgressSink& progress,
                              app::Notifier& notifier);

// A list of column numbers such as "1, 3-5" expanded against the table's last filled column: items that
// are not numbers are skipped, each column once, in the order given.
QList<int> expandColumnList(const QString& text, const app::Grid& grid);

} // namespace gridora::tools
