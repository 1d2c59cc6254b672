/*
 * Checks the figures worked out for a selection (sum, count, average, filled and empty cells) and
 * the arithmetic that moves the view over a table. Small grids are built by hand and passed
 * straight to the functions, with no workspace behind them. Column 0 is the numbering column, so
 * data starts at column 1, and a selection is written as left, top, right, bottom. The tests share
 * no state.
 */
#include "app/selection_counts.h"
#include "app/table_navigation.h"

#include <gtest/gtest.h>

using namespace gridora::app;

namespace {

// Puts the texts into column 1 from row 1 down. The grid has two rows more than the list, so three
// texts give rows 0 to 4 with data in 1 to 3.
Grid gridWithColumn(const QStringList& cells) {
    Grid g(3, int(cells.size()) + 2);
    for (int i = 0; i < cells.size(); ++i)
        g.setCellAtColRow(1, i + 1, cells[i]);
    return g;
}

} // namespace

TEST(SelectionCounts, NumbersOfTheSelectedCells) {
    struct Case {
        QStringList cells;
        double sum;
        int count;
    };
    // Both a dot and a comma work as the decimal mark, so 1.5 + 2.5 gives 4 from two cells. Blanks
    // around a number are dropped (7 - 2 = 5), but a blank inside makes "1 000" plain text. Text
    // that is no number adds to neither the sum nor the count.
    for (const Case& c : {
             Case{{QStringLiteral("1.5"), QStringLiteral("2,5"), QStringLiteral("abc")}, 4, 2},
             Case{{QStringLiteral("1 000"), QStringLiteral(" 7 "), QStringLiteral("\t-2\r\n")}, 5, 2},
             Case{{QStringLiteral("1e3"), QStringLiteral("1.2.3"), QString()}, 1000, 1},
             Case{{QStringLiteral("x"), QString()}, 0, 0},
         }) {
        const Grid g = gridWithColumn(c.cells);
        const SelectionNumbers n = numbersInSelection(g, {1, 1, 1, int(c.cells.size())});
        EXPECT_DOUBLE_EQ(n.sum, c.sum) << c.cells.join('|').toStdString();
        EXPECT_EQ(n.count, c.count) << c.cells.join('|').toStdString();
    }
    const Grid g = gridWithColumn({QStringLiteral("1"), QStringLiteral("2")});
    EXPECT_DOUBLE_EQ(numbersInSelection(g, {1, 1, 1, 2}).average(), 1.5);
    // With no number counted the average is 0, not the result of a division by zero.
    EXPECT_DOUBLE_EQ(numbersInSelection(g, {0, 1, 0, 2}).average(), 0); // the numbering column only
    EXPECT_EQ(numbersInSelection(g, {}).count, 0);
    // A selection reaching past the grid counts the grid's cells.
    EXPECT_DOUBLE_EQ(numbersInSelection(g, {1, 1, 50, 5000}).sum, 3);
}

TEST(SelectionCounts, FilledAndEmptyCells) {
    Grid g(4, 5);
    g.setCellAtColRow(1, 1, QStringLiteral("a"));
    g.setCellAtColRow(2, 1, QStringLiteral("   "));
    g.setCellAtColRow(3, 1, QStringLiteral("b"));
    g.setCellAtColRow(1, 2, QStringLiteral("\u00A0"));
    g.setCellAtColRow(2, 2, QStringLiteral("c"));
    g.setCellAtColRow(3, 2, QStringLiteral("d"));
    // Three columns by two rows make 6 cells. The cell of three spaces and the cell with a
    // no-break space count as empty, which leaves a, b, c and d.
    const SelectionCellCounts counts = cellCountsInSelection(g, {1, 1, 3, 2});
    EXPECT_EQ(counts.total, 6);
    EXPECT_EQ(counts.filled, 4);
    EXPECT_EQ(counts.empty, 2);
    EXPECT_EQ(cellCountsMessage(counts),
              QStringLiteral("Всего выделено ячеек: 6\r\nНе пустых ячеек: 4\r\nПустых ячеек: 2"));
    EXPECT_EQ(cellCountsMessage(cellCountsInSelection(g, {})),
              QStringLiteral("Всего выделено ячеек: 0\r\nНе пустых ячеек: 0\r\nПустых ячеек: 0"));
}

TEST(TableNavigation, JumpsOverTheUsedTable) {
    // The window starts away from the corner, so an axis that a mode leaves alone shows up as 40
    // or 3 in the result.
    GridViewport v;
    v.topRow = 40;
    v.leftCol = 3;
    v.visibleRows = 20;
    v.visibleCols = 6;
    struct Case {
        NavigateMode mode;
        int lastRow, lastCol;
        int top, left;
    };
    // The far edge is last - visible + 1: 100 - 20 + 1 = 81 for rows and 30 - 6 + 1 = 25 for
    // columns. A result below 1 becomes 1, as with 10 - 20 + 1 = -9. The middle is half the last
    // index with ties going to the even number, so a single row gives 0.5, then 0, then 1.
    for (const Case& c : {
             Case{NavigateMode::TopLeft, 100, 30, 1, 1},
             Case{NavigateMode::Top, 100, 30, 1, 3},
             Case{NavigateMode::TopRight, 100, 30, 1, 25},
             Case{NavigateMode::Left, 100, 30, 40, 1},
             Case{NavigateMode::MiddleColumn, 100, 30, 40, 15},
             Case{NavigateMode::MiddleColumn, 100, 5, 40, 2}, // 2.5 rounds to 2
             Case{NavigateMode::MiddleRow, 5, 30, 2, 3},      // 2.5 rounds to 2
             Case{NavigateMode::MiddleRow, 7, 30, 4, 3},      // 3.5 rounds to 4
             Case{NavigateMode::MiddleRow, 1, 30, 1, 3},
             Case{NavigateMode::Right, 100, 30, 40, 25},
             Case{NavigateMode::BottomLeft, 100, 30, 81, 1},
             Case{NavigateMode::Bottom, 100, 30, 81, 3},
             Case{NavigateMode::BottomRight, 100, 30, 81, 25},
             Case{NavigateMode::BottomRight, 10, 4, 1, 1}, // a table smaller than the window
             Case{NavigateMode::BottomRight, 0, 0, 1, 1},
         }) {
        const ScrollPosition p = NavigateTable(c.mode, c.lastRow, c.lastCol, v);
        EXPECT_EQ(p.topRow, c.top) << int(c.mode) << " " << c.lastRow;
        EXPECT_EQ(p.leftCol, c.left) << int(c.mode) << " " << c.lastCol;
    }
}

TEST(TableNavigation, ColumnListAndItsScroll) {
    Grid g(8, 4);
    g.setCellAtColRow(1, 1, QStringLiteral(" Название "));
    g.setCellAtColRow(3, 1, QStringLiteral("Цена"));
    g.setCellAtColRow(4, 2, QStringLiteral("data under an unnamed column"));
    // Names are trimmed and the list ends at the last named column, so column 4 is left out
    // although it holds data.
    EXPECT_EQ(columnNamesList(g),
              (QStringList{QStringLiteral("Название"), QStringLiteral("N/A"), QStringLiteral("Цена")}));
    EXPECT_TRUE(columnNamesList(Grid()).isEmpty());

    GridViewport v;
    v.leftCol = 1;
    v.visibleCols = 10;
    // The window has to end at column 32, so it starts at 32 - 10 + 1 = 23.
    EXPECT_EQ(leftColumnShowing(30, v), 23); // column 30 and two columns to its right in view
    EXPECT_EQ(leftColumnShowing(5, v), 1);
    v.leftCol = 20;
    // A column to the left of the window becomes its first column, with no margin on that side.
    EXPECT_EQ(leftColumnShowing(5, v), 5);
    v.leftCol = 1;
    v.visibleCols = 3; // few columns fit: no margin
    EXPECT_EQ(leftColumnShowing(4, v), 2);

    EXPECT_EQ(tabListName(QStringLiteral("Unnamed.csv")), QStringLiteral("Unnamed.csv"));
    EXPECT_EQ(tabListName(QStringLiteral("C:\\Content\\товары.csv")), QStringLiteral("товары.csv"));
    EXPECT_EQ(tabListName(QStringLiteral("/home/u/товары.csv")), QStringLiteral("товары.csv"));
}

TEST(TableNavigation, TableInformation) {
    EXPECT_EQ(tableInfoLines(Grid()), (QStringList{QStringLiteral("Строк: 0"), QStringLiteral("Столбцов: 0"),
                                                   QStringLiteral("Товаров: 0")}));
    Grid header(5, 5);
    header.setCellAtColRow(2, 1, QStringLiteral("a"));
    EXPECT_EQ(tableInfoLines(header).value(2), QStringLiteral("Товаров: 0"));
    Grid g(5, 10);
    g.setCellAtColRow(3, 7, QStringLiteral("x"));
    // The first row is taken as the header, so 7 used rows make 6 goods. The count stays at 0 for
    // an empty grid instead of going below it.
    EXPECT_EQ(tableInfoLines(g), (QStringList{QStringLiteral("Строк: 7"), QStringLiteral("Столбцов: 3"),
                                              QStringLiteral("Товаров: 6")}));
}
