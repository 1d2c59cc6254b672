/*
 * Runs the tools that join, split, name and delete columns, and checks the headers and the rows
 * that must shift along with them. Tests load a small table, pass a tool to run() with a frame of
 * column, first row and last row, and read rows back. The helpers splitCellParts and columnNames
 * are also called directly on plain values. Refusals show up as messages in the notifier, and
 * stops are driven through the progress object. Adding or removing a column moves whole rows, so
 * some expectations cover rows outside the frame.
 */
#include "tools/column_tools.h"

#include "table_tool_test_support.h"

using namespace gridora;
using namespace gridora::tools;

namespace {

class ColumnTools : public TableToolTest {};

TEST_F(ColumnTools, JoinWithDeletionDropsTheSourcesAndMovesTheRestLeft) {
    load({{"A", "B", "C", "D"}, {"a1", "b1", "c1", "d1"}, {" ", "b2", "c2", "d2"}, {"a3", "", "", "d3"}});
    JoinColumnsSettings s;
    s.columns = "1,3";
    // The frame names column 5 and rows 7 to 2, which fit nothing here, yet rows 2 to 4 are
    // joined: the columns come from the settings, and the frame's rows do not limit the join.
    run({5, 7, 2}, [&](TableToolRun& r) { joinColumns(r, s); });
    EXPECT_EQ(row(1, 4), (QStringList{"A", "B", "D", ""}));
    EXPECT_EQ(row(2, 4), (QStringList{"a1,c1", "b1", "d1", ""}));
    EXPECT_EQ(row(3, 3), (QStringList{"c2", "b2", "d2"})); // a blank target takes the value alone
    // An empty source adds no separator, so "a3" joined with "" stays "a3".
    EXPECT_EQ(row(4, 3), (QStringList{"a3", "", "d3"}));
}

TEST_F(ColumnTools, JoinWithoutDeletionKeepsEveryColumn) {
    load({{"A", "B", "C"}, {"a1", "b1", "c1"}});
    JoinColumnsSettings s;
    // The listed order is the joining order. "03" reads as 3, the second 3 is dropped and "x" is
    // skipped, which leaves 1, 3, 2 and so a1, c1, b1.
    s.columns = "1, 03, 3, x, 2";
    s.separator = "{br}";
    s.deleteColumns = false;
    run({1, 2, 0}, [&](TableToolRun& r) { joinColumns(r, s); });
    EXPECT_EQ(row(1, 3), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(row(2, 3), (QStringList{"a1\r\nc1\r\nb1", "b1", "c1"}));
}

TEST_F(ColumnTools, JoinNeedsTwoColumns) {
    load({{"A", "B"}, {"a", "b"}});
    // Each list names fewer than two different columns: one, the same one three times, and no
    // number at all. One load serves all three, since a refused join must not change the table.
    for (const QString& list : {QString("1"), QString("2, 2, 02"), QString("x,y")}) {
        notifier.messages.clear();
        JoinColumnsSettings s;
        s.columns = list;
        const TableToolOutcome outcome = run({1, 2, 0}, [&](TableToolRun& r) { joinColumns(r, s); });
        EXPECT_EQ(notifier.texts(), QStringList{kJoinNeedsTwoColumnsMessage}) << list.toStdString();
        EXPECT_FALSE(outcome.modified);
        EXPECT_EQ(row(2, 2), (QStringList{"a", "b"}));
    }
}

// A stop keeps the values joined in the rows read before it; the joined columns stay, so that the rows not
// reached stay under their headers.
TEST_F(ColumnTools, AStoppedJoinKeepsTheRowsJoinedAndTheColumns) {
    load({{"A", "B"}, {"a", "b"}, {"c", "d"}, {"e", "f"}});
    progress.stopAfter(3);
    JoinColumnsSettings s;
    // A range is allowed in the list. Deletion is left at its default, which is on, so it is the
    // stop that keeps column B.
    s.columns = "1-2";
    const TableToolOutcome outcome = run({1, 2, 0}, [&](TableToolRun& r) { joinColumns(r, s); });
    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(column(1, 4), (QStringList{"A", "a,b", "c", "e"}));
    EXPECT_EQ(column(2, 4), (QStringList{"B", "b", "d", "f"}));
}

TEST_F(ColumnTools, SameNamedColumnsMergeIntoTheFirst) {
    // Headers match without regard to case or outer blanks, so columns 1, 2 and 4 are one group.
    // Blank values are skipped and the rest trimmed: row 3 gives "XL" with no separator.
    load({{"Size", "size ", "Color", "SIZE"}, {"S", "M", "red", "L"}, {"", " XL ", "blue", ""}});
    run({1, 2, 0}, [&](TableToolRun& r) { joinSameNamedColumns(r, {}); });
    EXPECT_EQ(row(1, 4), (QStringList{"Size", "Color", "", ""}));
    EXPECT_EQ(row(2, 4), (QStringList{"S, M, L", "red", "", ""}));
    EXPECT_EQ(row(3, 2), (QStringList{"XL", "blue"}));
}

TEST_F(ColumnTools, SameNamedColumnsLeftOfTheFirstColumnStay) {
    load({{"x", "x", "y", "y", "x"}, {"1", "2", "3", "4", "5"}});
    // Merging starts at column 2. The x in column 1 neither takes values nor gives any, so column
    // 5 joins column 2 as "2|5".
    run({1, 2, 0}, [&](TableToolRun& r) { joinSameNamedColumns(r, {2, "|"}); });
    EXPECT_EQ(row(1, 5), (QStringList{"x", "x", "y", "", ""}));
    EXPECT_EQ(row(2, 5), (QStringList{"1", "2|5", "3|4", "", ""}));
}

TEST_F(ColumnTools, SplitCellPartsCases) {
    struct Case {
        QString text, separator;
        // Parts beyond the limit are dropped, not gathered in the last one: "a,b,c,d" with 2 gives
        // "a" and "b".
        int maxParts;
        // Keeps empty parts in front, as in ",2,3", but an empty part at the end goes even then:
        // "a, b," gives two parts. An empty text has no parts at all.
        bool keepEmpty;
        QStringList expected;
    } cases[] = {
        {",2,3", ",", 100, true, {"", "2", "3"}}, {",2,3", ",", 100, false, {"2", "3"}},
        {"a,b,c,d", ",", 2, false, {"a", "b"}},   {"a, b,", ",", 100, true, {"a", "b"}},
        {"a,b", "", 100, false, {"a,b"}},         {"", ",", 100, true, {}},
        {"a::b", "::", 100, false, {"a", "b"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitCellParts(c.text, c.separator, c.maxParts, c.keepEmpty), c.expected)
            << c.text.toStdString();
}

TEST_F(ColumnTools, SplitNamesTheNewColumnsAndMovesTheRestRight) {
    load({{"Size", "Next"}, {"S, M, L", "n1"}, {"XL", "n2"}});
    SplitColumnSettings s;
    EXPECT_EQ(run({1, 2, 0}, [&](TableToolRun& r) { splitColumn(r, s); }).ran, true);
    // The longest list has three parts, so two columns are inserted and numbered from 2 after the
    // old header. Next moves right in every row.
    EXPECT_EQ(row(1, 4), (QStringList{"Size", "Size 2", "Size 3", "Next"}));
    EXPECT_EQ(row(2, 4), (QStringList{"S", "M", "L", "n1"}));
    EXPECT_EQ(row(3, 4), (QStringList{"XL", "", "", "n2"}));

    load({{"", "Next"}, {"a,b", "n"}});
    run({1, 2, 0}, [&](TableToolRun& r) { splitColumn(r, s); });
    // An empty header stays empty; only the inserted column gets a substitute name.
    EXPECT_EQ(row(1, 3), (QStringList{"", "Unnamed 2", "Next"}));
}

// Once every row is read the split can no longer stop: the window hears so (its Stop goes off) before
// the new rows are written, not after.
TEST_F(ColumnTools, SplitSaysItIsFinishingBeforeItWritesTheTable) {
    load({{"sku", "sizes", "price"}, {"a", "S,M", "10"}});
    class FinishingSink final : public app::ProgressSink {
    public:
        void setPercent(int) override {}
        bool stopped() const override { return false; }
        void finishing() override { onFinishing(); }
        // Must be set before the run, because finishing() calls it without testing it.
        std::function<void()> onFinishing;
    } sink;
    QStringList seen;
    sink.onFinishing = [&] { seen.append(cell(2, 2)); };
    runTableTool(
        workspace, slot, {2, 2, 0}, true, [](TableToolRun& r) { splitColumn(r, {}); }, sink, notifier);
    // The cell still holds the unsplit "S,M" when the call comes, and the single entry shows that
    // it comes once.
    EXPECT_EQ(seen, QStringList{"S,M"});
    EXPECT_EQ(row(2, 4), (QStringList{"a", "S", "M", "10"}));
}

TEST_F(ColumnTools, SplitFromRowOneNamesNothing) {
    load({{"h,x", "N"}, {"a,b", "n"}});
    // With row 1 as the first row the header is split like data, so its own parts fill the new
    // columns.
    run({1, 1, 0}, [&](TableToolRun& r) { splitColumn(r, {}); });
    EXPECT_EQ(row(1, 3), (QStringList{"h", "x", "N"}));
    EXPECT_EQ(row(2, 3), (QStringList{"a", "b", "n"}));
}

TEST_F(ColumnTools, SplitWithAnEndRowKeepsTheLaterRowsUnderTheirHeaders) {
    load({{"H", "N"}, {"a,b", "n1"}, {"c,d", "n2"}});
    run({1, 2, 2}, [&](TableToolRun& r) { splitColumn(r, {}); });
    EXPECT_EQ(row(2, 3), (QStringList{"a", "b", "n1"}));
    // Row 3 lies past the end row and is not split, but it still gets a blank cell so that n2
    // stays under N.
    EXPECT_EQ(row(3, 3), (QStringList{"c,d", "", "n2"}));
    EXPECT_EQ(row(1, 3), (QStringList{"H", "H 2", "N"}));
}

TEST_F(ColumnTools, ColumnNamesCountTheValues) {
    struct Case {
        // A step that cannot lead from first to last yields just the first value: 3 to 1 by 0
        // gives "3", and -1 to -5 by 2 gives "-1".
        int first, last, step;
        // A blank pattern stands for the bare value, and [CSVCS] divides the result into separate
        // names, so two values give four names.
        QString pattern;
        QStringList expected;
        // The last value really used, which differs from the requested one when the count ends
        // early.
        int adjustedLast;
    } cases[] = {
        {1, 5, 1, "[VALUE]", {"1", "2", "3", "4", "5"}, 5},
        {5, 1, -2, "[VALUE]", {"5", "3", "1"}, 1},
        {3, 1, 0, " ", {"3"}, 3},
        {1, 2, 1, "a[VALUE][CSVCS]b[VALUE]", {"a1", "b1", "a2", "b2"}, 2},
        {-1, -5, 2, "[VALUE]", {"-1"}, -1},
    };
    for (const Case& c : cases) {
        int last = 0;
        // Starts as true so that the check below proves the call writes it.
        bool tooMany = true;
        EXPECT_EQ(columnNames({c.first, c.last, c.step, c.pattern, true}, last, tooMany), c.expected);
        EXPECT_EQ(last, c.adjustedLast);
        EXPECT_FALSE(tooMany);
    }
}

TEST_F(ColumnTools, AnAbsurdRangeOfNamesIsRefused) {
    int last = 0;
    bool tooMany = false;
    // The lowest int is written as a subtraction because 2147483648 does not fit an int literal.
    // The range holds 2^32 values, more than an int can count.
    EXPECT_TRUE(columnNames({-2147483647 - 1, 2147483647, 1, "[VALUE]", true}, last, tooMany).isEmpty());
    EXPECT_TRUE(tooMany);
    load({{"A"}});
    run({1, 2, 0}, [&](TableToolRun& r) { generateColumnNames(r, {1, 2000000000, 1, "[VALUE]", true}); });
    EXPECT_EQ(notifier.texts(), QStringList{kTooManyColumnNamesMessage});
    EXPECT_EQ(cell(1, 1), "A");
}

TEST_F(ColumnTools, GeneratedNamesAreInsertedOrWrittenOver) {
    load({{"A", "B"}, {"a", "b"}});
    run({2, 2, 0}, [&](TableToolRun& r) { generateColumnNames(r, {1, 3, 1, "c[VALUE]", true}); });
    EXPECT_EQ(row(1, 5), (QStringList{"A", "c1", "c2", "c3", "B"}));
    EXPECT_EQ(row(2, 5), (QStringList{"a", "", "", "", "b"}));

    load({{"A", "B"}, {"a", "b"}});
    // With the last setting false nothing is inserted: "1" replaces the header B, "2" goes to
    // column 3, and the rows below stay put.
    run({2, 2, 0}, [&](TableToolRun& r) { generateColumnNames(r, {1, 2, 1, "[VALUE]", false}); });
    EXPECT_EQ(row(1, 3), (QStringList{"A", "1", "2"}));
    EXPECT_EQ(row(2, 3), (QStringList{"a", "b", ""}));

    // A column beyond the grid's width: the grid grows to take the names.
    load({{"A"}});
    // The width is read from the grid, so the target lies outside it whatever size load() gave it.
    const int width = grid().colCount();
    run({width + 5, 2, 0}, [&](TableToolRun& r) { generateColumnNames(r, {1, 2, 1, "n[VALUE]", true}); });
    EXPECT_EQ(cell(width + 5, 1), "n1");
    EXPECT_EQ(cell(width + 6, 1), "n2");
}

TEST_F(ColumnTools, EmptyColumnsGoAndEveryRowMovesWithThem) {
    load({{"A", "OnlyHeader", "C", "", "E"}, {"a", "", " ", "", "e"}, {"a2", "", "", "", "e2"}});
    // A header alone does not keep a column, so columns 2 and 4 go. The single blank in column 3
    // counts as content and keeps C.
    run({1, 2, 0}, [&](TableToolRun& r) { EXPECT_EQ(deleteEmptyColumns(r), 2); });
    EXPECT_EQ(row(1, 5), (QStringList{"A", "C", "E", "", ""}));
    EXPECT_EQ(row(2, 3), (QStringList{"a", " ", "e"}));

    // Only rows up to the end row are tested, but the rows after it move too (a column they hold text in
    // stays, see row_range_test.cpp).
    load({{"A", "B", "C", "D"}, {"a", "", "c", ""}, {"a2", "", "c2", "d2"}});
    run({2, 2, 2}, [&](TableToolRun& r) { deleteEmptyColumns(r); });
    EXPECT_EQ(row(1, 4), (QStringList{"A", "C", "D", ""}));
    EXPECT_EQ(row(3, 4), (QStringList{"a2", "c2", "d2", ""}));
}

} // namespace
