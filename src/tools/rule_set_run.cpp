#include "tools/rule_set_run.h"

#include "app/grid.h"
#include "app/grid_primitives.h"
#include "app/progress.h"
#include "app/workspace.h"
#include "rules/prepared_rules.h"
#include "tools/rule_set_list.h"
#include "tools/rule_set_plan.h"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace gridora::tools {

namespace {

constexpr int kStopCheckEvery = 100;
constexpr size_t kColumnBatch = 256;

int gaugePercent(int index, int total) {
    return total > 0 ? int(std::lround(double(index) * 100.0 / double(total))) : 0;
}

class RuleSetRunner {
public:
    RuleSetRunner(const app::Grid& grid, app::BusyGuard& guard, const rules::PreparedRules& rules,
                  bool ignorecase, app::ProgressSink& progress, RuleSetOutcome& outcome)
        : grid_(grid), guard_(guard), rules_(rules), ignorecase_(ignorecase), progress_(progress),
          outcome_(outcome) {
        // A cell whose rules work long gives the progress window its turn between rule lines.
        control_.stopRequested = [this] {
            progress_.setPercent(lastPercent_);
            return guard_.interrupted() || progress_.stopped();
        };
    }

    void run(const RuleSetVisitPlan& plan) {
        const int lines = plan.lineCount();
        const bool checkInside = !plan.wholeTable();
        try {
            for (int i = 0; i < lines; ++i) {
                const VisitLine line = plan.line(grid_, i);
                if (plan.wholeTable() && !checkpoint(line.fixed, plan.lastRow()))
                    break;
                const bool goOn = line.downColumn ? visitColumn(line) : visitRow(line, checkInside);
                // A row is visited once per line, so what a line wrote is in the table before the next.
                flushRows();
                if (!goOn)
                    break;
            }
        } catch (...) {
            flushRows(); // what was done stays done
            throw;
        }
    }

private:
    // False when the run is to stop: the user asked, or the table changed under the run, in which case
    // the rows built from the old texts are dropped.
    bool checkpoint(int index, int total) {
        if (index % kStopCheckEvery != 0)
            return true;
        lastPercent_ = gaugePercent(index, total);
        progress_.setPercent(lastPercent_);
        if (guard_.interrupted() || progress_.stopped()) {
            if (guard_.tableChangedElsewhere()) {
                changes_.clear();
                columnChanges_.clear();
                dropRows();
            }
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
        bool goOn = true;
        try {
            for (int row = line.first; row <= line.last; ++row) {
                if (!checkpoint(row, line.last)) {
                    goOn = false;
                    break;
                }
                const QString text = grid_.cellAtColRow(line.fixed, row);
                QString result = runCell(text);
                if (control_.stopped) {
                    goOn = false;
                    break;
                }
                // An unchanged text written back is the same cell, so only changes are written.
                if (result == text)
                    continue;
                columnChanges_.push_back({row, std::move(result)});
                if (columnChanges_.size() == kColumnBatch)
                    writeColumn(line.fixed);
            }
        } catch (...) {
            writeColumn(line.fixed);
            throw;
        }
        writeColumn(line.fixed);
        return goOn;
    }

    // The rules over one cell; a stop inside it leaves the cell as it was.
    QString runCell(const QString& text) {
        QString result = rules_.run(text, ignorecase_, nullptr, &control_);
        if (control_.stopped) {
            outcome_.stopped = true;
            if (guard_.tableChangedElsewhere()) {
                changes_.clear();
                columnChanges_.clear();
                dropRows();
            }
        }
        if (control_.limitHit) {
            ++outcome_.limitedCells;
            control_.limitHit = false;
        }
        return result;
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
            if (checkInside && !checkpoint(col, line.last)) {
                goOn = false;
                break;
            }
            const QString text = row.text(col - 1);
            QString result = runCell(text);
            if (control_.stopped) {
                goOn = false;
                break;
            }
            if (result != text)
                changes_.push_back({col, std::move(result)});
        }
        buildRow(line.fixed);
        if (builtRows_.size() >= kColumnBatch)
            flushRows();
        return goOn;
    }

    // Rebuilds a row with the pending changes (in rising column order) through one builder kept for the
    // whole run, so that its buffers are allocated once rather than per row.
    void buildRow(int row) {
        if (changes_.empty())
            return;
        const app::GridRow& old = grid_.row(row);
        const int count = std::max(old.length(), changes_.back().first);
        size_t next = 0;
        for (int i = 0; i < count; ++i) {
            if (next < changes_.size() && changes_[next].first == i + 1)
                builder_.append(changes_[next++].second);
            else
                builder_.appendUtf8(old.utf8(i));
        }
        builtRows_.push_back({row, builder_.build()});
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
    app::ProgressSink& progress_;
    RuleSetOutcome& outcome_;
    rules::RuleRunControl control_;
    int lastPercent_ = 0;
    app::GridRowBuilder builder_;
    std::vector<std::pair<int, QString>> changes_;        // column, new text
    std::vector<std::pair<int, QString>> columnChanges_;  // row, new text
    std::vector<std::pair<int, app::GridRow>> builtRows_; // row, rebuilt cells not yet written
    int builtCells_ = 0;
    int firstCol_ = std::numeric_limits<int>::max();
    int lastCol_ = 0;
};

} // namespace

RuleSetOutcome RunRuleSet(app::Workspace& workspace, int slot, const RuleSet& set,
                          app::ProgressSink& progress) {
    RuleSetOutcome outcome;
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
        const QList<int> list = ExpandRuleSetList(set.listText, bound);
        if (!list.isEmpty()) {
            workspace.takeSnapshot(slot);
            outcome.visited = true;
            // Rule files are read once for the whole run, not once per cell.
            const rules::PreparedRules rules = rules::PreparedRules::prepare(set.rules, true);
            const RuleSetVisitPlan plan(grid, set.axis, list, std::max(set.startValue, 1));
            RuleSetRunner(grid, guard, rules, !set.matchCase, progress, outcome).run(plan);
        }
    } catch (...) {
        outcome.failed = true;
    }
    progress.finish();
    return outcome;
}

} // namespace gridora::tools
