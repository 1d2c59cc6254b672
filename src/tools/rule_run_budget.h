#pragma once

#include <QtGlobal>

#include <algorithm>
#include <atomic>

namespace gridora::tools {

// The most text one rule run may add to a table, in characters, whatever the free memory.
inline constexpr qint64 kRuleRunGrowthLimit = qint64(256) * 1024 * 1024;

// The most rows a rule run computes ahead of its writing on its worker threads, whatever their number:
// each changed row in flight is a new copy of the row.
inline constexpr int kRuleRunRowsInFlight = 3 * 32768;

// The growth budget of a run started now: kRuleRunGrowthLimit or a quarter of the memory free now (at two
// bytes a character), whichever is smaller.
qint64 defaultRuleRunGrowthBudget();

// The text a rule run adds to its cells, against its budget, in two accounts:
// - kept, on the writing thread in the order the cells are written: a cell fits when its text, at its
//   longest while the rules ran, grew no more than the budget has left; the first cell that does not
//   fit is refused, so what the run keeps never passes the budget and the run stops at the same cell on
//   any number of threads;
// - computed, shared by the worker threads that compute cells ahead of the writing (and the writing
//   thread when it computes a cell itself): the growth of every cell computed so far, kept or in flight.
//   A worker computes no further cell once it has reached the budget, and a cell it computes may grow
//   no more than the budget has left (the rules stop that cell at the first line that passes it), so the
//   text in flight is bounded by the budget whatever the number of threads.
// So the run holds at most about twice the budget of new text: what it kept and what it computed ahead
// (within the budget together), plus the cells the writing thread computes itself when a worker left
// them (each within what the kept account has left).
class RuleRunBudget {
public:
    explicit RuleRunBudget(qint64 limitChars) : limit_(limitChars) {}
    RuleRunBudget(const RuleRunBudget&) = delete;
    RuleRunBudget& operator=(const RuleRunBudget&) = delete;

    // Kept account, writing thread only.
    // How much a cell may still grow, at its longest, to fit.
    qint64 room() const { return limit_ - added_; }
    // Takes a written cell whose text grew `peakGrowth` characters at its longest and `growth` at the end
    // (a cell that shrinks gives nothing back); false when it does not fit.
    bool take(qint64 peakGrowth, qint64 growth) {
        if (std::max(peakGrowth, growth) > room())
            return false;
        if (growth > 0)
            added_ += growth;
        return true;
    }
    qint64 added() const { return added_; }
    qint64 limit() const { return limit_; }

    // Computed account, any thread. `pending` is growth a worker computed and has not claimed yet (it
    // claims in pieces, so the workers do not all write one counter for every cell).
    bool mayCompute(qint64 pending = 0) const { return computed() + pending < limit_; }
    // How much a cell computed now may grow at its longest.
    qint64 computeRoom(qint64 pending = 0) const {
        return std::max<qint64>(0, limit_ - computed() - pending);
    }
    void claim(qint64 growth) {
        if (growth > 0)
            computed_.fetch_add(growth, std::memory_order_relaxed);
    }
    qint64 computed() const { return computed_.load(std::memory_order_relaxed); }

    // What the run built on the way, any thread: the most a cell's text grew at its longest while its
    // rules ran, whether the cell was kept or refused (a cell stopped at the first rule line that passed
    // what was left counts what that line made), and the cells a worker ran that passed what was left of
    // the computed account (the writing thread runs them again).
    void noteCellPeak(qint64 peakGrowth) {
        qint64 seen = largestCellGrowth_.load(std::memory_order_relaxed);
        while (peakGrowth > seen &&
               !largestCellGrowth_.compare_exchange_weak(seen, peakGrowth, std::memory_order_relaxed)) {
        }
    }
    qint64 largestCellGrowth() const { return largestCellGrowth_.load(std::memory_order_relaxed); }
    void noteCellPastRoom() { cellsPastRoom_.fetch_add(1, std::memory_order_relaxed); }
    int cellsPastRoom() const { return cellsPastRoom_.load(std::memory_order_relaxed); }

private:
    const qint64 limit_;
    qint64 added_ = 0;
    std::atomic<qint64> computed_{0};
    std::atomic<qint64> largestCellGrowth_{0};
    std::atomic<int> cellsPastRoom_{0};
};

} // namespace gridora::tools
