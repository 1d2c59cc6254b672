/*
 * Runs three restructuring tools on small tables and compares the rows they leave. One tool
 * spreads header names and cells into name/value column pairs, one gathers such pairs back under
 * one header per name, and one writes the header name into the cell below it. A test loads a fresh
 * sheet, runs a tool through a helper of the fixture and then reads the cells, the modified flag
 * or the undo state. Runs with default settings leave column 1 alone and work from column 2.
 */
#include "tools/table_restructuring.h"

#include "app/undo.h"
#include "table_tool_test_support.h"

using namespace gridora;
using tools::RestructuringSettings;
using tools::TableToolRun;

class TableRestructuring : public TableToolTest {
protected:
    // The frame is left empty, as the columns come from the settings. Capturing them by reference
    // holds, because run() ends before a temporary default argument dies.
    tools::TableToolOutcome runA(const RestructuringSettings& s = {}) {
        return run({}, [&](TableToolRun& r) { tools::headerNamesToPairs(r, s); });
    }
    tools::TableToolOutcome runB(const RestructuringSettings& s = {}) {
        return run({}, [&](TableToolRun& r) { tools::pairsToHeaderNames(r, s); });
    }
    tools::TableToolOutcome runC(const RestructuringSettings& s = {}) {
        return run({}, [&](TableToolRun& r) { tools::headerNamesIntoCells(r, s); });
    }
};

TEST_F(TableRestructuring, HeaderNamesBecomePairsAndTheColumnsRightOfThemMove) {
    // Row 2 is one cell longer than the header, so "note" stands in a column without a header name
    // and counts as no characteristic.
    load({{u"SKU"_qs, u"Цвет"_qs, u"Размер"_qs},
          {u"1"_qs, u"red"_qs, u"XL"_qs, u"note"_qs},
          {u"2"_qs, u""_qs, u"M"_qs}});
    const auto outcome = runA();
    EXPECT_TRUE(outcome.modified);
    EXPECT_EQ(row(1, 6), (QStringList{u"SKU"_qs, u"Имя характеристики"_qs, u"Значение характеристики"_qs,
                                      u"Имя характеристики"_qs, u"Значение характеристики"_qs, u""_qs}));
    // The cell right of the characteristics keeps its text, moved right past the pairs.
    EXPECT_EQ(row(2, 6), (QStringList{u"1"_qs, u"Цвет"_qs, u"red"_qs, u"Размер"_qs, u"XL"_qs, u"note"_qs}));
    // An empty cell leaves its whole pair empty, name included, and the next pair keeps its place
    // in columns 4 and 5.
    EXPECT_EQ(row(3, 6), (QStringList{u"2"_qs, u""_qs, u""_qs, u"Размер"_qs, u"M"_qs, u""_qs}));
    EXPECT_TRUE(workspace.sheet(slot).modified());
    // The snapshot taken before the run brings back the old layout, with "note" in column 4 again.
    ASSERT_TRUE(app::RestoreSGSnapShot(workspace, slot));
    EXPECT_EQ(row(2, 4), (QStringList{u"1"_qs, u"red"_qs, u"XL"_qs, u"note"_qs}));
}

TEST_F(TableRestructuring, PairsFromAStartColumnOfThreeFillExactlyFourColumns) {
    load({{u"a"_qs, u"b"_qs, u"Цвет"_qs, u"Вес"_qs}, {u"1"_qs, u"2"_qs, u"red"_qs, u"5"_qs}});
    RestructuringSettings s;
    // Two characteristics from column 3 on make 2 x 2 = 4 columns, 3 to 6. Column 7 is read too,
    // to show that nothing is written past them.
    s.startColumn = 3;
    s.nameHeader = u"N"_qs;
    s.valueHeader = u"V"_qs;
    runA(s);
    EXPECT_EQ(row(1, 7), (QStringList{u"a"_qs, u"b"_qs, u"N"_qs, u"V"_qs, u"N"_qs, u"V"_qs, u""_qs}));
    EXPECT_EQ(row(2, 7), (QStringList{u"1"_qs, u"2"_qs, u"Цвет"_qs, u"red"_qs, u"Вес"_qs, u"5"_qs, u""_qs}));
}

TEST_F(TableRestructuring, PairsBecomeOneColumnPerCharacteristicMatchedIgnoringCase) {
    // The result columns follow the order in which the names first appear, with their first
    // spelling: "Цвет", then "Размер", which also takes in "размер" of the next row.
    load({{u"ID"_qs, u"h2"_qs, u"h3"_qs, u"h4"_qs, u"h5"_qs, u"h6"_qs, u"h7"_qs},
          {u"1"_qs, u"Цвет"_qs, u"red"_qs, u"Размер"_qs, u"XL"_qs},
          {u"2"_qs, u"размер"_qs, u"M"_qs, u"Цвет"_qs, u"blue"_qs, u"Цвет"_qs, u"Blue"_qs},
          {u"3"_qs, u" Цвет "_qs, u"red"_qs, u"цвет"_qs, u"blue"_qs, u"Вес"_qs, u""_qs}});
    const auto outcome = runB();
    EXPECT_TRUE(outcome.modified);
    EXPECT_EQ(row(1, 7), (QStringList{u"ID"_qs, u"Цвет"_qs, u"Размер"_qs, u""_qs, u""_qs, u""_qs, u""_qs}));
    EXPECT_EQ(row(2, 7), (QStringList{u"1"_qs, u"red"_qs, u"XL"_qs, u""_qs, u""_qs, u""_qs, u""_qs}));
    // "blue" and "Blue" differ only in letter case, so the first is kept and the second is not
    // joined to it.
    EXPECT_EQ(row(3, 7), (QStringList{u"2"_qs, u"blue"_qs, u"M"_qs, u""_qs, u""_qs, u""_qs, u""_qs}));
    // Two values of one characteristic in a row are joined; a pair without a value is dropped.
    EXPECT_EQ(row(4, 7), (QStringList{u"3"_qs, u"red,blue"_qs, u""_qs, u""_qs, u""_qs, u""_qs, u""_qs}));
}

TEST_F(TableRestructuring, MoreCharacteristicsThanPairColumnsWidenTheTableWithoutLosingValues) {

    // The sheet is built cell by cell to fix its width at one pair after the ID, while three names
    // need columns 2 to 4.
    slot = workspace.createBlankSheet();
    putCells(workspace, slot, [](app::Grid& g) {
        g.setColCount(4); // columns 1..3
        g.setRowTexts(1, {u"ID"_qs, u"n"_qs, u"v"_qs});
        g.setRowTexts(2, {u"1"_qs, u"A"_qs, u"1"_qs});
        g.setRowTexts(3, {u"2"_qs, u"B"_qs, u"2"_qs});
        g.setRowTexts(4, {u"3"_qs, u"C"_qs, u"3"_qs});
    });
    runB();
    // Column 0 is counted as well, so texts in columns 1 to 4 need a count of 5.
    EXPECT_GE(grid().colCount(), 5);
    EXPECT_EQ(row(1, 4), (QStringList{u"ID"_qs, u"A"_qs, u"B"_qs, u"C"_qs}));
    EXPECT_EQ(row(4, 4), (QStringList{u"3"_qs, u""_qs, u""_qs, u"3"_qs}));
}

TEST_F(TableRestructuring, APairNeedsTwoColumnsButTheHeaderIsClearedFromTheStartColumn) {
    // From column 2 on there is a name column but no value column, so row 2 keeps "red" while the
    // header above it is emptied.
    load({{u"ID"_qs, u"Цвет"_qs}, {u"1"_qs, u"red"_qs}});
    runB();
    EXPECT_EQ(row(1, 2), (QStringList{u"ID"_qs, u""_qs}));
    EXPECT_EQ(row(2, 2), (QStringList{u"1"_qs, u"red"_qs}));
}

TEST_F(TableRestructuring, HeaderNamesGoIntoTheValueCells) {
    struct Case {
        QString separator;
        QString expected;
    };
    for (const Case& c : {Case{u"="_qs, u"Цвет=red"_qs}, Case{u"{br}"_qs, u"Цвет\r\nred"_qs},
                          Case{u": "_qs, u"Цвет: red"_qs}}) {
        // Spaces around the name and the value are left out of the joined text, but the header
        // keeps its own. The empty cell under "Вес" stays empty and gets no name.
        load({{u"ID"_qs, u" Цвет "_qs, u"Вес"_qs}, {u"1"_qs, u" red "_qs, u""_qs}});
        RestructuringSettings s;
        s.separator = c.separator;
        runC(s);
        EXPECT_EQ(row(1, 3), (QStringList{u"ID"_qs, u" Цвет "_qs, u"Вес"_qs}));
        EXPECT_EQ(row(2, 3), (QStringList{u"1"_qs, c.expected, u""_qs}));
        EXPECT_TRUE(workspace.sheet(slot).modified());
    }
}

TEST_F(TableRestructuring, AnEmptyHeaderRowChangesNoCell) {
    for (int method = 0; method < 3; ++method) {
        // Row 2 would make a valid pair, so method B has something to convert and must still leave
        // it.
        load({{}, {u"1"_qs, u"Цвет"_qs, u"red"_qs}});
        if (method == 0)
            runA();
        else if (method == 1)
            runB();
        else
            runC();
        EXPECT_EQ(row(2, 3), (QStringList{u"1"_qs, u"Цвет"_qs, u"red"_qs})) << method;
    }
}

TEST_F(TableRestructuring, AStopKeepsWhatEachMethodPromises) {
    // Method A reads every row before writing: a stop changes nothing.
    load({{u"SKU"_qs, u"Цвет"_qs}, {u"1"_qs, u"red"_qs}, {u"2"_qs, u"blue"_qs}});
    progress.stopAfter(2);
    EXPECT_TRUE(runA().stopped);
    EXPECT_EQ(row(1, 3), (QStringList{u"SKU"_qs, u"Цвет"_qs, u""_qs}));
    EXPECT_EQ(row(3, 3), (QStringList{u"2"_qs, u"blue"_qs, u""_qs}));
    EXPECT_FALSE(workspace.sheet(slot).undoAvailable()); // nothing changed: no undo step of its own

    // Method B keeps the rows done and leaves the header.
    load({{u"ID"_qs, u"n"_qs, u"v"_qs}, {u"1"_qs, u"Цвет"_qs, u"red"_qs}, {u"2"_qs, u"Вес"_qs, u"5"_qs}});
    // Setting the stop again also zeroes the count used by method A's run. The first question lets
    // row 2 through, the second stops before row 3.
    progress.stopAfter(2);
    EXPECT_TRUE(runB().stopped);
    EXPECT_EQ(row(1, 3), (QStringList{u"ID"_qs, u"n"_qs, u"v"_qs}));
    EXPECT_EQ(row(2, 3), (QStringList{u"1"_qs, u"red"_qs, u""_qs}));
    EXPECT_EQ(row(3, 3), (QStringList{u"2"_qs, u"Вес"_qs, u"5"_qs}));
    // A stopped run can be undone too: the snapshot dates from before row 2 was converted.
    ASSERT_TRUE(app::RestoreSGSnapShot(workspace, slot));
    EXPECT_EQ(row(2, 3), (QStringList{u"1"_qs, u"Цвет"_qs, u"red"_qs}));
}
