#include "tools/table_search.h"

#include "grid_fixture.h"

#include <gtest/gtest.h>

using namespace gridora;
using tools::TableSearch;
using tools::TableSearchMatch;
using tools::TableSearchQuery;
using tools::TableSearchStatus;

namespace {

// Columns 1..3, rows 1..4.
app::Grid table() {
    return gridWithRows({{"Название", "Цвет", "Код"},
                         {"Футболка КРАСНАЯ большая", "", "x1"},
                         {"кепка", "красный", "x2"},
                         {"", "синий", "красная"}});
}

TableSearchQuery query(const char* text, int column = 0, int startField = 1,
                       TableSearchMatch match = TableSearchMatch::Partial) {
    return {QString::fromUtf8(text), column, startField, match};
}

struct Hit {
    int col;
    int row;
};

void expectHit(const tools::TableSearchResult& r, Hit h) {
    ASSERT_EQ(r.status, TableSearchStatus::Found);
    EXPECT_EQ(r.col, h.col);
    EXPECT_EQ(r.row, h.row);
}

TEST(TableSearch, PartialMatchIgnoresLetterCaseOfCyrillic) {
    TableSearch s;
    expectHit(s.search(table(), query("красная")), {1, 2});
    EXPECT_EQ(s.lastX(), 1);
    EXPECT_EQ(s.lastY(), 2);
}

TEST(TableSearch, EmptyTextFullMatchFindsTheFirstEmptyCellPartialFindsNothing) {
    TableSearch s;
    expectHit(s.search(table(), query("", 0, 1, TableSearchMatch::Full)), {1, 4});
    EXPECT_EQ(s.search(table(), query("")).status, TableSearchStatus::NotFound);
    EXPECT_EQ(s.lastY(), 4); // a search without a hit keeps the last hit
}

TEST(TableSearch, FullMatchWantsTheWholeCell) {
    TableSearch s;
    expectHit(s.search(table(), query("КРАСНЫЙ", 0, 1, TableSearchMatch::Full)), {2, 3});
    EXPECT_EQ(s.search(table(), query("красн", 0, 1, TableSearchMatch::Full)).status,
              TableSearchStatus::NotFound);
}

TEST(TableSearch, WholeTableSearchStartsAtTheColumnInTheRowField) {
    TableSearch s;
    expectHit(s.search(table(), query("красн", 0, 3)), {3, 4});
}

TEST(TableSearch, ColumnSearchStartsAtTheRowField) {
    TableSearch s;
    expectHit(s.search(table(), query("к", 1, 3)), {1, 3});
    EXPECT_EQ(s.lastX(), 0); // a column hit keeps the column of the last whole-table hit
    EXPECT_FALSE(s.search(table(), query("к", 1, 3)).wholeTable);
}

TEST(TableSearch, EmptyColumnAndNegativeColumn) {
    TableSearch s;
    app::Grid g = table();
    EXPECT_EQ(s.search(g, query("a", 5)).status, TableSearchStatus::EmptyColumn);
    EXPECT_EQ(s.next(g, query("a", 5)).status, TableSearchStatus::EmptyColumn);
    EXPECT_EQ(s.search(g, query("a", -1)).status, TableSearchStatus::NotSearched);
}

TEST(TableSearch, NextWalksDownThenOnToTheNextColumnAndWrapsOnce) {
    TableSearch s;
    const app::Grid g = table();
    const auto q = query("красн");
    const QList<Hit> expected{{1, 2}, {2, 3}, {3, 4}, {1, 2}};
    expectHit(s.search(g, q), expected[0]);
    for (int i = 1; i < expected.size(); ++i)
        expectHit(s.next(g, q), expected[i]);
}

TEST(TableSearch, NextAfterTheLastRowOfAColumnContinuesAtTheTopOfTheNext) {
    TableSearch s;
    const app::Grid g = table();
    s.setLast(2, 4); // a hit in the last data row of column 2
    expectHit(s.next(g, query("x")), {3, 2});
}

TEST(TableSearch, PreviousWalksUpThenToTheEndOfThePreviousColumnAndWraps) {
    TableSearch s;
    const app::Grid g = table();
    const auto q = query("красн");
    s.setLast(3, 1); // a hit in row 1 of column 3
    expectHit(s.previous(g, q), {2, 3});
    expectHit(s.previous(g, q), {1, 2});
    expectHit(s.previous(g, q), {3, 4}); // wraps to the last hit
}

// Backwards from the top of a column the search goes on at the bottom of the column before; before
// column 1 it wraps to the bottom of the last column, and the wrap comes round to column 1 again.
TEST(TableSearch, PreviousCrossesIntoColumnOneAndWrapsBackIntoIt) {
    struct Case {
        const char* text;
        Hit last;
        Hit expected;
    };
    const Case cases[] = {
        {"футболка", {2, 1}, {1, 2}}, // from the top of column 2 into the bottom of column 1
        {"кепка", {1, 2}, {1, 3}},    // nothing above in column 1: the wrap reaches row 3 of column 1
        {"x", {1, 1}, {3, 3}},        // from the top of column 1 to the bottom of the last column
        {"футболка", {1, 2}, {1, 2}}, // the only hit is found again after the wrap
    };
    const app::Grid g = table();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TableSearch s;
        s.setLast(c.last.col, c.last.row);
        expectHit(s.previous(g, query(c.text)), c.expected);
        EXPECT_EQ(s.lastX(), c.expected.col);
        EXPECT_EQ(s.lastY(), c.expected.row);
    }
}

TEST(TableSearch, ColumnNextAndPreviousWrapWithinTheColumn) {
    TableSearch s;
    const app::Grid g = table();
    const auto q = query("x", 3);
    expectHit(s.search(g, q), {3, 2});
    expectHit(s.next(g, q), {3, 3});
    expectHit(s.next(g, q), {3, 2});
    expectHit(s.previous(g, q), {3, 3});
    EXPECT_EQ(s.next(g, query("нет", 3)).status, TableSearchStatus::NotFound);
}

// Cells the scanner decodes on its own: letters beyond Latin and Cyrillic, a leading byte-order mark,
// characters outside the BMP and a lone surrogate (kept as it is by the table).
TEST(TableSearch, MatchesUnitByUnitWhateverTheCellHolds) {
    struct Case {
        QString cell;
        QString text;
        TableSearchMatch match;
        bool found;
    };
    const QChar lone(char16_t(0xD800));
    const QList<Case> cases{
        {QStringLiteral("Ёлка"), QStringLiteral("ёлк"), TableSearchMatch::Partial, true},
        {QStringLiteral("ΑΘΉΝΑ"), QStringLiteral("αθήνα"), TableSearchMatch::Full, true},
        {QStringLiteral("\uFEFFКод"), QStringLiteral("\uFEFFкод"), TableSearchMatch::Full, true},
        {QStringLiteral("\uFEFFКод"), QStringLiteral("код"), TableSearchMatch::Full, false},
        {QStringLiteral("смайл 😀 ДА"), QStringLiteral("😀 да"), TableSearchMatch::Partial, true},
        {QStringLiteral("x") + lone + QStringLiteral("Y"), QStringLiteral("X") + lone + QStringLiteral("y"),
         TableSearchMatch::Full, true},
        {QStringLiteral("abc"), QStringLiteral("abcd"), TableSearchMatch::Partial, false},
    };
    for (const Case& c : cases) {
        app::Grid g;
        g.setCellAtColRow(1, 1, c.cell);
        TableSearch s;
        EXPECT_EQ(s.search(g, {c.text, 1, 1, c.match}).status == TableSearchStatus::Found, c.found)
            << c.cell.toStdString() << " / " << c.text.toStdString();
    }
}

TEST(TableSearch, CtrlArrowsStepTheColumnField) {
    struct Step {
        int column;
        bool right;
        int expected;
    };
    for (const Step& s :
         {Step{0, true, 1}, Step{1, false, 0}, Step{0, false, 0}, Step{40, true, 2}, Step{5, true, 6}})
        EXPECT_EQ(tools::stepSearchColumn(s.column, 33, s.right), s.expected)
            << s.column << (s.right ? " right" : " left");
}

} // namespace
