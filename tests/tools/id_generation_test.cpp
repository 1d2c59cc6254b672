/*
 * Checks the numbering of a column: which rows get a number, how the counter moves, and what the
 * outcome reports. Each test fills or creates a tab, runs the generator through one helper and
 * reads the column back. Written cells and changed cells are counted apart, and the modified mark
 * follows the changed ones.
 */
#include "tools/id_generation.h"

#include "app/undo.h"
#include "table_tool_test_support.h"

#include <limits>

using namespace gridora;
using tools::IdGenerationSettings;

class IdGenerationTab : public TableToolTest {
protected:
    // Works on the tab that slot names at the time, so a test has to load or create its table
    // first.
    tools::IdGenerationOutcome generate(const IdGenerationSettings& s) {
        return tools::generateIds(workspace, slot, s, notifier);
    }
    // Rows 1..6: a header and five rows of names, with texts in column 2 at rows 3 and 5.
    void loadFive() {
        load(
            {{u"Имя"_qs, u"ID"_qs}, {u"a"_qs}, {u"b"_qs, u"x"_qs}, {u"c"_qs}, {u"d"_qs, u"y"_qs}, {u"e"_qs}});
    }
};

TEST_F(IdGenerationTab, NumbersOnlyTheRowsItWrites) {
    struct Case {
        qint64 first;
        qint64 step;
        bool overwrite;
        QStringList expected; // rows 2..6 of column 2
    };
    // Without overwriting, a filled cell uses up no number: from 10 with step -3, rows 2, 4 and 6
    // get 10, 7 and 4, while "x" and "y" stay.
    const Case cases[] = {
        {1, 1, false, {u"1"_qs, u"x"_qs, u"2"_qs, u"y"_qs, u"3"_qs}},
        {1, 1, true, {u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs, u"5"_qs}},
        {7, 0, true, {u"7"_qs, u"7"_qs, u"7"_qs, u"7"_qs, u"7"_qs}},
        {10, -3, false, {u"10"_qs, u"x"_qs, u"7"_qs, u"y"_qs, u"4"_qs}},
        // Beyond 32 bits the counter goes on instead of wrapping round.
        {2147483647,
         1,
         true,
         {u"2147483647"_qs, u"2147483648"_qs, u"2147483649"_qs, u"2147483650"_qs, u"2147483651"_qs}},
    };
    for (const Case& c : cases) {
        // Loaded anew for each case, because the case before has filled column 2.
        loadFive();
        IdGenerationSettings s;
        s.column = 2;
        s.firstId = c.first;
        s.step = c.step;
        s.overwrite = c.overwrite;
        generate(s);
        // The list starts at row 1, so mid(1) drops the header, which is checked by itself on the
        // next line.
        EXPECT_EQ(column(2, 6).mid(1), c.expected) << c.first << " " << c.step;
        EXPECT_EQ(cell(2, 1), u"ID"_qs);
        EXPECT_TRUE(workspace.sheet(slot).modified());
    }
}

// Only the cells whose text the numbers change count as changed; a run that changes none leaves the tab
// unmodified.
TEST_F(IdGenerationTab, CellsThatAlreadyHoldTheirNumberAreNotCountedAsChanged) {
    // The run writes 1, 2 and 3 over 1, 2 and 9, so three cells are written and one of them
    // changes.
    load({{u"Имя"_qs, u"ID"_qs}, {u"a"_qs, u"1"_qs}, {u"b"_qs, u"2"_qs}, {u"c"_qs, u"9"_qs}});
    IdGenerationSettings s;
    s.column = 2;
    s.overwrite = true;
    ASSERT_FALSE(workspace.sheet(slot).modified());
    tools::IdGenerationOutcome outcome = generate(s);
    EXPECT_EQ(outcome.written, 3);
    EXPECT_EQ(outcome.changedCells, 1);
    EXPECT_EQ(column(2, 4).mid(1), (QStringList{u"1"_qs, u"2"_qs, u"3"_qs}));
    EXPECT_TRUE(workspace.sheet(slot).modified());

    load({{u"Имя"_qs, u"ID"_qs}, {u"a"_qs, u"1"_qs}, {u"b"_qs, u"2"_qs}});
    outcome = generate(s);
    EXPECT_EQ(outcome.written, 2);
    EXPECT_EQ(outcome.changedCells, 0);
    EXPECT_FALSE(workspace.sheet(slot).modified());
}

TEST_F(IdGenerationTab, TheCounterStopsAtItsRangeInsteadOfWrapping) {
    loadFive();
    IdGenerationSettings s;
    s.column = 3;
    // Starting one below the maximum, row 2 gets max - 1, row 3 gets max, and row 4 repeats max
    // because another step would overflow.
    s.firstId = std::numeric_limits<qint64>::max() - 1;
    generate(s);
    EXPECT_EQ(column(3, 4).mid(1),
              (QStringList{u"9223372036854775806"_qs, u"9223372036854775807"_qs, u"9223372036854775807"_qs}));
}

TEST_F(IdGenerationTab, FillsDownToTheLastRowOfTheWholeTable) {
    slot = workspace.createBlankSheet();
    putCells(workspace, slot, [](app::Grid& g) {
        g.setRowCount(120);
        // Column 2 is empty, so the end comes from the text in column 1: rows 2 to 100 take 99
        // numbers, and the grid rows down to 120 stay empty.
        g.setCellAtColRow(1, 100, u"last"_qs);
    });
    IdGenerationSettings s;
    s.column = 2;
    const auto outcome = generate(s);
    EXPECT_EQ(outcome.written, 99);
    EXPECT_EQ(cell(2, 100), u"99"_qs);
    EXPECT_TRUE(cell(2, 101).isEmpty());
    ASSERT_TRUE(app::RestoreSGSnapShot(workspace, slot));
    EXPECT_TRUE(cell(2, 100).isEmpty());
}

TEST_F(IdGenerationTab, AnEmptyTableIsFilledToItsLastGridRow) {
    slot = workspace.createBlankSheet(); // 33 rows: 0..32
    IdGenerationSettings s;
    s.column = 1;
    // With no text to mark a last row, rows 30, 31 and 32 are filled, which makes three.
    s.startRow = 30;
    EXPECT_EQ(generate(s).written, 3);
    EXPECT_EQ(column(1, 32).mid(29), (QStringList{u"1"_qs, u"2"_qs, u"3"_qs}));
}

TEST_F(IdGenerationTab, NothingIsWrittenOutsideTheTableOrAfterTheLastRow) {
    loadFive();
    // The first three pairs name a column outside the table; the last starts at row 7, one below
    // the last filled row.
    for (auto [column, startRow] : {std::pair{0, 2}, {-1, 2}, {33, 2}, {2, 7}}) {
        IdGenerationSettings s;
        s.column = column;
        s.startRow = startRow;
        // Overwriting is on so that filled cells cannot be the reason why nothing is written.
        s.overwrite = true;
        EXPECT_EQ(generate(s).written, 0);
    }
    EXPECT_EQ(column(2, 6).mid(1), (QStringList{u""_qs, u"x"_qs, u""_qs, u"y"_qs, u""_qs}));
    EXPECT_FALSE(workspace.sheet(slot).modified());
}

TEST_F(IdGenerationTab, ABusyTabIsLeftAlone) {
    loadFive();
    // The guard is kept in a variable so that the tab is still marked busy during the call.
    app::BusyGuard guard = workspace.tryMarkBusy(slot);
    EXPECT_TRUE(generate(IdGenerationSettings{}).busy);
    EXPECT_EQ(notifier.texts(), QStringList{app::kTableBusyMessage});
}
