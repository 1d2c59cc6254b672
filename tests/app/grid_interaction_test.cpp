/*
 * Checks how a grid answers a selected cell, the select-line command, a wheel turn and a click,
 * and how colour marks and highlighted rows are looked up. Growth and line selection change the
 * Grid they are given, so those tests read it back; the others compare returned values or a small
 * highlight object.
 */
#include "app/grid_interaction.h"
#include "app/highlights.h"
#include "grid_fixture.h"

#include <gtest/gtest.h>

using namespace gridora::app;

TEST(GridGrowthOnSelect, TheLastRowOrColumnAddsOne) {
    struct Case {
        int col, row;
        bool addsRow, addsCol;
    } cases[] = {{5, 5, false, false}, {5, 32, true, false}, {32, 5, false, true}, {32, 32, true, true}};
    for (const auto& c : cases) {
        Grid g;
        const GridGrowth growth = growGridForSelectedCell(g, c.col, c.row);
        EXPECT_EQ(growth.addedRow, c.addsRow);
        EXPECT_EQ(growth.addedColumn, c.addsCol);
        EXPECT_EQ(g.rowCount(), c.addsRow ? 34 : 33);
        EXPECT_EQ(g.colCount(), c.addsCol ? 34 : 33);
        // Column 0 carries the row numbers, so an added row must arrive numbered: with 34 rows the
        // last index is 33 and its cell reads "33".
        EXPECT_EQ(g.cellAtColRow(0, g.rowCount() - 1), QString::number(g.rowCount() - 1));
    }
}

// The caret line counts from 0, so 1 is the second line. CR LF, a lone LF and a lone CR each end a
// line here, and column 1 is cut to the same line number as column 2.
TEST(SelectLineCommand, KeepsTheCaretLineOfColumnsTwoAndOne) {
    Grid g = gridWithRows({{"h1", "h2"}, {"a1\r\na2\nа3", "b1\r\nb2\rb3"}});
    EXPECT_EQ(MakeSelectSEString(g, 2, 2, g.cellAtColRow(2, 2), 1), std::optional<QString>("b2"));
    EXPECT_EQ(g.rowTexts(2), QStringList({"a2", "b2"}));
}

TEST(SelectLineCommand, AppliesOnlyInColumnTwoAndLeavesAShortColumnOneAlone) {
    Grid g = gridWithRows({{"h1", "h2", "h3"}, {"one line", "x\r\ny\r\nz", "c1\r\nc2"}});
    EXPECT_EQ(MakeSelectSEString(g, 3, 2, g.cellAtColRow(3, 2), 1), std::nullopt);
    EXPECT_EQ(g.cellAtColRow(3, 2), QStringLiteral("c1\r\nc2"));
    EXPECT_EQ(MakeSelectSEString(g, 2, 2, g.cellAtColRow(2, 2), 2), std::optional<QString>("z"));
    EXPECT_EQ(g.cellAtColRow(1, 2), QStringLiteral("one line"));
}

TEST(WheelDecision, ShiftScrollsSidewaysCtrlZoomsPlainScrollsRows) {
    const GridViewport middle{5, 10, 100, 30, 40, 1000};
    // Both ends are reached at once, as 1 + 39 = 40 and 1 + 999 = 1000, so neither direction has
    // anywhere to scroll.
    const GridViewport atEnds{1, 39, 1, 999, 40, 1000};
    struct Case {
        bool down, shift, ctrl;
        GridViewport view;
        WheelAction expected;
    } cases[] = {
        {true, true, false, middle, WheelAction::ScrollColumnRight},
        {false, true, false, middle, WheelAction::ScrollColumnLeft},
        {true, true, true, middle, WheelAction::ScrollColumnRight}, // Shift is tested before Ctrl
        {true, false, true, middle, WheelAction::NarrowColumns},
        {false, false, true, middle, WheelAction::WidenColumns},
        {true, false, false, middle, WheelAction::ScrollRowDown},
        {false, false, false, middle, WheelAction::ScrollRowUp},
        {true, true, false, atEnds, WheelAction::None},
        {false, true, false, atEnds, WheelAction::None},
        {true, false, false, atEnds, WheelAction::None},
        {false, false, false, atEnds, WheelAction::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decideWheelAction(c.down, c.shift, c.ctrl, c.view), c.expected)
            << c.down << c.shift << c.ctrl;
}

// A click on header row 1 starts the sort at row 2, while row 7 is taken as it is. With no cell,
// -1 falls back to column 1 and row 2.
TEST(SortPanel, FieldsForTheClickedCell) {
    EXPECT_EQ(sortPanelFieldsForCell(3, 1).startRow, 2);
    EXPECT_EQ(sortPanelFieldsForCell(3, 7).startRow, 7);
    EXPECT_EQ(sortPanelFieldsForCell(-1, -1).column, 1);
    EXPECT_EQ(sortPanelFieldsForCell(-1, -1).startRow, 2);
}

TEST(Highlights, MarkColoursAndHighlightedRows) {
    EXPECT_EQ(colourMarkRgb(1), (Rgb{255, 106, 106}));
    EXPECT_EQ(colourMarkRgb(7), (Rgb{255, 0, 0}));
    // Marks run from 1 to 7; the numbers on either side have no colour.
    EXPECT_EQ(colourMarkRgb(0), std::nullopt);
    EXPECT_EQ(colourMarkRgb(8), std::nullopt);
    RowHighlight h;
    EXPECT_FALSE(h.isOn());
    h.set({4, 9, 4});
    EXPECT_TRUE(h.contains(4));
    EXPECT_FALSE(h.contains(5));
    h.reset();
    EXPECT_FALSE(h.contains(4));
}
