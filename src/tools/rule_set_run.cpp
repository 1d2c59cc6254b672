#include "tools/rule_set_run.h"

#include "app/grid.h"
#include "app/grid_primitives.h"
#include "app/heap_growth.h"
#include "app/progress.h"
#include "app/run_end.h"
#include "app/thread_team.h"
#include "app/workspace.h"
#include "rules/prepared_rules.h"
#include "text/exception_text.h"
#include "tools/rule_run_budget.h"
#include "tools/rule_set_list.h"
#include "tools/rule_set_plan.h"
#include "tools/tools_log.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <exception>
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace gridora::tools {

namespace {

constexpr int kStopCheckEvery = 100;
constexpr size_t kColumnBatch = 256;
// A column is run on several threads only when it has at least this many rows; shorter ones are not
// worth the threads.
constexpr int kParallelColumnRows = 4096;
// Rows a worker takes at a time, and rows per thread computed ahead of the writing in one round.
constexpr int kWorkerChunk = 64;
constexpr int kRoundRowsPerThread = 4096;
// Lines along rows (whole-table runs, listed rows) go to several threads when there are at least this
// many; a round computes this many rows per thread ahead of the writing.
constexpr int kParallelRowLines = 512;
constexpr int kRoundLinesPerThread = 128;
// Rounds in flight: one replayed, one computed, one prepared.
constexpr int kRoundSlots = 3;
// How long the run waits for its workers before giving the progress window its turn.
constexpr auto kStopPollInterval = std::chrono::milliseconds(100);
// Growth a worker gathers before it claims it from the shared budget.
constexpr qint64 kClaimPiece = qint64(1) << 16;

// Items of a round: `perThread` for every thread, but never more rows in flight (kRoundSlots rounds) than
// the run allows, whatever the number of threads.
int roundSize(int threads, int perThread) {
    return std::max(1, std::min(threads * perThread, kRuleRunRowsInFlight / kRoundSlots));
}

int runThreads(int requested) {
    return requested > 0 ? requested : app::ThreadTeam::coreCount();
}

// What the rules made of one cell on a worker.
struct CellResult {
    app::GridRow row; // the cell's row with the new text, when changed (a column visit)
    bool changed = false;
    bool limitHit = false;
    bool stopped = false; // the run was stopped inside (or before) this cell: it keeps its text
    // Not computed: what the workers computed ahead had spent the budget, or this cell's text passed what
    // was left of it. The writing thread computes it in row order.
    bool deferred = false;
    qsizetype growth = 0;     // characters the change adds to the cell (taken from the run's budget)
    qsizetype peakGrowth = 0; // characters the text had above the old one at its longest
    std::exception_ptr error;
};

// What the rules made of the cells of one row line on a worker: one result per column of the line, and
// the row with the changes of the cells computed, in rising column order (all of them when `whole`).
struct RowResult {
    std::vector<CellResult> cells;
    app::GridRow row;
    bool whole = true; // every cell of the line was computed
    int changed = 0;
    int firstChanged = 0;
    int lastChanged = 0;
};

// What a worker carries from cell to cell of its part of a round.
struct Worker {
    rules::RuleRunControl control;
    qint64 pending = 0; // growth computed and not yet claimed from the budget
};

// Whether the cell passed to a run on this thread ends the run, and whether it changed.
enum class CellStep { Same, Changed, End };

// A row rebuilt with `changes` (column, new text; in rising column order): only the new texts are
// encoded, the other cells are copied as they stand.
app::GridRow rowWithChanges(const app::GridRow& old, const std::vector<std::pair<int, QString>>& changes) {
    thread_local std::vector<app::GridRow::CellText> cells;
    cells.clear();
    for (const auto& [col, text] : changes)
        cells.push_back({col - 1, text});
    return old.withTexts(cells.data(), qsizetype(cells.size()));
}

// Rounds of work computed on a team of threads kept for the whole run, one round at a time, while the
// run's own thread goes on with other work (writing the round before).
class AheadRounds {
public:
    explicit AheadRounds(int threads) : team_(threads) {}
    ~AheadRounds() { finish(); }
    AheadRounds(const AheadRounds&) = delete;
    AheadRounds& operator=(const AheadRounds&) = delete;

    // Starts task(0) .. task(count - 1) on the team; the previous round must have been waited for.
    void start(int count, std::function<void(int)> task) {
        task_ = std::move(task);
        running_ = std::async(std::launch::async, [this, count] { team_.run(count, task_); });
    }

    // Waits for the round started last, calling poll() whenever the wait has lasted `interval`.
    template <typename Poll> void wait(std::chrono::milliseconds interval, const Poll& poll) {
        while (running_.wait_for(interval) != std::future_status::ready)
            poll();
        running_.get();
    }

    // Waits for a round still running, dropping what it threw (the caller is already leaving).
    void finish() noexcept {
        if (!running_.valid())
            return;
        running_.wait();
        try {
            running_.get();
        } catch (...) {
            qCWarning(toolsLog) << "a rule round computed past the end of the run failed:"
                                << text::currentExceptionText();
        }
    }

private:
    app::ThreadTeam team_;
    std::function<void(int)> task_;
    std::future<void> running_;
};

int gaugePercent(qint64 index, qint64 total) {
    return total > 0 ? int(std::lround(double(index) * 100.0 / double(total))) : 0;
}

class RuleSetRunner {
public:
    RuleSetRunner(const app::Grid& grid, app::BusyGuard& guard, const rules::PreparedRules& rules,
                  bool ignorecase, app::ProgressSink& progress, RuleSetOutcome& outcome, int threads)
        : grid_(grid), guard_(guard), rules_(rules), ignorecase_(ignorecase),
          judgesCells_(rules.judgesCells()), progress_(progress), outcome_(outcome), threads_(threads),
          budget_(outcome.growthBudget) {
        // A cell whose rules work long gives the progress window its turn between rule lines.
        control_.stopRequested = [this] {
            progress_.setPercent(lastPercent_);
            return guard_.interrupted() || progress_.stopped();
        };
    }

    void run(const RuleSetVisitPlan& plan) {
        // The changed rows are new memory, whether this thread or the workers build them.
        heapGrowth_.emplace();
        const int lines = plan.lineCount();
        lineCount_ = lines;
        const bool checkInside = !plan.wholeTable();
        countCells(plan);
        try {
            if (threads_ > 1 && lines >= kParallelRowLines) {
                std::vector<VisitLine> rowLines;
                if (distinctRowLines(plan, rowLines)) {
                    visitRowsOnThreads(plan, rowLines, checkInside);
                    takeReach();
                    takeFigures();
                    return;
                }
            }
            for (int i = 0; i < lines; ++i) {
                const VisitLine line = plan.line(grid_, i);
                beginLine(i, line);
                if (plan.wholeTable() && !checkpoint(line.fixed))
                    break;
                const bool goOn = line.downColumn ? visitColumn(line) : visitRow(line, checkInside);
                // A row is visited once per line, so what a line wrote is in the table before the next.
                flushRows();
                if (!goOn)
                    break;
                endLine(i, line);
            }
        } catch (...) {
            takeReach();
            flushRows(); // what was done stays done
            takeFigures();
            throw;
        }
        takeReach();
        takeFigures();
    }

private:
    static int extent(const VisitLine& line) { return std::max(0, line.last - line.first + 1); }

    // The cells the run visits, line by line as the plan's bounds stand now. A listed line's bounds are
    // taken again when it begins (an earlier line may have emptied the last row, or the same row was
    // listed twice), and the total follows them; the rows of the whole table are each visited once and
    // their bounds are the ones read here.
    void countCells(const RuleSetVisitPlan& plan) {
        const int lines = plan.lineCount();
        RuleSetReach& reach = outcome_.reach;
        reach.wholeTable = plan.wholeTable();
        if (!reach.wholeTable)
            estimates_.resize(size_t(lines));
        for (int i = 0; i < lines; ++i) {
            const VisitLine line = plan.line(grid_, i);
            total_ += extent(line);
            if (reach.wholeTable) {
                if (i == 0 || i == lines - 1)
                    reach.lines.append(line.fixed);
            } else {
                estimates_[size_t(i)] = extent(line);
                reach.lines.append(line.fixed);
            }
        }
    }

    void beginLine(int index, const VisitLine& line) {
        lastLine_ = index == lineCount_ - 1;
        lineFirst_ = line.first;
        at_ = line.first;
        if (!estimates_.empty()) {
            total_ += extent(line) - estimates_[size_t(index)];
            estimates_[size_t(index)] = extent(line);
        }
    }

    void endLine(int index, const VisitLine& line) {
        lineBase_ += extent(line);
        linesDone_ = index + 1;
        lineFirst_ = 0;
        at_ = 0;
    }

    // Called when a line's cells were all visited without a stop. After the last line's, the run has
    // passed its last point where it could stop: only its last batch is left to write, which runs to its
    // end, so the window turns its Stop off.
    void lineVisited() {
        if (lastLine_)
            progress_.finishing();
    }

    // Cells visited before the one at `at_`: those of the lines gone through and of this one up to it.
    qint64 cellsDone() const { return lineBase_ + std::max(0, at_ - lineFirst_); }

    // How far the run got, into the outcome; a run that ended early shows it on the gauge too.
    void takeReach() {
        RuleSetReach& reach = outcome_.reach;
        if (reachLost_) {
            reach = RuleSetReach();
            return;
        }
        reach.cellsTotal = total_;
        reach.cellsDone = cellsDone();
        reach.linesDone = linesDone_;
        reach.partFirst = lineFirst_;
        reach.partLast = at_ - 1;
        if ((outcome_.stopped || outcome_.overBudget) && gaugePercent(cellsDone(), total_) != lastPercent_) {
            lastPercent_ = gaugePercent(cellsDone(), total_);
            progress_.setPercent(lastPercent_);
        }
    }

    // What the budget saw, into the outcome.
    void takeFigures() {
        RuleRunFigures& figures = outcome_.figures;
        figures.computedGrowth = budget_.computed();
        figures.keptGrowth = budget_.added();
        figures.largestCellGrowth = budget_.largestCellGrowth();
        figures.cellsPastRoom = budget_.cellsPastRoom();
        figures.rowsInFlight = rowsInFlight_;
    }

    // The lines of a plan that runs along rows, each row at most once, so that no line reads what an
    // earlier one wrote and every line's bounds can be taken before the earlier lines are written.
    bool distinctRowLines(const RuleSetVisitPlan& plan, std::vector<VisitLine>& out) const {
        const int lines = plan.lineCount();
        out.reserve(size_t(lines));
        std::vector<int> rows;
        rows.reserve(size_t(lines));
        for (int i = 0; i < lines; ++i) {
            out.push_back(plan.line(grid_, i));
            if (out.back().downColumn)
                return false;
            rows.push_back(out.back().fixed);
        }
        std::sort(rows.begin(), rows.end());
        return std::adjacent_find(rows.begin(), rows.end()) == rows.end();
    }

    // The row lines with the rules run on several threads: workers compute a round of rows ahead, and
    // this thread goes through the round line by line exactly as the one-thread visit does (checkpoints,
    // progress, stop, counts, one write per line).
    void visitRowsOnThreads(const RuleSetVisitPlan& plan, const std::vector<VisitLine>& lines,
                            bool checkInside) {
        struct Round {
            std::vector<app::GridRow> rows; // the lines' rows as they were when the round began
            std::vector<RowResult> results;
        };
        Round rounds[kRoundSlots];
        runRounds(
            int(lines.size()), roundSize(threads_, kRoundLinesPerThread),
            [&](int slot, int first, int count) {
                Round& round = rounds[slot];
                round.rows.resize(size_t(count));
                round.results.resize(size_t(count));
                for (int k = 0; k < count; ++k)
                    round.rows[size_t(k)] = grid_.row(lines[size_t(first + k)].fixed);
            },
            [&](int slot, int first, int k, Worker& worker) {
                Round& round = rounds[slot];
                computeRow(lines[size_t(first + k)], round.rows[size_t(k)], round.results[size_t(k)], worker);
            },
            [&](int slot, int first, int count) {
                for (int k = 0; k < count; ++k) {
                    const VisitLine& line = lines[size_t(first + k)];
                    beginLine(first + k, line);
                    if (plan.wholeTable() && !checkpoint(line.fixed))
                        return false;
                    const bool goOn = replayRow(line, rounds[slot].results[size_t(k)], checkInside);
                    flushRows();
                    if (!goOn)
                        return false;
                    endLine(first + k, line);
                }
                return true;
            });
    }

    // Runs `total` items in rounds of `roundSize`: prepare(slot, first, count) on this thread takes what
    // the workers may read of the table, compute(slot, first, k, worker) runs on the workers, and
    // replay(slot, first, count) writes on this thread; it returns false to end the run. While a round
    // is replayed, the workers compute the next one and this thread has already prepared the one after,
    // each in a slot of its own (kRoundSlots), so the workers only read what prepare() took and never
    // the table being written, and never wait for a prepare. Returns false when replay() ended it.
    template <typename Prepare, typename Compute, typename Replay>
    bool runRounds(int total, int roundSize, const Prepare& prepare, const Compute& compute,
                   const Replay& replay) {
        AheadRounds& ahead = aheadRounds();
        auto countFrom = [&](int first) { return std::min(roundSize, total - first); };
        // The rows each slot holds: a slot keeps its round's rows until it is prepared again.
        int held[kRoundSlots] = {};
        auto prepareSlot = [&](int slot, int first) {
            prepare(slot, first, countFrom(first));
            held[slot] = countFrom(first);
            int rows = 0;
            for (int count : held)
                rows += count;
            rowsInFlight_ = std::max(rowsInFlight_, rows);
        };
        auto start = [&](int slot, int first) {
            const int count = countFrom(first);
            const int chunks = (count - 1) / kWorkerChunk + 1;
            ahead.start(chunks, [this, &compute, slot, first, count](int chunk) {
                Worker worker;
                worker.control.stopRequested = [this] { return abort_.load(std::memory_order_relaxed); };
                const int to = std::min(count, (chunk + 1) * kWorkerChunk);
                for (int k = chunk * kWorkerChunk; k < to; ++k)
                    compute(slot, first, k, worker);
                budget_.claim(worker.pending);
            });
        };
        try {
            prepareSlot(0, 0);
            start(0, 0);
            if (roundSize < total)
                prepareSlot(1, roundSize);
            int slot = 0;
            for (int first = 0; first < total; first += roundSize) {
                ahead.wait(kStopPollInterval, [this] {
                    if (abort_.load(std::memory_order_relaxed))
                        return;
                    progress_.setPercent(lastPercent_);
                    if (guard_.interrupted() || progress_.stopped())
                        abort_.store(true, std::memory_order_relaxed);
                });
                const int next = first + roundSize;
                if (next < total)
                    start((slot + 1) % kRoundSlots, next);
                if (next + roundSize < total)
                    prepareSlot((slot + 2) % kRoundSlots, next + roundSize);
                if (!replay(slot, first, countFrom(first))) {
                    // What the workers compute past a stop is thrown away.
                    abort_.store(true, std::memory_order_relaxed);
                    ahead.finish();
                    return false;
                }
                slot = (slot + 1) % kRoundSlots;
            }
        } catch (...) {
            abort_.store(true, std::memory_order_relaxed);
            ahead.finish();
            throw;
        }
        return true;
    }

    AheadRounds& aheadRounds() {
        if (!ahead_) {
            ahead_ = std::make_unique<AheadRounds>(threads_);
        }
        return *ahead_;
    }

    // The cells of a row line on a worker. A line that ends early (a stop, an error, the budget) keeps
    // the changes of the cells before that place in its row, for the writing to take from.
    void computeRow(const VisitLine& line, const app::GridRow& old, RowResult& out, Worker& worker) {
        const int width = std::max(0, line.last - line.first + 1);
        out.cells.assign(size_t(width), CellResult());
        out.row = app::GridRow();
        out.whole = true;
        out.changed = 0;
        thread_local std::vector<std::pair<int, QString>> changes;
        changes.clear();
        for (int k = 0; k < width; ++k) {
            CellResult& cell = out.cells[size_t(k)];
            std::optional<QString> result = computeText(old, line.first + k, cell, worker);
            if (cell.stopped || cell.error || cell.deferred) {
                out.whole = false;
                break;
            }
            if (result)
                changes.push_back({line.first + k, std::move(*result)});
        }
        if (changes.empty())
            return;
        out.row = rowWithChanges(old, changes);
        out.changed = int(changes.size());
        out.firstChanged = changes.front().first;
        out.lastChanged = changes.back().first;
        changes.clear();
    }

    // The rules over the cell in column `col` of `row` on a worker, within what the budget has left of
    // what the workers computed: fills `out` and gives the new text when the cell changed.
    std::optional<QString> computeText(const app::GridRow& row, int col, CellResult& out, Worker& worker) {
        if (abort_.load(std::memory_order_relaxed)) {
            out.stopped = true;
            return std::nullopt;
        }
        if (leavesAlone(row, col))
            return std::nullopt;
        if (!budget_.mayCompute(worker.pending)) {
            out.deferred = true;
            return std::nullopt;
        }
        try {
            const QString text = row.text(col - 1);
            rules::RuleRunControl& control = worker.control;
            control.lengthLimit = text.size() + budget_.computeRoom(worker.pending);
            QString result = rules_.run(text, ignorecase_, nullptr, &control);
            budget_.noteCellPeak(control.peakLength - text.size());
            if (control.overLength)
                budget_.noteCellPastRoom();
            out.stopped = control.stopped;
            out.deferred = control.overLength;
            // A cell left to the writing thread is counted when that thread runs it.
            out.limitHit = control.limitHit && !out.deferred;
            control.limitHit = false;
            control.stopped = false;
            control.overLength = false;
            if (out.stopped || out.deferred)
                return std::nullopt;
            out.peakGrowth = control.peakLength - text.size();
            if (result == text)
                return std::nullopt;
            out.changed = true;
            out.growth = result.size() - text.size();
            if (out.growth > 0) {
                worker.pending += out.growth;
                if (worker.pending >= kClaimPiece) {
                    budget_.claim(worker.pending);
                    worker.pending = 0;
                }
            }
            return result;
        } catch (...) {
            out.error = std::current_exception();
            return std::nullopt;
        }
    }

    // A worker's cell as the writing reaches it: its error is thrown, a limit hit counted, and a stop
    // inside it ends the visit (false).
    bool reachCell(const CellResult& cell) {
        if (cell.error)
            std::rethrow_exception(cell.error);
        if (cell.limitHit)
            ++outcome_.limitedCells;
        if (cell.stopped) {
            stopInsideCell();
            return false;
        }
        return true;
    }

    // visitRow() over the cells a worker computed. A line gone through to its end takes the row the
    // worker built; a line that stops early, or that the worker left to this thread part way, is built
    // from the changes before that place (their texts read from the worker's row) and those made here.
    bool replayRow(const VisitLine& line, RowResult& result, bool checkInside) {
        bool goOn = true;
        bool here = false; // the cells from here on are run on this thread
        // The row as the worker read it: no line before this one wrote it, and this one writes it after.
        const app::GridRow& old = grid_.row(line.fixed);
        for (int col = line.first; col <= line.last; ++col) {
            at_ = col;
            if (checkInside && !checkpoint(col)) {
                goOn = false;
                break;
            }
            CellResult& cell = result.cells[size_t(col - line.first)];
            if (here || cell.deferred) {
                here = true;
                QString text;
                const CellStep step = cellHere(old, col, text);
                if (step == CellStep::End) {
                    goOn = false;
                    break;
                }
                if (step == CellStep::Changed)
                    changes_.push_back({col, std::move(text)});
                continue;
            }
            if (!reachCell(cell)) {
                goOn = false;
                break;
            }
            if (!withinBudget(cell.peakGrowth, cell.changed ? cell.growth : 0)) {
                goOn = false;
                break;
            }
            if (cell.changed)
                changes_.push_back({col, result.row.text(col - 1)});
        }
        if (goOn)
            lineVisited();
        if (goOn && !here && result.whole && result.changed > 0) {
            changes_.clear();
            builtRows_.push_back({line.fixed, std::move(result.row)});
            builtCells_ += result.changed;
            firstCol_ = std::min(firstCol_, result.firstChanged);
            lastCol_ = std::max(lastCol_, result.lastChanged);
        } else {
            buildRow(line.fixed);
        }
        return goOn;
    }

    // False when the run is to stop: the user asked, or the table changed under the run, in which case
    // the rows built from the old texts are dropped.
    // Asked before each step of the loop that drives the stop check, with `at_` on the cell the step visits
    // (the first of its row, for a row of the whole table): the gauge shows the cells visited before it.
    bool checkpoint(int index) {
        if (index % kStopCheckEvery != 0)
            return true;
        lastPercent_ = gaugePercent(cellsDone(), total_);
        progress_.setPercent(lastPercent_);
        if (guard_.interrupted() || progress_.stopped()) {
            if (guard_.tableChangedElsewhere())
                dropChanges();
            outcome_.stopped = true;
            return false;
        }
        return true;
    }

    // False when the run is to stop.
    // Changes of a column are written in batches: the rows rebuilt together rather than between the runs
    // of the rules keep the rules' working memory apart from the table's, which a million-row column
    // notices.
    bool visitColumn(const VisitLine& line) {
        if (threads_ > 1 && line.last - line.first + 1 >= kParallelColumnRows)
            return visitColumnOnThreads(line);
        bool goOn = true;
        try {
            for (int row = line.first; row <= line.last; ++row) {
                at_ = row;
                if (!checkpoint(row)) {
                    goOn = false;
                    break;
                }
                prefetchAhead(line, row);
                QString result;
                const CellStep step = cellHere(grid_.row(row), line.fixed, result);
                if (step == CellStep::End) {
                    goOn = false;
                    break;
                }
                // An unchanged text written back is the same cell, so only changes are written.
                if (step == CellStep::Changed)
                    addColumnChange(line.fixed, row, std::move(result));
            }
            if (goOn)
                lineVisited();
        } catch (...) {
            writeColumn(line.fixed);
            throw;
        }
        writeColumn(line.fixed);
        return goOn;
    }

    // A walk down a column waits on memory for every row, which lies apart from the one before: the rows a
    // little further down are asked for ahead, their starts first and their cells once the starts are in.
    void prefetchAhead(const VisitLine& line, int row) const {
        constexpr int kRowsAhead = 16;
        constexpr int kCellsAhead = 8;
        if (row + kRowsAhead <= line.last)
            grid_.row(row + kRowsAhead).prefetch();
        if (row + kCellsAhead <= line.last)
            grid_.row(row + kCellsAhead).prefetchCell(line.fixed - 1);
    }

    // The same visit with the rules run on several threads: workers compute the new texts of a round of
    // rows ahead, and this thread goes through the round in row order exactly as the one-thread visit
    // does (checkpoints, progress, stop, counts, batches), so only the texts come from the workers. What
    // was computed past a stop is thrown away.
    bool visitColumnOnThreads(const VisitLine& line) {
        struct Round {
            std::vector<app::GridRow> rows; // the rows as they were when the round began
            std::vector<CellResult> results;
            // The rows of the round this slot held before. Often the last hold on a row that an earlier
            // visit rebuilt and this one has replaced; the workers let them go, so that freeing them
            // does not fall to this thread.
            std::vector<app::GridRow> released;
        };
        Round rounds[kRoundSlots];
        const int col = line.fixed;
        bool goOn = true;
        try {
            goOn = runRounds(
                line.last - line.first + 1, roundSize(threads_, kRoundRowsPerThread),
                [&](int slot, int first, int count) {
                    Round& round = rounds[slot];
                    round.released.swap(round.rows);
                    round.rows.resize(size_t(count));
                    round.results.resize(size_t(count));
                    for (int k = 0; k < count; ++k)
                        round.rows[size_t(k)] = grid_.row(line.first + first + k);
                },
                [&](int slot, int, int k, Worker& worker) {
                    Round& round = rounds[slot];
                    if (size_t(k) < round.released.size())
                        round.released[size_t(k)] = app::GridRow();
                    computeCell(col, round.rows[size_t(k)], round.results[size_t(k)], worker);
                },
                [&](int slot, int first, int count) {
                    for (int k = 0; k < count; ++k) {
                        const int row = line.first + first + k;
                        at_ = row;
                        if (!checkpoint(row))
                            return false;
                        CellResult& cell = rounds[slot].results[size_t(k)];
                        if (cell.deferred) {
                            // No earlier row of this column is written yet: the row is the one the
                            // worker read.
                            const app::GridRow& old = grid_.row(row);
                            QString result;
                            const CellStep step = cellHere(old, col, result);
                            if (step == CellStep::End)
                                return false;
                            if (step == CellStep::Changed)
                                addBuiltRow(col, row, old.withText(col - 1, result));
                            continue;
                        }
                        if (!reachCell(cell))
                            return false;
                        if (!withinBudget(cell.peakGrowth, cell.changed ? cell.growth : 0))
                            return false;
                        if (cell.changed)
                            addBuiltRow(col, row, std::move(cell.row));
                    }
                    return true;
                });
            if (goOn)
                lineVisited();
        } catch (...) {
            writeColumn(col);
            throw;
        }
        writeColumn(col);
        return goOn;
    }

    void computeCell(int col, const app::GridRow& row, CellResult& out, Worker& worker) {
        out = CellResult();
        // The row is rebuilt here, off the writing thread: no other cell of it changes in this visit.
        if (std::optional<QString> result = computeText(row, col, out, worker))
            out.row = row.withText(col - 1, *result);
    }

    // Whether the stored bytes of the cell in column `col` show that the rules leave it as it is, so it
    // is neither decoded nor run.
    bool leavesAlone(const app::GridRow& row, int col) const {
        return judgesCells_ && !rules_.mayChange(row.utf8(col - 1), ignorecase_);
    }

    void stopInsideCell() {
        outcome_.stopped = true;
        if (guard_.tableChangedElsewhere())
            dropChanges();
    }

    // The table changed under the run: what was built from its old texts and not written yet is dropped,
    // so the cells kept are no longer those before the place the run reached, and it tells no reach.
    void dropChanges() {
        changes_.clear();
        columnChanges_.clear();
        dropRows();
        reachLost_ = true;
    }

    // The rules over one cell; a stop inside it leaves the cell as it was.
    QString runCell(const QString& text) {
        QString result = rules_.run(text, ignorecase_, nullptr, &control_);
        if (control_.stopped)
            stopInsideCell();
        if (control_.limitHit) {
            ++outcome_.limitedCells;
            control_.limitHit = false;
        }
        return result;
    }

    // Takes a cell's growth (at its longest, and at the end when it changed) from the run's budget, in row
    // order on the writing thread, so a run on threads stops where a one-thread run does; false (and the
    // run stops there) when it would pass it.
    bool withinBudget(qsizetype peakGrowth, qsizetype growth) {
        if (budget_.take(peakGrowth, growth))
            return true;
        outcome_.overBudget = true;
        return false;
    }

    // One cell run on this thread in row order, within what the budget has left of what the run kept: the
    // rules stop at the first line that grows the text past it, and the run stops there. End when the run
    // is to stop at this cell (the user asked, the cell passed the budget); `result` gets a changed text.
    CellStep cellHere(const app::GridRow& row, int col, QString& result) {
        if (leavesAlone(row, col))
            return CellStep::Same;
        const QString text = row.text(col - 1);
        control_.lengthLimit = text.size() + budget_.room();
        result = runCell(text);
        budget_.noteCellPeak(control_.peakLength - text.size());
        if (control_.stopped)
            return CellStep::End;
        if (control_.overLength) {
            control_.overLength = false;
            outcome_.overBudget = true;
            return CellStep::End;
        }
        const bool changed = result != text;
        const qsizetype growth = changed ? result.size() - text.size() : 0;
        if (!withinBudget(control_.peakLength - text.size(), growth))
            return CellStep::End;
        if (!changed)
            return CellStep::Same;
        budget_.claim(growth);
        return CellStep::Changed;
    }

    void addColumnChange(int col, int row, QString text) {
        columnChanges_.push_back({row, std::move(text)});
        if (columnChanges_.size() == kColumnBatch)
            writeColumn(col);
    }

    // A row rebuilt by a worker joins the batch as buildRow() would have built it.
    void addBuiltRow(int col, int row, app::GridRow cells) {
        builtRows_.push_back({row, std::move(cells)});
        ++builtCells_;
        firstCol_ = std::min(firstCol_, col);
        lastCol_ = std::max(lastCol_, col);
        if (builtRows_.size() == kColumnBatch)
            flushRows();
    }

    void writeColumn(int col) {
        for (auto& [row, text] : columnChanges_) {
            changes_.push_back({col, std::move(text)});
            buildRow(row);
        }
        columnChanges_.clear();
        flushRows();
    }

    // The cells of a row run first and the row is written once with all of its changes.
    bool visitRow(const VisitLine& line, bool checkInside) {
        const app::GridRow row = grid_.row(line.fixed);
        bool goOn = true;
        for (int col = line.first; col <= line.last; ++col) {
            at_ = col;
            if (checkInside && !checkpoint(col)) {
                goOn = false;
                break;
            }
            QString result;
            const CellStep step = cellHere(row, col, result);
            if (step == CellStep::End) {
                goOn = false;
                break;
            }
            if (step == CellStep::Changed)
                changes_.push_back({col, std::move(result)});
        }
        if (goOn)
            lineVisited();
        buildRow(line.fixed);
        if (builtRows_.size() >= kColumnBatch)
            flushRows();
        return goOn;
    }

    // Rebuilds a row with the pending changes (in rising column order).
    void buildRow(int row) {
        if (changes_.empty())
            return;
        builtRows_.push_back({row, rowWithChanges(grid_.row(row), changes_)});
        builtCells_ += int(changes_.size());
        firstCol_ = std::min(firstCol_, changes_.front().first);
        lastCol_ = std::max(lastCol_, changes_.back().first);
        changes_.clear();
    }

    // Writes the rebuilt rows through the table's edit frame, as one block of changed cells.
    void flushRows() {
        if (builtRows_.empty())
            return;
        int firstRow = builtRows_.front().first;
        int lastRow = firstRow;
        for (const auto& built : builtRows_) {
            firstRow = std::min(firstRow, built.first);
            lastRow = std::max(lastRow, built.first);
        }
        guard_.editTable(
            app::TableExtent::block(firstCol_, firstRow, lastCol_, lastRow),
            [this](app::Grid& grid) {
                for (auto& [row, cells] : builtRows_)
                    grid.setRow(row, std::move(cells));
                return true;
            },
            app::SnapshotPolicy::Keep);
        outcome_.changedCells += builtCells_;
        dropRows();
    }

    void dropRows() {
        builtRows_.clear();
        builtCells_ = 0;
        firstCol_ = std::numeric_limits<int>::max();
        lastCol_ = 0;
    }

    const app::Grid& grid_;
    app::BusyGuard& guard_;
    const rules::PreparedRules& rules_;
    const bool ignorecase_;
    const bool judgesCells_; // whether the rules can tell from a cell's bytes that they leave it alone
    app::ProgressSink& progress_;
    RuleSetOutcome& outcome_;
    const int threads_;
    rules::RuleRunControl control_;
    RuleRunBudget budget_;
    int rowsInFlight_ = 0;           // the most rows the rounds held at once
    std::atomic<bool> abort_{false}; // the workers are to stop between rule lines
    int lastPercent_ = 0;
    // The gauge: the cells the run visits (total_), those of the lines gone through (lineBase_, linesDone_),
    // and in the line at work its first index and the one being visited (at_).
    qint64 total_ = 0;
    std::vector<int> estimates_; // listed lines: the cells counted for each, until it begins
    qint64 lineBase_ = 0;
    int linesDone_ = 0;
    int lineFirst_ = 0;
    int at_ = 0;
    int lineCount_ = 0;
    bool lastLine_ = false;  // the line at work is the plan's last
    bool reachLost_ = false; // the table changed under the run
    // Held while the run lasts: it fills the table with new rows (on the workers, together).
    std::optional<app::WideHeapGrowth> heapGrowth_;
    std::unique_ptr<AheadRounds> ahead_;                 // the workers, started by the first visit on threads
    std::vector<std::pair<int, QString>> changes_;       // column, new text
    std::vector<std::pair<int, QString>> columnChanges_; // row, new text
    std::vector<std::pair<int, app::GridRow>> builtRows_; // row, rebuilt cells not yet written
    int builtCells_ = 0;
    int firstCol_ = std::numeric_limits<int>::max();
    int lastCol_ = 0;
};

} // namespace

RuleSetOutcome runRuleSet(app::Workspace& workspace, int slot, const RuleSet& set,
                          app::ProgressSink& progress, int threads, qint64 growthBudget) {
    RuleSetOutcome outcome;
    outcome.growthBudget = growthBudget > 0 ? growthBudget : defaultRuleRunGrowthBudget();
    if (!workspace.isAlive(slot))
        return outcome;
    app::BusyGuard guard = workspace.tryMarkBusy(slot);
    if (!guard) {
        outcome.busy = true;
        return outcome;
    }
    progress.start();
    progress.setPercent(0);
    try {
        const app::Grid& grid = workspace.sheet(slot).grid();
        const int bound = set.axis == RuleSetAxis::Columns ? app::GETLastColumn(grid) : app::GETLastRow(grid);
        const QList<int> list = expandRuleSetList(set.listText, bound);
        if (!list.isEmpty()) {
            workspace.takeSnapshot(slot);
            outcome.visited = true;
            outcome.reach.axis = set.axis;
            // Rule files are read once for the whole run, not once per cell.
            const rules::PreparedRules rules = rules::PreparedRules::prepare(set.rules, true);
            const RuleSetVisitPlan plan(grid, set.axis, list, std::max(set.startValue, 1));
            RuleSetRunner(grid, guard, rules, !set.matchCase, progress, outcome, runThreads(threads))
                .run(plan);
        }
    } catch (...) {
        qCWarning(toolsLog) << "the rule set run over tab" << slot
                            << "broke off, the cells done so far stay:" << text::currentExceptionText();
        outcome.failed = true;
    }
    progress.finish();
    return outcome;
}

QString ruleSetOutcomeText(const RuleSetOutcome& outcome) {
    const bool endedEarly = outcome.failed || outcome.overBudget || outcome.stopped;
    const bool reached = endedEarly && outcome.reach.cellsTotal > 0;
    app::RunEnd end;
    end.failed = outcome.failed;
    end.stopped = outcome.overBudget || outcome.stopped;
    end.percentDone = reached ? gaugePercent(outcome.reach.cellsDone, outcome.reach.cellsTotal) : -1;
    end.changes.changedCells = outcome.changedCells;
    QStringList sentences{app::runEndText(end)};
    if (outcome.limitedCells > 0)
        sentences << QStringLiteral("Правило дало слишком длинный текст и не применено в ячейках: %1")
                         .arg(outcome.limitedCells);
    if (!outcome.failed && outcome.overBudget)
        sentences << QStringLiteral(
                         "Причина остановки: правила добавили бы в таблицу больше %1 символов текста")
                         .arg(outcome.growthBudget);
    if (reached) {
        QString reach = ruleSetReachText(outcome.reach);
        reach[0] = reach[0].toUpper();
        sentences << reach;
    }
    return sentences.join(QStringLiteral(". "));
}

namespace {

// Numbers in the order given, consecutive rising ones joined into a range ("2–5000"); past a dozen
// pieces the rest is counted.
QString numbersText(const QList<int>& numbers) {
    constexpr int kPiecesShown = 12;
    QStringList pieces;
    int rest = 0;
    for (qsizetype i = 0; i < numbers.size();) {
        qsizetype j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1)
            ++j;
        if (pieces.size() < kPiecesShown)
            pieces.append(j == i ? QString::number(numbers[i])
                                 : QStringLiteral("%1–%2").arg(numbers[i]).arg(numbers[j]));
        else
            rest += int(j - i + 1);
        i = j + 1;
    }
    QString text = pieces.join(QStringLiteral(", "));
    if (rest > 0)
        text += QStringLiteral(" и ещё %1").arg(rest);
    return text;
}

QList<int> numbersFrom(int first, int last) {
    QList<int> numbers;
    for (int n = first; n <= last; ++n)
        numbers.append(n);
    return numbers;
}

} // namespace

QString ruleSetReachText(const RuleSetReach& reach) {
    const bool columns = !reach.wholeTable && reach.axis == RuleSetAxis::Columns;
    // The lines are columns (their cells rows) only for listed columns; otherwise they are rows.
    const QString one = columns ? QStringLiteral("столбец") : QStringLiteral("строка");
    const QString many = columns ? QStringLiteral("столбцы") : QStringLiteral("строки");
    const QString cellOne = columns ? QStringLiteral("строка") : QStringLiteral("столбец");
    const QString cellMany = columns ? QStringLiteral("строки") : QStringLiteral("столбцы");
    auto linesText = [&](const QList<int>& numbers) {
        return (numbers.size() == 1 ? one : many) + u' ' + numbersText(numbers);
    };
    QList<int> lines = reach.lines;
    if (reach.wholeTable)
        lines = reach.lines.isEmpty() ? QList<int>() : numbersFrom(reach.lines.first(), reach.lines.last());
    const int done = int(std::min<qsizetype>(reach.linesDone, lines.size()));
    const bool part = reach.partLast >= reach.partFirst && done < lines.size();
    // No percentage here: the run's first sentence ("Остановлено на 40 %") already gives it.
    QString text = QStringLiteral("пройдено ячеек: %1 из %2").arg(reach.cellsDone).arg(reach.cellsTotal);
    QStringList passed;
    if (done > 0)
        passed.append(linesText(lines.mid(0, done)) + QStringLiteral(" целиком"));
    if (part)
        passed.append(
            QStringLiteral("%1 %2 — %3")
                .arg(one)
                .arg(lines[done])
                .arg(reach.partFirst == reach.partLast
                         ? cellOne + u' ' + QString::number(reach.partFirst)
                         : cellMany + QStringLiteral(" %1–%2").arg(reach.partFirst).arg(reach.partLast)));
    if (!passed.isEmpty())
        text += QStringLiteral("; пройдены: ") + passed.join(QStringLiteral(", "));
    const QList<int> untouched = lines.mid(done + (part ? 1 : 0));
    if (!untouched.isEmpty())
        text += QStringLiteral("; не тронуты: ") + linesText(untouched);
    return text;
}

} // namespace gridora::tools
