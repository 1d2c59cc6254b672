#include "tools/rule_set_run.h"

#include "app/grid.h"
#include "app/grid_primitives.h"
#include "app/progress.h"
#include "app/undo.h"
#include "app/workspace.h"
#include "rules/prepared_rules.h"
#include "tools/rule_set_list.h"
#include "tools/rule_set_plan.h"

#include <cmath>

namespace gridora::tools {

namespace {

constexpr int kStopCheckEvery = 100;

int gaugePercent(int index, int total) {
    return total > 0 ? int(std::lround(double(index) * 100.0 / double(total))) : 0;
}

class RuleSetRunner {
public:
    RuleSetRunner(app::Grid& grid, const rules::PreparedRules& rules, bool ignorecase,
                  app::ProgressSink& progress, RuleSetOutcome& outcome)
        : grid_(grid), rules_(rules), ignorecase_(ignorecase), progress_(progress), outcome_(outcome) {}

    void run(const RuleSetVisitPlan& plan) {
        const int lines = plan.lineCount();
        for (int i = 0; i < lines; ++i) {
            const VisitLine line = plan.line(grid_, i);
            if (plan.wholeTable() && !checkpoint(line.fixed, plan.lastRow()))
                return;
            for (int index = line.first; index <= line.last; ++index) {
                if (!plan.wholeTable() && !checkpoint(index, line.last))
                    return;
                if (line.downColumn)
                    visit(line.fixed, index);
                else
                    visit(index, line.fixed);
            }
        }
    }

private:
    // False when the user asked to stop.
    bool checkpoint(int index, int total) {
        if (index % kStopCheckEvery != 0)
            return true;
        progress_.setPercent(gaugePercent(index, total));
        if (progress_.stopped()) {
            outcome_.stopped = true;
            return false;
        }
        return true;
    }

    void visit(int col, int row) {
        const QString text = grid_.cellAtColRow(col, row);
        const QString result = rules_.run(text, ignorecase_);
        // An unchanged text written back is the same cell, so only changes are written.
        if (result == text)
            return;
        write(col, row, result);
        ++outcome_.changedCells;
    }

    // The row rebuilt with one cell replaced, through one builder kept for the whole run so that its
    // buffers are allocated once rather than per cell.
    void write(int col, int row, const QString& text) {
        const app::GridRow& old = grid_.row(row);
        const int count = std::max(old.length(), col);
        for (int i = 0; i < count; ++i) {
            if (i == col - 1)
                builder_.append(text);
            else
                builder_.appendUtf8(old.utf8(i));
        }
        grid_.setRow(row, builder_.build());
    }

    app::Grid& grid_;
    const rules::PreparedRules& rules_;
    const bool ignorecase_;
    app::ProgressSink& progress_;
    RuleSetOutcome& outcome_;
    app::GridRowBuilder builder_;
};

} // namespace

RuleSetOutcome RunRuleSet(app::Workspace& workspace, int slot, const RuleSet& set,
                          app::ProgressSink& progress) {
    RuleSetOutcome outcome;
    if (!workspace.isAlive(slot))
        return outcome;
    progress.start();
    progress.setPercent(0);
    bool tableChanging = false;
    try {
        app::Grid& grid = workspace.sheet(slot).grid;
        const int bound = set.axis == RuleSetAxis::Columns ? app::GETLastColumn(grid) : app::GETLastRow(grid);
        const QList<int> list = ExpandRuleSetList(set.listText, bound);
        if (!list.isEmpty()) {
            app::MakeSGSnapShot(workspace, slot);
            outcome.visited = true;
            // Rule files are read once for the whole run, not once per cell.
            const rules::PreparedRules rules = rules::PreparedRules::prepare(set.rules, true);
            const RuleSetVisitPlan plan(grid, set.axis, list, std::max(set.startValue, 1));
            workspace.beginTableChange(slot);
            tableChanging = true;
            RuleSetRunner(grid, rules, !set.matchCase, progress, outcome).run(plan);
        }
    } catch (...) {
        outcome.failed = true;
    }
    if (tableChanging)
        workspace.endTableChange(slot);
    if (outcome.changedCells > 0)
        workspace.markModified(slot);
    progress.finish();
    return outcome;
}

} // namespace gridora::tools
