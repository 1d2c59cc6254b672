/*
 * Runs each cell-text tool over a small table and compares the cells afterwards: adding text,
 * trimming blanks, dropping repeats inside a cell or down a column, handling HTML tags,
 * transliterating and cutting. A test loads rows with a header in row 1, hands the tool to run()
 * with a frame of column, first row and last row, and reads cells back by column and row. A last
 * row of 0 sets no cap. Loading a second table starts the next scenario in the same test.
 */
#include "tools/cell_text_tools.h"

#include "scripted_random.h"
#include "table_tool_test_support.h"
#include "text/random_source.h"
#include "tools/table_tool_rows.h"

using namespace gridora;
using namespace gridora::tools;

namespace {

class CellTextTools : public TableToolTest {};

TEST_F(CellTextTools, AddTextHonoursTheEmptyCellBoxes) {
    struct Case {
        // onlyEmpty overrides alsoEmpty: with it set, filled cells stay and the empty one becomes
        // "<>" in both cases. Without it, alsoEmpty decides whether the empty cell is wrapped too.
        bool onlyEmpty, alsoEmpty;
        QStringList expected;
    } cases[] = {
        {false, false, {"h", "<a>", "", "<b>"}},
        {false, true, {"h", "<a>", "<>", "<b>"}},
        {true, false, {"h", "a", "<>", "b"}},
        {true, true, {"h", "a", "<>", "b"}},
    };
    for (const Case& c : cases) {
        load({{"h"}, {"a"}, {""}, {"b"}});
        AddTextSettings s;
        s.startText = "<";
        s.endText = ">";
        s.onlyEmpty = c.onlyEmpty;
        s.alsoEmpty = c.alsoEmpty;
        text::SeededRandom random(1);
        run({1, 2, 0}, [&](TableToolRun& r) { addTextToCells(r, s, random); });
        EXPECT_EQ(column(1, 4), c.expected) << c.onlyEmpty << c.alsoEmpty;
    }
}

TEST_F(CellTextTools, AddTextChoosesPerRowInColumnModeAndAddsLiterallyInWholeTableMode) {
    load({{"h", "x"}, {"a", "y"}, {"b", "z"}});
    AddTextSettings s;
    s.startText = "{1|2}-";
    s.randomWords = true;
    // The script yields 0 and then 1, so row 2 takes the first choice of {1|2} and row 3 the
    // second: one draw for each row, not one for the run.
    ScriptedRandom random({0, 1});
    run({1, 2, 0}, [&](TableToolRun& r) { addTextToCells(r, s, random); });
    EXPECT_EQ(column(1, 3), (QStringList{"h", "1-a", "2-b"}));
    EXPECT_EQ(column(2, 3), (QStringList{"x", "y", "z"}));

    load({{"h", "x"}, {"a", "", "y"}});
    // randomWords is still on from the first half, yet in this mode the braces are written as
    // typed.
    s.wholeTable = true;
    s.alsoEmpty = true;
    run({1, 2, 0}, [&](TableToolRun& r) { addTextToCells(r, s, random); });
    // Column 2 is empty and gets the text, but column 4, past the last text of the table, stays
    // empty even with alsoEmpty.
    EXPECT_EQ(row(2, 4), (QStringList{"{1|2}-a", "{1|2}-", "{1|2}-y", ""}));
    EXPECT_EQ(row(1, 2), (QStringList{"h", "x"}));
}

TEST_F(CellTextTools, AddTextTurnsBrIntoALineBreak) {
    load({{"h"}, {"a"}});
    AddTextSettings s;
    s.endText = "{br}end";
    text::SeededRandom random(1);
    run({1, 2, 0}, [&](TableToolRun& r) { addTextToCells(r, s, random); });
    EXPECT_EQ(cell(1, 2), "a\r\nend");
}

TEST_F(CellTextTools, AddTextStopsKeepingTheRowsDone) {
    load({{"h"}, {"a"}, {"b"}, {"c"}});
    AddTextSettings s;
    s.endText = "!";
    text::SeededRandom random(1);
    progress.stopAfter(2);
    const TableToolOutcome outcome = run({1, 2, 0}, [&](TableToolRun& r) { addTextToCells(r, s, random); });
    EXPECT_TRUE(outcome.stopped);
    // Row 2 was finished before the stop and keeps its "!"; rows 3 and 4 were never written.
    EXPECT_EQ(column(1, 4), (QStringList{"h", "a!", "b", "c"}));
    workspace.restoreSnapshot(slot);
    EXPECT_EQ(column(1, 4), (QStringList{"h", "a", "b", "c"}));
}

TEST_F(CellTextTools, TrimBlanksWholeTableIncludesTheHeaderWhateverTheStartRow) {
    load({{" h ", "\tx"}, {" a\r\n\r\n", " b "}, {"  c  "}});
    // The frame starts at row 3, but the whole-table flag makes rows 1 and 2 change as well. Tabs
    // and trailing line breaks count as blanks.
    run({1, 3, 0}, [&](TableToolRun& r) { trimCellBlanks(r, {true}); });
    EXPECT_EQ(row(1, 2), (QStringList{"h", "x"}));
    EXPECT_EQ(row(2, 2), (QStringList{"a", "b"}));
    EXPECT_EQ(cell(1, 3), "c");

    load({{" h "}, {" a ", " b "}});
    run({1, 2, 0}, [&](TableToolRun& r) { trimCellBlanks(r, {false}); });
    EXPECT_EQ(row(2, 2), (QStringList{"a", " b "}));
    EXPECT_EQ(cell(1, 1), " h ");
}

TEST_F(CellTextTools, CellDuplicatesKeepTheFirstOfEachValue) {
    load({{"h"}, {"XXL,XXL,L"}, {"a, b ,A,,b"}});
    // The first setting splits the cell, the second joins what is left. In row 3 the parts are
    // trimmed and compared without case, so "A" and the second "b" go, the empty part is dropped,
    // and "a;b" remains.
    run({1, 2, 0}, [&](TableToolRun& r) { removeCellDuplicates(r, {",", ";"}); });
    EXPECT_EQ(column(1, 3), (QStringList{"h", "XXL;L", "a;b"}));
}

TEST_F(CellTextTools, ColumnRepeatsKeepOnlyTheFirstOfARun) {
    load({{"h"}, {"A"}, {"a "}, {"A"}, {"B"}, {"b"}});
    run({1, 2, 0}, [&](TableToolRun& r) { clearColumnRepeats(r); });
    EXPECT_EQ(column(1, 6), (QStringList{"h", "A", "", "", "B", ""}));

    // Only neighbours are compared: "X " repeats the x above it and is cleared, while the last x
    // stays because y ended the run.
    load({{"h"}, {"x"}, {"X "}, {"y"}, {"x"}});
    run({1, 2, 0}, [&](TableToolRun& r) { clearColumnRepeats(r); });
    EXPECT_EQ(column(1, 5), (QStringList{"h", "x", "", "y", "x"}));
}

TEST_F(CellTextTools, HtmlToTextKeepsTheListedTags) {
    load({{"h"}, {"<div><b>Bold</b></div><p>one</p>  <br>"}});
    HtmlToTextSettings s;
    s.keptTags = "br";
    run({1, 2, 0}, [&](TableToolRun& r) { convertHtmlToText(r, s); });
    // Only the fate of the tags and the text is checked; the exact blanks and breaks left by the
    // conversion are not pinned down.
    EXPECT_FALSE(cell(1, 2).contains("<b>"));
    EXPECT_TRUE(cell(1, 2).contains("Bold"));
    EXPECT_TRUE(cell(1, 2).contains("<br>"));
}

TEST_F(CellTextTools, RemoveTagsRunsEachSpecificationInTurnAndAnEmptyListChangesNothing) {
    load({{"h"}, {"<p>a<span>b</span></p>"}});
    // Each line of the list is one specification. Blanks around a name are ignored and the empty
    // line is skipped, so this removes p and then span.
    run({1, 2, 0}, [&](TableToolRun& r) { removeGivenTags(r, {" p \r\n\r\nspan"}); });
    EXPECT_EQ(cell(1, 2), "ab");

    load({{"h"}, {"<p>a</p>"}});
    // The modified mark is cleared after loading, so the check at the end speaks of the run alone.
    markUnmodified(workspace, slot);
    const TableToolOutcome outcome = run({1, 2, 0}, [&](TableToolRun& r) { removeGivenTags(r, {" \r\n"}); });
    EXPECT_EQ(cell(1, 2), "<p>a</p>");
    EXPECT_FALSE(outcome.modified);
    EXPECT_FALSE(workspace.sheet(slot).modified());
}

TEST_F(CellTextTools, TransliterationRewritesTheColumn) {
    load({{"h"}, {"Привет"}});
    run({1, 2, 0}, [&](TableToolRun& r) { transliterateCells(r); });
    // The exact Latin spelling is left open: the text must change without becoming empty.
    EXPECT_NE(cell(1, 2), "Привет");
    EXPECT_FALSE(cell(1, 2).isEmpty());
    EXPECT_EQ(cell(1, 1), "h");
}

TEST_F(CellTextTools, CutTextTrimsOnlyTheCellsItCuts) {
    // The trimmed length decides: "  abc  " has 7 characters but only 3 without its blanks, so a
    // limit of 5 leaves it alone.
    load({{"h"}, {"  abcdefg  "}, {"  abc  "}, {"  abcde  "}});
    run({1, 2, 0}, [&](TableToolRun& r) { cutCellTexts(r, {5}); });
    // a text whose trimmed length is exactly the length is not cut, so it keeps its blanks too
    EXPECT_EQ(column(1, 4), (QStringList{"h", "abcde", "  abc  ", "  abcde  "}));
}

TEST_F(CellTextTools, CutTextNeverSplitsASurrogatePair) {
    const QString smile = QString::fromUcs4(U"\U0001F600");
    load({{"h"}, {"ab" + smile + "cd"}});
    // The emoji takes two UTF-16 units, the third and fourth here. A cut at 3 would fall between
    // them, so it moves back to 2; a cut at 4 falls after the pair and keeps it.
    run({1, 2, 0}, [&](TableToolRun& r) { cutCellTexts(r, {3}); });
    EXPECT_EQ(cell(1, 2), "ab");
    EXPECT_EQ(cutAtCodePoint("ab" + smile, 4), "ab" + smile);
}

TEST_F(CellTextTools, EndRowCapsTheRun) {
    load({{"h"}, {" a "}, {" b "}, {" c "}});
    // The end row is included: row 3 is trimmed and row 4 is not.
    run({1, 2, 3}, [&](TableToolRun& r) { trimCellBlanks(r, {false}); });
    EXPECT_EQ(column(1, 4), (QStringList{"h", "a", "b", " c "}));
}

} // namespace
