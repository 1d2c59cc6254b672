#include "app/grid_interaction.h"
#include "app/grid_view_state.h"
#include "app/highlights.h"
#include "app/row_marks.h"
#include "app/workspace.h"
#include "grid_fixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace gridora::app;

TEST(RowMarks, ToggleLengthensAndInvertsRowZeroNever) {
    RowMarks marks;
    EXPECT_FALSE(marks.isMarked(5));
    EXPECT_TRUE(marks.toggle(5));
    EXPECT_EQ(marks.length(), 6);
    EXPECT_TRUE(marks.isMarked(5));
    EXPECT_FALSE(marks.toggle(5));
    EXPECT_FALSE(marks.isMarked(5));
    EXPECT_FALSE(marks.toggle(0));
    EXPECT_FALSE(marks.isMarked(0));
    marks.extendTo(3); // a longer array stays
    EXPECT_EQ(marks.length(), 6);
}

TEST(RowMarks, RangesCountsAndNavigation) {
    RowMarks marks;
    marks.setRange(0, 7, true); // row 0 is skipped
    EXPECT_FALSE(marks.isMarked(0));
    EXPECT_EQ(marks.count(), 7);
    marks.setRange(3, 5, false);
    EXPECT_EQ(marks.count(), 4);
    struct Case {
        int from, next, previous;
    } cases[] = {{0, 1, -1}, {1, 2, -1}, {2, 6, 1}, {6, 7, 2}, {7, -1, 6}, {40, -1, 7}};
    for (const auto& c : cases) {
        EXPECT_EQ(marks.nextMarked(c.from), c.next) << c.from;
        EXPECT_EQ(marks.previousMarked(c.from), c.previous) << c.from;
    }
    marks.unmarkAll();
    EXPECT_EQ(marks.count(), 0);
    EXPECT_EQ(marks.length(), 8);
}

TEST(cellMarkColour, OnlyDataCellsOfATabWithColoursAndCodesOneToSeven) {
    Workspace ws;
    const int slot = ws.createBlankSheet();
    const Sheet& sheet = ws.sheet(slot);
    EXPECT_EQ(cellMarkColour(sheet, 3, 2), std::nullopt); // the tab has no colours yet
    ws.editColours(slot, [](ColourMarks& marks) {
        marks.setCode(2, 3, 4);
        marks.setCode(0, 3, 1);
        marks.setCode(2, 0, 1);
        marks.setCode(4, 1, 8);
        return true;
    });
    struct Case {
        int col, row;
        std::optional<Rgb> expected;
    } cases[] = {
        {3, 2, Rgb{255, 255, 0}}, // yellow
        {3, 0, std::nullopt},     // the numbering row
        {0, 2, std::nullopt},     // the numbering column
        {1, 4, std::nullopt},     // a code above 7 has no colour
        {30, 2, std::nullopt},    // beyond the row's codes
        {3, 3000, std::nullopt},  // beyond the matrix
        {2, 2, std::nullopt},     // code 0
    };
    for (const auto& c : cases)
        EXPECT_EQ(cellMarkColour(sheet, c.col, c.row), c.expected) << c.col << "," << c.row;
}

TEST(cellDisplayLine, OneLineCutToTheLimit) {
    struct Case {
        QString text;
        int limit;
        QString expected;
    } cases[] = {
        {"один\r\nдва\rтри\nчетыре", 100, "один два три четыре"},
        {QString(200, u'x'), kMarkedCellTextLimit, QString(123, u'x')},
        {"ab\r\ncd", 3, "ab "},
        {QString("a") + QChar::LineSeparator + "b" + QChar::ParagraphSeparator + "c", 10, "a b c"},
        {"", 10, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cellDisplayLine(c.text, c.limit), c.expected);
}

TEST(WholeRowAndColumnSelections, CoverTheFilledPart) {
    const Grid filled = gridWithRows({{"h1", "h2", "h3"}, {"a"}, {"", "b"}, {"c", "", "", "d"}});
    const Grid empty;
    struct Case {
        const Grid* grid;
        bool row;
        int index;
        bool header;
        GridSelection expected;
    } cases[] = {
        {&filled, true, 2, false, {1, 2, 4, 2}},  // columns 1 to the last filled column of the table
        {&empty, true, 5, false, {1, 5, 32, 5}},  // no data: the whole width
        {&filled, true, 0, false, {}},            // the numbering row
        {&filled, false, 3, false, {3, 2, 3, 4}}, // rows 2 to the last filled row
        {&filled, false, 3, true, {3, 1, 3, 4}},  // with the header cell
        {&empty, false, 2, false, {2, 2, 2, 32}}, // no data: the whole height
        {&filled, false, 0, false, {}},
    };
    for (const auto& c : cases) {
        const GridSelection got = c.row ? rowSelectionOfSGRow(*c.grid, c.index)
                                        : columnSelectionOfSGColumn(*c.grid, c.index, c.header);
        EXPECT_EQ(got, c.expected) << c.row << " " << c.index;
    }
}

TEST(positionAfterMove, FollowsTheMovedRowAndShiftsTheOnesBetween) {
    struct Case {
        int index, from, to, expected;
    } cases[] = {{4, 4, 2, 2}, {2, 4, 2, 3}, {3, 4, 2, 4}, {5, 4, 2, 5}, {1, 4, 2, 1},
                 {2, 2, 5, 5}, {3, 2, 5, 2}, {5, 2, 5, 4}, {6, 2, 5, 6}};
    for (const auto& c : cases)
        EXPECT_EQ(positionAfterMove(c.index, c.from, c.to), c.expected)
            << c.index << " " << c.from << "->" << c.to;
}

TEST(GridViewState, ActiveCellCaptionsAndHighlightResets) {
    GridViewState state;
    QSignalSpy changed(&state, &GridViewState::changed);
    EXPECT_FALSE(state.hasActiveCell());
    EXPECT_TRUE(state.setActiveCell(3, 7));
    EXPECT_FALSE(state.setActiveCell(3, 7));
    EXPECT_TRUE(state.hasActiveCell());
    EXPECT_TRUE(state.setActiveCell(0, 7));
    EXPECT_FALSE(state.hasActiveCell());
    EXPECT_EQ(changed.count(), 2);

    EXPECT_FALSE(state.ResetSGHighLight()); // nothing on: nothing to do
    state.showHeaderCaptions({"5", "3 / 5 Имя"});
    EXPECT_EQ(state.headerCaption(0), std::optional<QString>("5"));
    EXPECT_EQ(state.headerCaption(1), std::optional<QString>("3 / 5 Имя"));
    EXPECT_EQ(state.headerCaption(2), std::nullopt); // beyond the captions: the plain number
    state.highlightRows({4, 9, 4});
    EXPECT_TRUE(state.highlightedRows().contains(9));
    EXPECT_TRUE(state.ResetSGHighLight());
    EXPECT_FALSE(state.headerCaptionsShown());
    EXPECT_FALSE(state.highlightedRows().isOn());
    EXPECT_EQ(state.headerCaption(0), std::nullopt);

    state.setHighlightedColumn(4);
    EXPECT_EQ(state.highlightedColumn(), 4);
    EXPECT_FALSE(state.ResetSGHighLight()); // the column frame belongs to the navigation window
}

TEST(GridViewState, RowMarksPerTabUntilAllAreForgotten) {
    GridViewState state;
    QSignalSpy marksChanged(&state, &GridViewState::rowMarksChanged);
    EXPECT_EQ(state.rowMarksOf(0), nullptr);
    EXPECT_TRUE(state.toggleRowMark(0, 3));
    EXPECT_TRUE(state.toggleRowMark(1, 5));
    EXPECT_FALSE(state.toggleRowMark(0, 3));
    EXPECT_TRUE(state.toggleRowMark(0, 4));
    EXPECT_TRUE(state.rowIsMarked(0, 4));
    EXPECT_FALSE(state.rowIsMarked(0, 3));
    EXPECT_TRUE(state.rowIsMarked(1, 5));
    EXPECT_FALSE(state.rowIsMarked(2, 5));
    EXPECT_EQ(marksChanged.count(), 4);
    state.DisableALLSGOnDrawCell();
    EXPECT_FALSE(state.rowIsMarked(0, 4));
    EXPECT_FALSE(state.rowIsMarked(1, 5));
}
