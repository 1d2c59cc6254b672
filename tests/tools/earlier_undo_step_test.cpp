// The undo step from before a run: a tool that works out its rows before it writes them lets it go as soon
// as it has found a change it will write, not at the write, and a run that changes nothing (finished or
// stopped) keeps it. Undo after the run gives back the table exactly as the run found it.
#include "app/progress.h"
#include "app/workspace.h"
#include "grid_fixture.h"
#include "scripted_notifier.h"
#include "tools/column_tools.h"
#include "tools/row_tools.h"
#include "tools/rule_set_run.h"
#include "tools/table_tool_frame.h"
#include "workspace_fixture.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

using namespace gridora;

namespace {

constexpr int kLastRow = 200;
constexpr int kChangeRow = 120; // the only row a tool changes: the gauge is near 59 % there

// sku, key, value, extra. Row kChangeRow repeats the key of row 20, holds a list "x,y" and the only extra.
app::Grid table() {
    app::Grid grid(5, kLastRow + 1);
    grid.setRowTexts(1, {"sku", "key", "value", "extra"});
    for (int r = 2; r <= kLastRow; ++r) {
        const bool change = r == kChangeRow;
        const QString n = QString::number(r);
        grid.setRowTexts(r, {"a-" + n, change ? QStringLiteral("k20") : "k" + n,
                             change ? QStringLiteral("x,y") : "v" + n,
                             change ? QStringLiteral("w") : QString()});
    }
    return grid;
}

// Notes at each step of the gauge whether the tab still holds the undo step from before the run, and asks
// to stop once the gauge reached `stopAt` (never with -1).
class HeldWatcher final : public app::ProgressSink {
public:
    HeldWatcher(const app::Workspace& workspace, int slot, int stopAt)
        : workspace_(workspace), slot_(slot), stopAt_(stopAt) {}
    void setPercent(int percent) override {
        percent_ = percent;
        steps.emplace_back(percent, held());
    }
    bool stopped() const override { return stopAt_ >= 0 && percent_ >= stopAt_; }
    void finishing() override { heldAtFinishing = held(); }

    std::vector<std::pair<int, bool>> steps; // (gauge, held)
    bool heldAtFinishing = true;

private:
    bool held() const { return workspace_.sheet(slot_).holdsEarlierUndo(); }
    const app::Workspace& workspace_;
    int slot_;
    int stopAt_;
    int percent_ = 0;
};

struct ComputeFirstTool {
    const char* name;
    tools::TableToolFrame frame;
    tools::TableToolBody body;
};

const ComputeFirstTool kTools[] = {
    {"duplicates by key", {2, 2, 0}, [](tools::TableToolRun& r) { tools::deleteDuplicateRows(r, {}, {}); }},
    {"multiply", {3, 2, 0}, [](tools::TableToolRun& r) { tools::multiplyRows(r, {QStringLiteral(",")}); }},
    {"merge rows",
     {2, 2, 0},
     [](tools::TableToolRun& r) {
         tools::MergeRowsSettings s;
         s.mergeColumn = 3;
         tools::mergeRowsByKey(r, s);
     }},
    {"join keeping the columns",
     {1, 2, 0},
     [](tools::TableToolRun& r) {
         tools::joinColumns(r, {QStringLiteral("3, 4"), 2, QStringLiteral(";"), false});
     }},
    {"join deleting the columns",
     {1, 2, 0},
     [](tools::TableToolRun& r) {
         tools::joinColumns(r, {QStringLiteral("3, 4"), 2, QStringLiteral(";"), true});
     }},
};

// A tab whose last step is a search-replace over the skus ("-" to "_"): Undo takes back to `original`.
struct TabWithAStep {
    app::Workspace workspace;
    int slot = workspace.createBlankSheet();
    ScriptedNotifier notifier;
    app::Grid original = table();
    app::Grid replaced;

    TabWithAStep() {
        putTable(workspace, slot, original);
        tools::RuleSet set;
        set.rules = QStringLiteral("-|_");
        set.listText = QStringLiteral("1");
        app::NullProgress progress;
        tools::runRuleSet(workspace, slot, set, progress);
        replaced = workspace.sheet(slot).grid();
        EXPECT_EQ(replaced.cellAtColRow(1, 2), QStringLiteral("a_2"));
    }
    tools::TableToolOutcome run(const ComputeFirstTool& tool, HeldWatcher& watcher) {
        return tools::runTableTool(workspace, slot, tool.frame, true, tool.body, watcher, notifier);
    }
    const app::Grid& grid() const { return workspace.sheet(slot).grid(); }
};

} // namespace

TEST(ComputeFirstTools, LetTheEarlierStepGoAtTheFirstChangeTheyFindBeforeTheyWrite) {
    for (const ComputeFirstTool& tool : kTools) {
        SCOPED_TRACE(tool.name);
        TabWithAStep tab;
        HeldWatcher watcher(tab.workspace, tab.slot, -1);
        const tools::TableToolOutcome outcome = tab.run(tool, watcher);
        ASSERT_TRUE(outcome.modified);
        bool heldBefore = false;
        bool goneAfter = false;
        for (const auto& [percent, held] : watcher.steps) {
            if (percent <= 50) {
                EXPECT_TRUE(held) << percent;
            }
            if (percent >= 62) {
                EXPECT_FALSE(held) << percent;
            }
            heldBefore = heldBefore || (percent <= 50 && held);
            goneAfter = goneAfter || (percent >= 62 && !held);
        }
        EXPECT_TRUE(heldBefore);
        EXPECT_TRUE(goneAfter);
        EXPECT_FALSE(watcher.heldAtFinishing);
        ASSERT_TRUE(tab.workspace.restoreSnapshot(tab.slot));
        EXPECT_TRUE(tab.grid().sameCells(tab.replaced));
    }
}

// Stopped before the row that would change, a run leaves the table and the step before it as they were;
// stopped after it, the rows done are written and Undo gives back the table as the run found it.
TEST(ComputeFirstTools, AStopKeepsTheEarlierStepUnlessRowsDoneChangedTheTable) {
    for (const ComputeFirstTool& tool : kTools) {
        for (const int stopAt : {30, 80}) {
            SCOPED_TRACE(std::string(tool.name) + ", stopped at " + std::to_string(stopAt) + " %");
            const bool changes = stopAt > 59;
            TabWithAStep tab;
            HeldWatcher watcher(tab.workspace, tab.slot, stopAt);
            const tools::TableToolOutcome outcome = tab.run(tool, watcher);
            EXPECT_TRUE(outcome.stopped);
            EXPECT_EQ(outcome.modified, changes);
            EXPECT_EQ(tab.grid().sameCells(tab.replaced), !changes);
            ASSERT_TRUE(tab.workspace.restoreSnapshot(tab.slot));
            EXPECT_TRUE(tab.grid().sameCells(changes ? tab.replaced : tab.original));
        }
    }
}

// A run right after typing in a cell is a step of its own: a run that changes nothing leaves Undo taking
// back the typing.
TEST(RunAfterTyping, ARunThatChangesNothingLeavesUndoTakingBackTheTyping) {
    app::Workspace workspace;
    const int slot = workspace.createBlankSheet();
    const app::Grid original = gridWithRows({{"sku"}, {"a"}, {"b"}});
    putTable(workspace, slot, original);
    // Two keystrokes into one cell, as the cell editor writes them: the first takes the snapshot.
    const struct {
        const char* text;
        app::SnapshotPolicy snapshot;
    } keys[] = {{"a1", app::SnapshotPolicy::Take}, {"a12", app::SnapshotPolicy::Keep}};
    for (const auto& key : keys) {
        const QString text = QString::fromUtf8(key.text);
        workspace.editTable(
            slot, app::TableExtent::cell(1, 2), [&](app::Grid& g) { return g.setCellAtColRow(1, 2, text); },
            key.snapshot);
    }
    const app::Grid typed = workspace.sheet(slot).grid();
    ScriptedNotifier notifier;
    app::NullProgress progress;
    const tools::TableToolOutcome outcome = tools::runTableTool(
        workspace, slot, {1, 2, 0}, true,
        [](tools::TableToolRun& r) { tools::deleteDuplicateRows(r, {}, {}); }, progress, notifier);
    EXPECT_FALSE(outcome.modified);
    EXPECT_TRUE(workspace.sheet(slot).grid().sameCells(typed));
    ASSERT_TRUE(workspace.restoreSnapshot(slot));
    EXPECT_TRUE(workspace.sheet(slot).grid().sameCells(original));
}
