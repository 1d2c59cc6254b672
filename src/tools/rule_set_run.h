#pragma once

#include "tools/rule_set.h"

namespace gridora::app {
class ProgressSink;
class Workspace;
} // namespace gridora::app

namespace gridora::tools {

struct RuleSetOutcome {
    int changedCells = 0;
    int limitedCells = 0; // cells where a rule's result passed the rule result limit and was abandoned
    bool visited = false; // the list named something: the undo snapshot was taken and cells visited
    bool stopped = false; // the user stopped the run; the cells done so far stay
    bool failed = false;  // the run broke off on an error; the cells done so far stay
    bool busy = false;    // the tab was busy with another operation: nothing was run
    // The text the run added reached its growth budget: the run stopped there, the cells done so far stay.
    bool overBudget = false;
    qint64 growthBudget = 0; // the run's growth budget, in characters
};

// Runs a rule set over the table of `slot`: expands the list against the table's extent, takes the undo
// snapshot, passes every planned cell through the rules (prepared once, rule files read once) and writes
// back what changed in batches of rows through the table's edit frame, counting the changed cells; marks
// the tab modified when a cell changed. Holds the tab's busy guard for the whole run (and runs nothing
// when the tab is busy already). Reports to `progress` (start, percent, stop) along the loop that drives
// the gauge, every 100 steps, and inside a cell whose rules work long (the cell then keeps its text), and
// stops there when the user asks or the table changed under the run; the cells written before a stop
// stay. Never throws.
// A long column is computed on `threads` threads (0: one per processor thread); the cells are still
// written, counted, reported and stopped in row order, so the outcome is that of a one-thread run.
// The text the run adds to the table is bounded by `growthBudget` characters (0: the default budget,
// defaultRuleRunGrowthBudget()): the first cell that would pass it is not written and the run stops there.
RuleSetOutcome runRuleSet(app::Workspace& workspace, int slot, const RuleSet& set,
                          app::ProgressSink& progress, int threads = 0, qint64 growthBudget = 0);

// The status line after a run: the changed cells, then whether the user stopped the run or it broke off.
QString ruleSetOutcomeText(const RuleSetOutcome& outcome);

} // namespace gridora::tools
