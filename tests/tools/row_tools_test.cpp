/*
 * Exercises the row tools on small tables: merging rows by key, cutting list cells into several
 * rows, finding or deleting duplicates, and the frame that runs these tools. A typical test loads
 * a table into a new sheet, passes a lambda to the frame through the fixture's run(), then checks
 * the cells, the undo and modified state and the notifier's texts. Rows and columns count from 1
 * and row 1 is a header, so the frames start at row 2, save for one that starts below the table.
 * load() replaces only the table and the slot; messages and the stop count carry on within a test.
 */
#include "tools/row_tools.h"

#include "app/grid_primitives.h"
#include "app/progress.h"
#include "app/workspace.h"
#include "grid_fixture.h"
#include "scripted_notifier.h"
#include "tools/table_tool_frame.h"
#include "workspace_fixture.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace gridora;
using tools::DuplicateMode;
using tools::DuplicateRowsSettings;
using tools::TableToolFrame;
using tools::TableToolOutcome;
using tools::TableToolRun;

namespace {

// Stops when asked for the `stopAfter`-th time (never with -1).
class RowToolsSink final : public app::ProgressSink {
public:
    // With 3, the first two questions get false and the third gets true. The count is not reset
    // afterwards, so later questions get true as well.
    explicit RowToolsSink(int stopAfter = -1) : stopAfter_(stopAfter) {}
    void setPercent(int p) override { percents.append(p); }
    // The order of the && matters: with -1 the left side is false, so the counter is not touched.
    bool stopped() const override { return stopAfter_ >= 0 && ++asked_ >= stopAfter_; }
    QList<int> percents;

private:
    int stopAfter_;
    // Mutable because stopped() is const and still has to count its calls.
    mutable int asked_ = 0;
};

// GoogleTest builds a new fixture object for each test, so no sheet, message or stop count passes
// from one test to the next.
class RowTools : public testing::Test {
protected:
    // Creates another sheet on each call and points slot at it. A test may therefore load several
    // tables in turn; grid(), column() and run() follow the latest one.
    void load(std::initializer_list<QStringList> rows) {
        slot = workspace.createBlankSheet();
        putTable(workspace, slot, gridWithRows(rows));
    }
    const app::Grid& grid() const { return workspace.sheet(slot).grid(); }
    // Returns the texts from row 1 down to lastRow. Many checks ask for a row beyond the expected
    // end, so that a leftover row shows up as a text where a blank should be.
    QStringList column(int col, int lastRow) const { return columnTexts(grid(), col, lastRow); }

    // The frame holds the key column, the start row and the end row, in this order. The tool's own
    // result is not returned here, so a body that needs it stores it in a captured variable.
    TableToolOutcome run(const TableToolFrame& frame, const tools::TableToolBody& body,
                         bool snapshot = true) {
        return tools::runTableTool(workspace, slot, frame, snapshot, body, progress, notifier);
    }

    app::Workspace workspace;
    int slot = -1;
    ScriptedNotifier notifier;
    // Does not stop a tool by default. A test that needs a stop assigns a new sink before run(),
    // which also puts the count back to 0.
    RowToolsSink progress;
};

// ---- the frame

TEST_F(RowTools, FrameTakesTheSnapshotAndMarksModifiedOnlyWhenACellChanged) {
    load({{"h"}, {"a"}, {"b"}});
    // Clears the flag left by loading, so that a set flag later on can only come from the frame.
    markUnmodified(workspace, slot);
    TableToolOutcome outcome = run({1, 2, 0}, [](TableToolRun&) {});
    EXPECT_TRUE(outcome.ran);
    EXPECT_FALSE(outcome.modified);
    EXPECT_FALSE(workspace.sheet(slot).modified());
    // A snapshot was asked for, since that is the default of run(), but the body changed nothing,
    // so no undo step may remain.
    EXPECT_FALSE(workspace.sheet(slot).undoAvailable());
    EXPECT_FALSE(workspace.isBusy(slot));

    outcome = run({1, 2, 0}, [](TableToolRun& r) {
        // The row passed to the lambda counts its cells from 0, unlike the frame's columns. Row 2
        // goes from "a" to "A": a change of case alone already counts as a change.
        rewriteRows(r, 2, 2, false, [](int, const app::GridRow& cells) { return cells.withText(0, u"A"); });
    });
    EXPECT_TRUE(outcome.modified);
    EXPECT_TRUE(workspace.sheet(slot).modified());
    EXPECT_TRUE(workspace.sheet(slot).undoAvailable());
}

TEST_F(RowTools, FrameWithoutSnapshotLeavesTheRecordAlone) {
    load({{"h"}, {"a"}});
    markUnmodified(workspace, slot);
    // The false is the snapshot argument; the body is empty, so both flags must stay as they were.
    run(
        {1, 2, 0}, [](TableToolRun&) {}, false);
    EXPECT_FALSE(workspace.sheet(slot).modified());
    EXPECT_FALSE(workspace.sheet(slot).undoAvailable());
}

TEST_F(RowTools, FrameResolvesTheLastRowFromTheEndField) {
    load({{"h"}, {"a"}, {"b"}, {"c"}, {"d"}});
    struct Case {
        int endRow;
        int expectedLast;
    };
    // The table has 5 rows. An end row of 0 means the last row, 3 and 5 are taken as given, and 99
    // is cut down to 5.
    for (const Case c : {Case{0, 5}, Case{3, 3}, Case{5, 5}, Case{99, 5}}) {
        int last = -1;
        run({1, 2, c.endRow}, [&](TableToolRun& r) { last = r.lastRow(); });
        EXPECT_EQ(last, c.expectedLast) << "end row " << c.endRow;
    }
}

TEST_F(RowTools, FrameRefusesABusyTabAndSurvivesAFailingTool) {
    load({{"h"}, {"a"}});
    {
        // The guard holds the busy mark until the inner block ends. Without that block the next
        // run would be refused as busy and would not reach the exception.
        app::BusyGuard other = workspace.tryMarkBusy(slot);
        bool ran = false;
        const TableToolOutcome outcome = run({1, 2, 0}, [&](TableToolRun&) { ran = true; });
        EXPECT_TRUE(outcome.busy);
        EXPECT_FALSE(ran);
    }
    // The frame must catch what the body throws and still give up its busy mark; otherwise the tab
    // would stay locked after a failed tool.
    const TableToolOutcome failed = run({1, 2, 0}, [](TableToolRun&) { throw std::runtime_error("boom"); });
    EXPECT_TRUE(failed.failed);
    EXPECT_FALSE(workspace.isBusy(slot));
}

TEST_F(RowTools, ATabCannotBeClosedWhileAToolRuns) {
    load({{"h"}, {"a"}});
    bool closed = true;
    // The close is tried from inside the body, while the frame holds the tab. The variable starts
    // as true, so a body that did not run would fail the test too.
    run({1, 2, 0}, [&](TableToolRun&) { closed = workspace.closeSheet(slot); });
    EXPECT_FALSE(closed);
    EXPECT_TRUE(workspace.isAlive(slot));
}

// ---- merge rows

TEST_F(RowTools, MergeTrimsTheCurrentKeyAndIgnoresCase) {
    load({{"key", "val"}, {"A", "1"}, {"a", "2"}, {"B", "3"}, {"A ", "4"}});
    int merged = 0;
    run({1, 2, 0}, [&](TableToolRun& r) { merged = tools::mergeRowsByKey(r, {}); });
    // Rows 3 and 5 go into row 2: "a" matches "A" without regard to case, and "A " matches once
    // its blank is trimmed. That makes 2 merged rows and the value "1,2,4".
    EXPECT_EQ(merged, 2);
    EXPECT_EQ(notifier.texts(), QStringList{QStringLiteral("Объединено строк: 2")});
    EXPECT_EQ(column(1, 5), (QStringList{"key", "A", "B", "", ""}));
    EXPECT_EQ(column(2, 5), (QStringList{"val", "1,2,4", "3", "", ""}));
}

TEST_F(RowTools, MergeKeepsTheAsymmetricTrimOfTheKeptRowsKey) {
    // The first row's key cell is compared as it stands: with its trailing blank, later rows never match it.
    load({{"key", "val"}, {"A ", "1"}, {"a", "2"}, {"A", "3"}});
    run({1, 2, 0}, [&](TableToolRun& r) { tools::mergeRowsByKey(r, {}); });
    // Row 3 does not match "A " and becomes a kept row with the key "a". Row 4 then finds that
    // one, which gives "2,3".
    EXPECT_EQ(column(1, 4), (QStringList{"key", "A ", "a", ""}));
    EXPECT_EQ(column(2, 4), (QStringList{"val", "1", "2,3", ""}));
}

TEST_F(RowTools, MergeNeverMergesEmptyKeysAndSkipsBlankValues) {
    load({{"key", "val"}, {"", "1"}, {"", "2"}, {"x", "a"}, {"X", " "}, {"x", "b"}});
    run({1, 2, 0}, [&](TableToolRun& r) { tools::mergeRowsByKey(r, {}); });
    // Both rows without a key stay apart. "X" joins "x" although its value is blank: the row goes,
    // but the blank adds neither text nor separator, hence "a,b".
    EXPECT_EQ(column(1, 5), (QStringList{"key", "", "", "x", ""}));
    EXPECT_EQ(column(2, 5), (QStringList{"val", "1", "2", "a,b", ""}));
}

TEST_F(RowTools, MergeGathersFurtherColumnsWithALineBreakSeparator) {
    load({{"k", "a", "b", "c"}, {"1", "x", "p", "m"}, {"1", "y", "q", "n"}});
    tools::MergeRowsSettings s;
    s.mergeColumn = 2;
    // The list mixes a range, a word that is no column and a repeat of the merge column. The word
    // is skipped, and column 2 must not be gathered twice.
    s.extraColumns = QStringLiteral("3-4, zz, 2");
    // {br} stands for a line break and reaches the cells as CR LF.
    s.separator = QStringLiteral("{br}");
    run({1, 2, 0}, [&](TableToolRun& r) { tools::mergeRowsByKey(r, s); });
    EXPECT_EQ(grid().rowTexts(2), (QStringList{"1", "x\r\ny", "p\r\nq", "m\r\nn"}));
    EXPECT_TRUE(grid().rowTexts(3).isEmpty());
}

TEST_F(RowTools, MergeOfTheKeyColumnItselfFindsLaterRowsUnderTheGrownKey) {
    // Merge column = key column and nothing else: rows of a known key simply go.
    load({{"k"}, {"a"}, {"a"}, {"b"}});
    tools::MergeRowsSettings s;
    s.mergeColumn = 1;
    run({1, 2, 0}, [&](TableToolRun& r) { tools::mergeRowsByKey(r, s); });
    // The kept cell stays "a" and does not grow to "a,a", because the merge column is the key
    // column itself.
    EXPECT_EQ(column(1, 4), (QStringList{"k", "a", "b", ""}));
    // The key column in the further list is merged too: the kept row is then found under its grown key
    // "a,a" only, so the next "a" starts a row of its own and "a,a" merges into the first.
    load({{"k"}, {"a"}, {"a"}, {"a"}, {"a,a"}});
    s.mergeColumn = 2;
    s.extraColumns = QStringLiteral("1");
    run({1, 2, 0}, [&](TableToolRun& r) { tools::mergeRowsByKey(r, s); });
    // Row 3 makes the kept key "a,a". Row 4, "a", no longer matches it and stays. Row 5, "a,a",
    // does match, which gives "a,a,a,a".
    EXPECT_EQ(column(1, 4), (QStringList{"k", "a,a,a,a", "a", ""}));
}

TEST_F(RowTools, RowToolsStoppingAtAnEndRowKeepTheRowsAfterIt) {
    load({{"k", "v"}, {"a", "1"}, {"a", "2"}, {"b", "3"}, {"a", "tail1"}, {"a", "tail2"}});
    // Only rows 2 to 4 are merged. The two tail rows share the key "a" but lie past the end row,
    // so they move up one place unmerged and leave no gap.
    run({1, 2, 4}, [&](TableToolRun& r) { tools::mergeRowsByKey(r, {}); });
    EXPECT_EQ(column(1, 6), (QStringList{"k", "a", "b", "a", "a", ""}));
    EXPECT_EQ(column(2, 6), (QStringList{"v", "1,2", "3", "tail1", "tail2", ""}));

    load({{"k"}, {"x,y,z"}, {"p"}, {"q,r"}});
    run({1, 2, 2}, [&](TableToolRun& r) { tools::multiplyRows(r, {}); });
    // Row 2 becomes three rows and pushes the rest down by two. "q,r" lies past the end row and
    // stays uncut.
    EXPECT_EQ(column(1, 6), (QStringList{"k", "x", "y", "z", "p", "q,r"}));

    load({{"k"}, {"a"}, {"a"}, {"a"}, {"a"}});
    run({1, 2, 3}, [&](TableToolRun& r) { tools::deleteDuplicateRows(r, {}, {}); });
    // Row 3 repeats row 2 and goes. Rows 4 and 5 hold the same key but are outside the range, so
    // three of the four stay.
    EXPECT_EQ(column(1, 5), (QStringList{"k", "a", "a", "a", ""}));
}

TEST_F(RowTools, AStartRowBelowTheTableDoesNothingAndLeavesTheRecordAlone) {
    load({{"k", "v"}, {"a", "1"}, {"a", "2"}});
    markUnmodified(workspace, slot);
    // Row 9 lies below the 3 rows, so the range is empty. Rows 2 and 3 share a key and would have
    // merged if the start had been moved back into the table.
    run({1, 9, 0}, [&](TableToolRun& r) { tools::mergeRowsByKey(r, {}); });
    EXPECT_EQ(column(2, 3), (QStringList{"v", "1", "2"}));
    EXPECT_FALSE(workspace.sheet(slot).modified());
    EXPECT_FALSE(workspace.sheet(slot).undoAvailable());
}

TEST_F(RowTools, MergeStopsWithTheRowsReadSoFarAndUndoRestoresTheTable) {
    load({{"k", "v"}, {"a", "1"}, {"a", "2"}, {"a", "3"}});
    progress = RowToolsSink(3); // rows 2 and 3 are read, the stop comes at row 4
    run({1, 2, 0}, [&](TableToolRun& r) { tools::mergeRowsByKey(r, {}); });
    // The merge done before the stop is written, and row 4 follows as it was, so a stop loses no
    // data.
    EXPECT_EQ(column(2, 4), (QStringList{"v", "1,2", "3", ""}));
    EXPECT_EQ(column(1, 4), (QStringList{"k", "a", "a", ""}));
    // A stopped run that changed cells still leaves an undo step, which brings back the three
    // separate rows.
    ASSERT_TRUE(workspace.restoreSnapshot(slot));
    EXPECT_EQ(column(2, 4), (QStringList{"v", "1", "2", "3"}));
}

TEST_F(RowTools, DuplicatesStoppedKeepEveryRowNotYetRead) {
    load({{"k", "v"}, {"a", "1"}, {"a", "2"}, {"b", "3"}, {"b", "4"}, {"c", "5"}});
    progress = RowToolsSink(3); // rows 2 and 3 are read, the stop comes at row 4
    TableToolOutcome outcome =
        run({1, 2, 0}, [&](TableToolRun& r) { tools::deleteDuplicateRows(r, {}, {}); });
    EXPECT_TRUE(outcome.stopped);
    // The duplicate among the rows read goes; the rows not read all stay, duplicates or not.
    EXPECT_EQ(column(2, 6), (QStringList{"v", "1", "3", "4", "5", ""}));
    // The 1 fits the single row deleted. Rows 4 and 5 are duplicates of each other but were not
    // read, so they add nothing.
    EXPECT_EQ(outcome.changes, (app::TableChanges{0, 0, 1}));
}

// ---- multiply rows

TEST_F(RowTools, CutListValuesFollowsTheSeparators) {
    struct Case {
        QString text;
        QString separator;
        QStringList parts;
    };
    const Case cases[] = {
        {"S, M,,L", ",", {"S", "M", "", "L"}},
        {"S,M,", ",", {"S", "M"}},
        {"", ",", {""}},
        {",", ",", {""}},
        {"a;;b", ";;", {"a", "b"}},
        {"a,b", "", {"a,b"}},
        {" a \r\n b ", "\r\n", {"a", "b"}},
    };
    // Parts are trimmed and an empty part in the middle is kept, while an empty last part is
    // dropped as long as another remains: "," gives one empty part, not two. An empty separator
    // cuts nothing.
    for (const Case& c : cases)
        EXPECT_EQ(tools::cutListValues(c.text, c.separator), c.parts) << c.text.toStdString();
}

TEST_F(RowTools, MultiplyCopiesTheRowOncePerValue) {
    load({{"size", "name", "price"}, {"S, M,,L", "shirt", "10"}, {"S,M,", "cap"}, {"", "bag", "5"}});
    int written = 0;
    run({1, 2, 0}, [&](TableToolRun& r) { written = tools::multiplyRows(r, {}); });
    // 4 rows for "S, M,,L", 2 for "S,M," and 1 for the empty cell make 7. The empty third value
    // still gets its own row, with a blank size.
    EXPECT_EQ(written, 7);
    EXPECT_EQ(column(1, 8), (QStringList{"size", "S", "M", "", "L", "S", "M", ""}));
    EXPECT_EQ(column(2, 8), (QStringList{"name", "shirt", "shirt", "shirt", "shirt", "cap", "cap", "bag"}));
    EXPECT_EQ(column(3, 8), (QStringList{"price", "10", "10", "10", "10", "", "", "5"}));
    EXPECT_GE(grid().rowCount(), 9);
}

TEST_F(RowTools, MultiplyGrowsTheGridPastItsRows) {
    // The five values and the header need 6 rows, more than either number the grid is made with,
    // so the tool has to enlarge it.
    app::Grid g(3, 4);
    g.setRowTexts(1, {"h"});
    g.setRowTexts(2, {"a|b|c|d|e"});
    slot = workspace.createBlankSheet();
    putTable(workspace, slot, g);
    tools::MultiplyRowsSettings s;
    s.separator = QStringLiteral("|");
    run({1, 2, 0}, [&](TableToolRun& r) { tools::multiplyRows(r, s); });
    EXPECT_EQ(column(1, 6), (QStringList{"h", "a", "b", "c", "d", "e"}));
}

// ---- duplicates by key

TEST_F(RowTools, SimpleDeletionComparesTrimmedLowerCasedKeysOverAllKeyColumns) {
    load({{"a", "b"}, {"X", "1"}, {" x ", "1"}, {"x", "2"}, {"", ""}, {"", ""}, {"Ёж", ""}, {"ёж", ""}});
    DuplicateRowsSettings s;
    // Column 1 is already the key column and "nonsense" names no column, so the key is made of
    // columns 1 and 2.
    s.extraKeyColumns = QStringLiteral("2, 1, nonsense");
    int deleted = 0;
    run({1, 2, 0}, [&](TableToolRun& r) { deleted = tools::deleteDuplicateRows(r, s, {}); });
    // Row 3 repeats row 2 after trimming and lower-casing, and "ёж" repeats "Ёж", so non-Latin
    // letters fold too. "x" with "2" differs in its second column, and the two rows with empty
    // keys do not count as duplicates.
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(notifier.texts(), QStringList{QStringLiteral("Удалено: 2!")});
    EXPECT_EQ(column(1, 8), (QStringList{"a", "X", "x", "", "", "Ёж", "", ""}));
    EXPECT_EQ(column(2, 4), (QStringList{"b", "1", "2", ""}));
}

TEST_F(RowTools, PrePassRulesRewriteKeysBeforeComparison) {
    load({{"k"}, {"Red-Shirt"}, {"redshirt"}, {"blue"}});
    DuplicateRowsSettings s;
    s.preReplace = true;
    const QString rules = QStringLiteral("-|");
    run({1, 2, 0}, [&](TableToolRun& r) { tools::deleteDuplicateRows(r, s, rules); });
    // The rule removes the dash, so "Red-Shirt" is compared as "redshirt". It applies to the
    // compared key only: the kept cell still has its dash.
    EXPECT_EQ(column(1, 4), (QStringList{"k", "Red-Shirt", "blue", ""}));
    // Without the check box the rules are not applied.
    load({{"k"}, {"Red-Shirt"}, {"redshirt"}});
    s.preReplace = false;
    run({1, 2, 0}, [&](TableToolRun& r) { tools::deleteDuplicateRows(r, s, rules); });
    EXPECT_EQ(column(1, 3), (QStringList{"k", "Red-Shirt", "redshirt"}));
}

TEST_F(RowTools, HighlightGroupsRowsWithoutTouchingTheTable) {
    load({{"k"}, {"a"}, {"K1"}, {"b"}, {"c"}, {"d"}, {"k1 "}, {"e"}, {"k1"}, {"b"}});
    markUnmodified(workspace, slot);
    tools::DuplicateGroups groups;
    DuplicateRowsSettings s;
    s.mode = DuplicateMode::Highlight;
    run(
        {1, 2, 0}, [&](TableToolRun& r) { groups = tools::findDuplicateGroups(r, s, {}); }, false);
    ASSERT_EQ(groups.groupCount(), 2);
    EXPECT_EQ(tools::DuplicateGroups::displayKey(groups.groups()[0].key), QStringLiteral("k1"));
    // The row lists include the first row of each key, not only its repeats: "K1", "k1 " and "k1"
    // stand in rows 3, 7 and 9.
    EXPECT_EQ(groups.groups()[0].rows, (QList<int>{3, 7, 9}));
    EXPECT_EQ(groups.groups()[1].rows, (QList<int>{4, 10}));
    // 2 different keys over 3 + 2 = 5 rows.
    EXPECT_EQ(groups.summary(), QStringLiteral("Разных дублей/всего дублей: 2/5 >>>"));
    // The rows come group by group, not sorted over the whole table, so 4 follows 9.
    EXPECT_EQ(groups.allRows(), (QList<int>{3, 7, 9, 4, 10}));
    EXPECT_FALSE(workspace.sheet(slot).modified());
    EXPECT_FALSE(workspace.sheet(slot).undoAvailable());
    EXPECT_TRUE(notifier.texts().isEmpty());

    load({{"k"}, {"a"}, {"b"}});
    run(
        {1, 2, 0}, [&](TableToolRun& r) { groups = tools::findDuplicateGroups(r, s, {}); }, false);
    EXPECT_EQ(groups.summary(), QStringLiteral("Разных дублей/всего дублей: 0/0 >>>"));
}

TEST_F(RowTools, SpaceMarkWritesTheChosenRowsSourceIntoTheOthersUndoably) {
    load({{"id", "note"}, {"A1", ""}, {"A2", ""}, {"A3", "old"}});
    markUnmodified(workspace, slot);
    // The rows of the group come first, then the chosen row 3, the source column 1 and the target
    // column 2.
    ASSERT_TRUE(tools::markDuplicatesOf(workspace, slot, {2, 3, 4}, 3, 1, 2, notifier));
    // Rows 2 and 4 name the source of row 3, "A2", and the earlier text "old" is replaced. The
    // chosen row itself gets no mark.
    EXPECT_EQ(column(2, 4), (QStringList{"note", "Дубль с: A2", "", "Дубль с: A2"}));
    EXPECT_TRUE(workspace.sheet(slot).modified());
    ASSERT_TRUE(workspace.restoreSnapshot(slot));
    EXPECT_EQ(column(2, 4), (QStringList{"note", "", "", "old"}));

    // An empty source writes nothing; a busy tab is refused with the busy message.
    load({{"id", "note"}, {"", ""}, {"A2", ""}});
    markUnmodified(workspace, slot);
    // Row 2 is the chosen one here and its id is empty, so there is nothing to name.
    tools::markDuplicatesOf(workspace, slot, {2, 3}, 2, 1, 2, notifier);
    EXPECT_EQ(column(2, 3), (QStringList{"note", "", ""}));
    EXPECT_FALSE(workspace.sheet(slot).modified());
    // The guard lives to the end of the test, so the next call finds the tab busy.
    app::BusyGuard guard = workspace.tryMarkBusy(slot);
    EXPECT_FALSE(tools::markDuplicatesOf(workspace, slot, {2, 3}, 3, 1, 2, notifier));
    EXPECT_EQ(notifier.texts().last(), app::kTableBusyMessage);
}

// ---- duplicates by title

TEST_F(RowTools, TitleDuplicatesAreDeletedAndLogged) {
    load({{"title"},
          {"Смартфон Samsung Galaxy A52 128GB черный"},
          {"Чайник Bosch TWK3A011 белый"},
          {"  Смартфон Samsung Galaxy A52 128GB черный "},
          {""},
          {""}});
    tools::TitleDuplicatesOutcome outcome;
    run({1, 2, 0}, [&](TableToolRun& r) { outcome = tools::deleteTitleDuplicates(r, {}); });
    // Row 4 differs from row 2 only in its outer blanks. The two empty titles are not duplicates
    // of each other.
    EXPECT_EQ(outcome.deleted, 1);
    EXPECT_EQ(notifier.texts(), QStringList{QStringLiteral("Удалено: 1 (смотрите лог)!")});
    // One entry for the one deleted row, with both titles trimmed: the outer blanks of row 4 do
    // not reach the log.
    EXPECT_EQ(outcome.log,
              QStringLiteral("[CSVLB]Смартфон Samsung Galaxy A52 128GB черный[CSVCS]Смартфон Samsung "
                             "Galaxy A52 128GB черный"));
    EXPECT_EQ(column(1, 5), (QStringList{"title", "Смартфон Samsung Galaxy A52 128GB черный",
                                         "Чайник Bosch TWK3A011 белый", "", ""}));
}

TEST_F(RowTools, TitleDuplicatesStoppedAtOnceLeaveTheTableAndTheUndoStepAsTheyWere) {
    load({{"title"},
          {"Смартфон Samsung Galaxy A52 128GB черный"},
          {"Смартфон Samsung Galaxy A52 128GB черный"}});
    markUnmodified(workspace, slot);
    // The very first question is answered with a stop, before a duplicate can be deleted.
    progress = RowToolsSink(1);
    tools::TitleDuplicatesOutcome outcome;
    const TableToolOutcome frame =
        run({1, 2, 0}, [&](TableToolRun& r) { outcome = tools::deleteTitleDuplicates(r, {}); });
    // The stop shows twice: in the tool's own outcome and in the one the frame returns.
    EXPECT_TRUE(outcome.stopped);
    EXPECT_TRUE(frame.stopped);
    EXPECT_EQ(notifier.texts(), QStringList{QStringLiteral("Прервано пользователем!")});
    EXPECT_EQ(grid().cellAtColRow(1, 3), QStringLiteral("Смартфон Samsung Galaxy A52 128GB черный"));
    // Nothing changed: no undo step of its own, and the tab stays unmodified.
    EXPECT_FALSE(workspace.sheet(slot).undoAvailable());
    EXPECT_FALSE(workspace.sheet(slot).modified());
}

TEST_F(RowTools, TitleComparisonFollowsChainsFromMarkedRows) {
    // Row 3 resembles row 2 and row 4 resembles row 3 only: both go, since a marked row still compares.
    product::AscSettings asc;
    asc.skuMatchType = 0;
    asc.wordsMatchType = 1;
    // Three common words are needed. Row 4 shares only two with row 2 but three with row 3, so it
    // can go only if row 3 still takes part after being marked.
    asc.minWordsToMatch = 3;
    load({{"t"}, {"альфа бета гамма"}, {"альфа бета гамма дельта"}, {"бета гамма дельта"}});
    tools::TitleDuplicatesOutcome outcome;
    run({1, 2, 0}, [&](TableToolRun& r) { outcome = tools::deleteTitleDuplicates(r, asc); });
    EXPECT_EQ(column(1, 4), (QStringList{"t", "альфа бета гамма", "", ""}));
    EXPECT_EQ(outcome.deleted, 2);
}

} // namespace
