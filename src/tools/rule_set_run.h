#pragma once

#include "tools/rule_set.h"

#include <QList>

namespace gridora::app {
class ProgressSink;
class Workspace;
} // namespace gridora::app

namespace gridora::tools {

// How far a run got, in the order it visits the cells (the lines of its plan one after another, each
// from its first index on): the cells before that place were done and stay, those after it were not
// touched. The gauge shows cellsDone of cellsTotal.
struct RuleSetReach {
    qint64 cellsDone = 0;  // cells visited whose outcome stays
    qint64 cellsTotal = 0; // cells the run visits when it goes to its end
    RuleSetAxis axis = RuleSetAxis::Columns;
    bool wholeTable = false;
    // The lines in the order visited: the listed columns or rows; for the whole table, its first and last
    // row.
    QList<int> lines;
    int linesDone = 0; // lines visited to their end
    // In the line after them: its first index (row of a column, column of a row) and the last one
    // visited; partLast < partFirst when none was.
    int partFirst = 0;
    int partLast = -1;
};

// What a run's growth budget saw (RuleRunBudget), in characters unless said otherwise: it tells how much
// memory the run's new text took at most, without asking the system.
struct RuleRunFigures {
    qint64 computedGrowth = 0;    // the growth of every cell computed: kept, or computed ahead and dropped
    qint64 keptGrowth = 0;        // the growth of the cells written to the table
    qint64 largestCellGrowth = 0; // the most one cell's text grew at its longest while its rules ran
    int cellsPastRoom = 0;        // cells a worker ran that grew past what was left of the budget
    int rowsInFlight = 0;         // the most rows the workers' rounds held at once (0 on one thread)
};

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
    RuleSetReach reach;      // how far the run got
    RuleRunFigures figures;  // what the budget saw
};

// Runs a rule set over the table of `slot`: expands the list against the table's extent, takes the undo
// snapshot, passes every planned cell through the rules (prepared once, rule files read once) and writes
// back what changed in batches of rows through the table's edit frame, counting the changed cells; marks
// the tab modified when a cell changed. Holds the tab's busy guard for the whole run (and runs nothing
// when the tab is busy already). Reports to `progress` (start, percent, stop) every 100 steps of the loop
// that drives the stop check, and inside a cell whose rules work long (the cell then keeps its text), and
// stops there when the user asks or the table changed under the run; the cells written before a stop
// stay. The percentage is that of the cells visited among all the run visits, in the order it visits
// them, so the cells a stop keeps are the first ones of that order and the gauge shows how many. Never
// throws.
// A long column is computed on `threads` threads (0: one per processor thread); the cells are still
// written, counted, reported and stopped in row order, so the outcome is that of a one-thread run.
// The text the run adds to the table is bounded by `growthBudget` characters (0: the default budget,
// defaultRuleRunGrowthBudget()): the first cell that would pass it, at its longest while its rules ran,
// is not written and the run stops there. The workers share the budget (RuleRunBudget): they compute no
// further cells once what they computed ahead reaches it, so the new text held at once stays within about
// twice the budget on any number of threads, and the rows in flight within kRuleRunRowsInFlight.
RuleSetOutcome runRuleSet(app::Workspace& workspace, int slot, const RuleSet& set,
                          app::ProgressSink& progress, int threads = 0, qint64 growthBudget = 0);

// The end-of-run message (app::runEndText: how the run ended and the cells it changed), then the cells
// where a rule's result was too long, why the budget stopped the run, and for a run that ended early how
// far it got (ruleSetReachText), each a sentence of its own.
QString ruleSetOutcomeText(const RuleSetOutcome& outcome);

// How far a run that ended early got, in the user's terms: the cells visited of all, the lines gone
// through, the part of the line it ended in and the lines not touched, e.g. "пройдено ячеек: 1597 из 3996;
// пройдены: столбец 12 целиком, столбец 3 — строки 2–599; не тронуты: столбцы 4, 9".
QString ruleSetReachText(const RuleSetReach& reach);

} // namespace gridora::tools
