// Automatic column widths, jumps down a column and the two comparison highlights.
#include "app/colour_fill.h"
#include "app/column_view_commands.h"
#include "app/workspace.h"
#include "workspace_fixture.h"

#include <gtest/gtest.h>

using namespace gridora::app;

namespace {

// A workspace with one sheet whose texts start at grid row 1 and column 1, after the numbering.
struct ViewTable {
    Workspace ws;
    int slot = ws.createBlankSheet();
    explicit ViewTable(const QList<QStringList>& rows) {
        putCells(ws, slot, [&](Grid& g) {
            // At least three empty rows always remain below the texts: 9 texts give 13 rows, the
            // last of them row 12. Tests that run to the end of the grid rely on this. The cast
            // gives std::max two arguments of one type.
            g.resize(6, std::max(12, int(rows.size()) + 4));
            for (int r = 0; r < rows.size(); ++r)
                g.setRowTexts(r + 1, rows[r]);
        });
    }
    const Sheet& sheet() const { return ws.sheet(slot); }
    const Grid& grid() const { return sheet().grid(); }
    int code(int col, int row) const { return sheet().colours().code(row, col); }
};

// Makes each text a row of one cell, so that cells[i] lands in column 1 of grid row i + 1.
QList<QStringList> column(const QStringList& cells) {
    QList<QStringList> rows;
    for (const QString& c : cells)
        rows.append({c});
    return rows;
}

} // namespace

TEST(ColumnViewCommands, TheAutoWidthSampleIsTheLongestOfTheFirstTenRows) {
    // Row 11's long text lies beyond the sample.
    QStringList cells(11, QStringLiteral("ab"));
    cells[10] = QString(40, QLatin1Char('x'));
    cells[3] = QStringLiteral("abcd");
    cells[5] = QStringLiteral("wxyz"); // as long as row 4's: the top-most wins
    ViewTable t(column(cells));
    EXPECT_EQ(autoWidthSample(t.grid(), 1), QStringLiteral("abcd"));
    EXPECT_EQ(autoWidthSample(t.grid(), 2), QString()); // an empty column
    // The numbering column gives no sample, like an empty column.
    EXPECT_EQ(autoWidthSample(t.grid(), 0), QString());

    struct Case {
        int textWidth, dpi, width;
    };
    // The text width gets 10 pixels added and is then scaled by dpi / 96: (25 + 10) * 1.5 = 52.5,
    // rounded up to 53. At 96 dpi the result is held between 30 and 500, so 15 becomes 30 and
    // 15010 becomes 500.
    for (const Case& c :
         {Case{5, 96, 30}, Case{100, 96, 110}, Case{100, 192, 220}, Case{15000, 96, 500}, Case{25, 144, 53}})
        EXPECT_EQ(autoColumnWidth(c.textWidth, c.dpi), c.width) << c.textWidth << "@" << c.dpi;
    EXPECT_EQ(scaleToScreen(kExpandedColumnWidth, 96), 150);
    EXPECT_EQ(scaleToScreen(kExpandedColumnWidth, 120), 188); // 187.5 rounds up
}

TEST(ColumnViewCommands, JumpsDownAColumnStopAtTheLastRowWithoutWrapping) {
    ViewTable t(
        column({QStringLiteral("h"), QString(), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                QStringLiteral("d"), QStringLiteral("e"), QStringLiteral("f"), QStringLiteral(" \r\n")}));
    // From row 5 with rows 6 .. 8 filled, row 9 (blank) is the next empty one.
    EXPECT_EQ(nextCellInColumn(t.grid(), 1, 5, false), 9);
    // The search begins below the given row: row 1 is filled itself, yet the answer is row 3.
    // Starting from 0 is how row 1 can be found.
    EXPECT_EQ(nextCellInColumn(t.grid(), 1, 1, true), 3);
    EXPECT_EQ(nextCellInColumn(t.grid(), 1, 0, true), 1);
    // Only blank rows follow row 8, and the filled rows above are not tried again.
    EXPECT_EQ(nextCellInColumn(t.grid(), 1, 8, true), -1);
    // Nothing lies below the last row, so even the search for an empty cell fails there.
    EXPECT_EQ(nextCellInColumn(t.grid(), 1, t.grid().rowCount() - 1, false), -1);
    EXPECT_EQ(nextCellInColumn(t.grid(), 0, 1, false), -1);
}

TEST(ColumnViewCommands, SmallerValuesAreMarkedAfterAllOldMarksGo) {
    // Column 1 is compared with column 2 as numbers. The comma is a decimal sign: 10,5 is below
    // 11, while 105 would not be. 5 against 4 and the equal 3 and 3 stay unmarked.
    ViewTable t({{QStringLiteral("1"), QStringLiteral("2")},
                 {QStringLiteral("10,5"), QStringLiteral("11")},
                 {QStringLiteral("нет"), QStringLiteral("1")},
                 {QStringLiteral("5"), QStringLiteral("4")},
                 {QStringLiteral("3"), QStringLiteral("3")}});
    ColorizeSGCells(t.ws, t.slot, 5, 5, kRed);
    markUnmodified(t.ws, t.slot);
    // The count stays at 3 because the empty rows below compare as equal, not as smaller.
    EXPECT_EQ(highlightSmallerValues(t.ws, t.slot, 1), 3);
    EXPECT_EQ(t.code(1, 1), kGreyishBlue); // the names row counts too
    EXPECT_EQ(t.code(1, 2), kGreyishBlue);
    EXPECT_EQ(t.code(1, 3), kGreyishBlue); // no digits reads as 0
    EXPECT_EQ(t.code(1, 4), kNoColour);
    EXPECT_EQ(t.code(1, 5), kNoColour);
    EXPECT_EQ(t.code(2, 2), kNoColour); // the column on the right is never coloured
    // Cleared although it lies outside both compared columns: the old marks go from the whole
    // sheet.
    EXPECT_EQ(t.code(5, 5), kNoColour);
    EXPECT_FALSE(t.sheet().modified());
}

TEST(ColumnViewCommands, EqualCellsAreMarkedAndWithCtrlEmptiedAsAnUndoableEdit) {
    // Row 1 differs in case and in a trailing space and still counts as equal; two empty cells are
    // equal too. Only row 2 differs.
    ViewTable t({{QStringLiteral("Слово "), QStringLiteral("слОВО")},
                 {QStringLiteral("a"), QStringLiteral("b")},
                 {QString(), QString()},
                 {QStringLiteral("x"), QStringLiteral("X")}});
    // The number of the last row, which is also the count of rows without the numbering row.
    const int rows = t.grid().rowCount() - 1;
    // Rows 1, 3 and 4, and every empty row below the table.
    EXPECT_EQ(highlightEqualCells(t.ws, t.slot, false), rows - 1);
    EXPECT_EQ(t.code(1, 1), kMoneyGreen);
    EXPECT_EQ(t.code(2, 1), kMoneyGreen);
    EXPECT_EQ(t.code(1, 2), kNoColour);
    EXPECT_EQ(t.code(2, rows), kMoneyGreen);
    EXPECT_FALSE(t.sheet().modified());
    // Colouring alone leaves nothing to undo; only the emptying below takes a snapshot.
    EXPECT_FALSE(t.sheet().undoAvailable());

    EXPECT_EQ(highlightEqualCells(t.ws, t.slot, true), rows - 1);
    EXPECT_EQ(t.grid().cellAtColRow(1, 1), QString());
    EXPECT_EQ(t.grid().cellAtColRow(2, 4), QString());
    EXPECT_EQ(t.grid().cellAtColRow(1, 2), QStringLiteral("a"));
    EXPECT_TRUE(t.sheet().modified());
    ASSERT_TRUE(t.ws.restoreSnapshot(t.slot));
    // The snapshot returns the text as it was, with the trailing space that the comparison
    // ignored.
    EXPECT_EQ(t.grid().cellAtColRow(1, 1), QStringLiteral("Слово "));
    EXPECT_EQ(t.grid().cellAtColRow(2, 4), QStringLiteral("X"));

    // A busy tab is not emptied.
    auto guard = t.ws.tryMarkBusy(t.slot);
    ASSERT_TRUE(guard);
    // A refusal gives -1, which a caller can tell from 0 equal rows. The guard is held in a
    // variable so that the tab is still marked busy during this call.
    EXPECT_EQ(highlightEqualCells(t.ws, t.slot, true), -1);
    EXPECT_EQ(t.grid().cellAtColRow(1, 1), QStringLiteral("Слово "));
}
