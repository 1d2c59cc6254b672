// A run that changes no cell keeps the undo step the tab had: after a search-replace that changed cells, a
// run of any kind that changes nothing leaves Undo taking back the search-replace, and does not mark the
// tab modified when it was not.
#include "app/grid_primitives.h"
#include "app/progress.h"
#include "app/workspace.h"
#include "grid_fixture.h"
#include "product/asc_settings.h"
#include "scripted_notifier.h"
#include "tools/automator.h"
#include "tools/column_tools.h"
#include "tools/id_generation.h"
#include "tools/price_recalculation.h"
#include "tools/row_filter.h"
#include "tools/row_tools.h"
#include "tools/rule_set_run.h"
#include "tools/table_restructuring.h"
#include "tools/table_tool_frame.h"
#include "workspace_fixture.h"

#include <QSignalSpy>

#include <cctype>
#include <functional>

#include <gtest/gtest.h>

using namespace gridora;

namespace {

// One parameter of the suite below: a run that must leave the fixture's table alone, and the name
// it is reported under.
struct NoChangeRun {
    const char* name;
    // Runs once over the tab and changes nothing (the table is the one made by the fixture).
    std::function<void(app::Workspace&, int, ScriptedNotifier&)> run;
};

// Runs a table tool and checks that it did run but reported no change, in its flag and in the
// closing text. It returns void because ASSERT_TRUE needs that; a failed assertion leaves this
// helper, not the calling test.
void toolRun(app::Workspace& workspace, int slot, ScriptedNotifier& notifier,
             const tools::TableToolBody& body, tools::TableToolFrame frame = {}) {
    app::NullProgress progress;
    const tools::TableToolOutcome outcome =
        tools::runTableTool(workspace, slot, frame, true, body, progress, notifier);
    ASSERT_TRUE(outcome.ran);
    EXPECT_FALSE(outcome.modified);
    EXPECT_EQ(app::runEndText(outcome.runEnd(true)), QStringLiteral("Готово. Таблица не изменена"));
}

// A rule is written as the text to find, a bar and its replacement: "-|_" turns "a-1" into "a_1".
// The second argument lists the columns to search.
tools::RuleSet ruleSet(const QString& rules, const QString& columns) {
    tools::RuleSet set;
    set.rules = rules;
    set.listText = columns;
    return set;
}

// The runs meet the table after the search-replace: the header sku, size, id, then a_1, S, 7 and
// b_2, M, 8. Each entry changes nothing because of these very texts, so an edit of the fixture's
// table has to be checked against every entry.
const NoChangeRun kRuns[] = {
    {"search-replace finding nothing",
     [](app::Workspace& w, int slot, ScriptedNotifier&) {
         app::NullProgress progress;
         const tools::RuleSetOutcome outcome =
             tools::runRuleSet(w, slot, ruleSet(QStringLiteral("zzz|y"), QStringLiteral("1-3")), progress);
         EXPECT_TRUE(outcome.visited);
     }},
    {"table tool with nothing to merge",
     [](app::Workspace& w, int slot, ScriptedNotifier& n) {
         // No two rows share a text in any column, so there are no equal keys to merge, and none
         // for the duplicate search in the next entry.
         toolRun(w, slot, n, [](tools::TableToolRun& r) { tools::mergeRowsByKey(r, {}); });
     }},
    {"duplicates by key finding none",
     [](app::Workspace& w, int slot, ScriptedNotifier& n) {
         toolRun(w, slot, n, [](tools::TableToolRun& r) { tools::deleteDuplicateRows(r, {}, {}); });
     }},
    {"multiply of cells without lists",
     [](app::Workspace& w, int slot, ScriptedNotifier& n) {
         // The sizes S and M hold no comma, so there is no list to spread over several rows.
         toolRun(w, slot, n, [](tools::TableToolRun& r) { tools::multiplyRows(r, {QStringLiteral(",")}); },
                 {2, 2, 0});
     }},
    {"join from a row below the table",
     [](app::Workspace& w, int slot, ScriptedNotifier& n) {
         toolRun(w, slot, n, [](tools::TableToolRun& r) {
             tools::joinColumns(r, {QStringLiteral("2, 3"), 4, QStringLiteral(","), false});
         });
     }},
    {"table tool with empty fields",
     [](app::Workspace& w, int slot, ScriptedNotifier& n) {
         // With an empty body just the work of the frame around it is left, and that alone must
         // not replace the undo step or mark the tab.
         toolRun(w, slot, n, [](tools::TableToolRun&) {});
     }},
    {"split of a column without separators",
     [](app::Workspace& w, int slot, ScriptedNotifier& n) {
         toolRun(w, slot, n,
                 [](tools::TableToolRun& r) {
                     tools::splitColumn(r, {QStringLiteral(";"), 100, false});
                 },
                 {2, 2, 0});
     }},
    {"restructuring with no characteristic columns",
     [](app::Workspace& w, int slot, ScriptedNotifier& n) {
         tools::RestructuringSettings s;
         // The table has three filled columns, so a start at 40 leaves no column to take names
         // from.
         s.startColumn = 40;
         toolRun(w, slot, n, [&](tools::TableToolRun& r) { tools::headerNamesIntoCells(r, s); });
     }},
    {"prices of a column without prices",
     [](app::Workspace& w, int slot, ScriptedNotifier& n) {
         tools::PriceRecalculationSettings s;
         s.column = 2; // sizes, no prices
         s.factor = QStringLiteral("2");
         EXPECT_EQ(tools::recalculatePrices(w, slot, s, n).changedCells, 0);
     }},
    {"prices of a column outside the table",
     [](app::Workspace& w, int slot, ScriptedNotifier& n) {
         tools::PriceRecalculationSettings s;
         // A column that does not exist must leave the tab as untouched as one without prices; the
         // checks after the run cover this.
         s.column = 50;
         tools::recalculatePrices(w, slot, s, n);
     }},
    {"IDs over a filled column",
     [](app::Workspace& w, int slot, ScriptedNotifier& n) {
         tools::IdGenerationSettings s;
         s.column = 3; // every cell holds text and is not overwritten
         EXPECT_EQ(tools::generateIds(w, slot, s, n).changedCells, 0);
     }},
    {"filter deleting nothing",
     [](app::Workspace& w, int slot, ScriptedNotifier& n) {
         tools::RowFilterSettings s;
         // None of the cells contains this text, so the filter has no row to delete.
         s.entries = QStringLiteral("nowhere");
         app::NullProgress progress;
         EXPECT_EQ(tools::runRowFilterDelete(w, slot, s, product::AscSettings{}, progress, n).count, 0);
     }},
    {"automator running a rule set that finds nothing",
     [](app::Workspace& w, int slot, ScriptedNotifier& n) {
         app::NullProgress progress;
         // The host gets a callback that ignores both its numbers and runs a rule set without
         // matches on this tab. The script line below leads to it, so the undo step is also
         // checked when a run is started by a script.
         tools::WorkspaceAutomatorHost host(
             w, [] { return app::CsvOptions{}; },
             [&](int, int) {
                 return tools::runRuleSet(w, slot, ruleSet(QStringLiteral("zzz|y"), QStringLiteral("1")),
                                          progress);
             },
             progress, n);
         EXPECT_TRUE(tools::runAutomatorScript(QStringLiteral("[SR_SET1]"), host));
     }},
};

class NoChangeRuns : public testing::TestWithParam<NoChangeRun> {};

// GoogleTest finds this through the namespace of NoChangeRun and prints the name in failure
// messages; otherwise it would dump the bytes of the object.
void PrintTo(const NoChangeRun& run, std::ostream* out) {
    *out << run.name;
}

} // namespace

TEST_P(NoChangeRuns, KeepTheUndoStepOfTheRunBefore) {
    app::Workspace workspace;
    const int slot = workspace.createBlankSheet();
    // Kept to the end, as it is what Undo must bring back after the run.
    const app::Grid original = gridWithRows({{"sku", "size", "id"}, {"a-1", "S", "7"}, {"b-2", "M", "8"}});
    putTable(workspace, slot, original);
    markUnmodified(workspace, slot);
    // A search-replace that changes cells: its undo step is the one to keep.
    app::NullProgress progress;
    tools::runRuleSet(workspace, slot, ruleSet(QStringLiteral("-|_"), QStringLiteral("1")), progress);
    // A copy of the table as the run will find it, to compare with afterwards.
    const app::Grid replaced = workspace.sheet(slot).grid();
    // These two assertions stop the test if the search-replace did nothing, since there would then
    // be no undo step to keep.
    ASSERT_EQ(replaced.cellAtColRow(1, 2), QStringLiteral("a_1"));
    ASSERT_TRUE(workspace.sheet(slot).undoAvailable());
    // The search-replace has marked the tab modified; unless that is cleared, a mark set by the
    // run could not be told apart.
    markUnmodified(workspace, slot); // saved after the search-replace

    ScriptedNotifier notifier;
    // Created after the mark is cleared, so it counts signals of the run alone. It also catches a
    // mark that is set and taken back before the run ends.
    QSignalSpy modified(&workspace, &app::Workspace::modifiedChanged);
    GetParam().run(workspace, slot, notifier);

    EXPECT_TRUE(workspace.sheet(slot).grid().sameCells(replaced));
    EXPECT_TRUE(workspace.sheet(slot).undoAvailable());
    EXPECT_FALSE(workspace.sheet(slot).modified());
    EXPECT_EQ(modified.count(), 0);
    // The run must also have given up its busy mark, or later tools would be turned away from the
    // tab.
    EXPECT_FALSE(workspace.isBusy(slot));
    // Undo takes back the search-replace.
    ASSERT_TRUE(workspace.restoreSnapshot(slot));
    // Had the run stored a step of its own, Undo would give the table with "a_1" here instead of
    // "a-1".
    EXPECT_TRUE(workspace.sheet(slot).grid().sameCells(original));
}

// GoogleTest accepts letters, digits and underscores in these names, so "IDs over a filled column"
// becomes "IDs_over_a_filled_column". Names must still differ after this.
INSTANTIATE_TEST_SUITE_P(Runs, NoChangeRuns, testing::ValuesIn(kRuns),
                         [](const testing::TestParamInfo<NoChangeRun>& info) {
                             std::string name;
                             // The cast is needed because isalnum is undefined for negative char
                             // values.
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

// ID generation run twice: the second run finds every cell filled and changes nothing, so Undo still takes
// back the numbers of the first; a later run that changes cells is the one Undo takes back.
TEST(NoChangeRunsThenAChange, UndoTakesBackTheLastRunThatChangedCells) {
    app::Workspace workspace;
    const int slot = workspace.createBlankSheet();
    const app::Grid original = gridWithRows({{"sku", "id"}, {"a", ""}, {"b", ""}});
    putTable(workspace, slot, original);
    ScriptedNotifier notifier;
    tools::IdGenerationSettings s;
    s.column = 2;
    // Rows 2 and 3 get 1 and 2.
    EXPECT_EQ(tools::generateIds(workspace, slot, s, notifier).changedCells, 2);
    const app::Grid numbered = workspace.sheet(slot).grid();
    // Overwriting is off and both cells are now filled, so the second run has nothing to write.
    EXPECT_EQ(tools::generateIds(workspace, slot, s, notifier).changedCells, 0);
    ASSERT_TRUE(workspace.restoreSnapshot(slot));
    EXPECT_TRUE(workspace.sheet(slot).grid().sameCells(original));

    // The undo has emptied the cells again, so the same settings give the same numbers as in the
    // copy above.
    EXPECT_EQ(tools::generateIds(workspace, slot, s, notifier).changedCells, 2);
    EXPECT_EQ(tools::generateIds(workspace, slot, s, notifier).changedCells, 0);
    s.overwrite = true;
    // Now 10 and 11 replace 1 and 2, so this run does change cells and its undo step takes the
    // place of the earlier one.
    s.firstId = 10;
    EXPECT_EQ(tools::generateIds(workspace, slot, s, notifier).changedCells, 2);
    ASSERT_TRUE(workspace.restoreSnapshot(slot));
    EXPECT_TRUE(workspace.sheet(slot).grid().sameCells(numbered));
    // The restore has used up the step, and the one from the numbering before it is no longer
    // kept, so Undo goes back a single run.
    EXPECT_FALSE(workspace.sheet(slot).undoAvailable());
}
