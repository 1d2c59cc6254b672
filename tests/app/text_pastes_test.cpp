/*
 * Checks three ways of working with prepared text: reading quick-paste snippets and filling in the
 * selected text, building a copy text by applying a template to the selected rows, and writing one
 * text into a block of cells as a single undoable edit.
 */
#include "app/text_pastes.h"

#include "app/workspace.h"
#include "grid_fixture.h"
#include "workspace_fixture.h"

#include <gtest/gtest.h>

using namespace gridora::app;

TEST(QuickPastes, SnippetsCountOnlyNonBlankLinesAndKeepLineBreaks) {
    EXPECT_EQ(LoadQuickPastes(kDefaultQuickPastes),
              (QStringList{"<b>[SELECTED]</b>", "<a href=\"\" rel=\"nofollow ugc\">[SELECTED]</a>"}));
    // Both \r and \n end a line, so \n\r merely adds an empty line that is skipped; {br} becomes a
    // line break inside the snippet, and the blank after b is kept.
    EXPECT_EQ(LoadQuickPastes(QStringLiteral("  \r\n<i>[SELECTED]</i>\n\ra{br}b \rlast")),
              (QStringList{"<i>[SELECTED]</i>", "a\r\nb ", "last"}));
    EXPECT_TRUE(LoadQuickPastes(QStringLiteral("{br}\r\n \t")).isEmpty()); // a lone break is blank
    EXPECT_EQ(quickPasteText(QStringLiteral("<b>[SELECTED]</b>[SELECTED]"), QStringLiteral("слово")),
              QStringLiteral("<b>слово</b>слово"));
    EXPECT_EQ(quickPasteText(QStringLiteral("<b>[SELECTED]</b>"), QString()), QStringLiteral("<b></b>"));
}

TEST(SmartCopy, TemplatesFilledFromEverySelectedRow) {
    const Grid grid = gridWithRows({{"a1", "b1", "c1", "d1", "e1"},
                                    {"a2", "b2", "c2", "d2", "e2"},
                                    {"a3", "", "", "d3", "[CELL(1)]"},
                                    {"a4", "b4", "c4", "d4", "e4"}});
    // A selection is given as left, top, right, bottom. For {3, 2, 4, 4} the word selected means
    // the left column, 3, so rows 2 to 4 give c2, an empty part and c4. A column that is 0, not a
    // number or past the end gives empty text.
    struct Case {
        const char* name;
        GridSelection selection;
        QString copyTemplate;
        QString separator;
        QString expected;
    } cases[] = {
        {"selected column", {3, 2, 4, 4}, "[CELL(selected)]", "{br}", "c2\r\n\r\nc4"},
        {"numbers with blanks", {1, 1, 1, 2}, "[CELL(2)] [CELL( 5 )]", ";", "b1 e1;b2 e2"},
        {"zero, word and case", {1, 1, 1, 1}, "<[CELL(0)]|[CELL(abc)]|[CELL( SELECTED )]>", "", "<||a1>"},
        {"no closing", {1, 1, 1, 1}, "x [CELL(2 y", "", "x [CELL(2 y"},
        {"values are not expanded", {1, 3, 1, 3}, "[CELL(5)]", "", "[CELL(1)]"},
        {"past the last column", {1, 1, 1, 1}, "[CELL(500)]-", "", "-"},
        // Empty rows before the first text add nothing; an empty row after it keeps its part.
        {"empty first rows", {2, 3, 2, 4}, "[CELL(selected)]", "|", "b4"},
        {"empty row after a text", {2, 2, 2, 4}, "[CELL(selected)]", "|", "b2||b4"},
        {"no selection", {-1, -1, -1, -1}, "[CELL(1)]", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DOSmartCopy(grid, c.selection, c.copyTemplate, c.separator), c.expected) << c.name;
}

TEST(SetText, FillsEverySelectedCellAsOneUndoableEdit) {
    Workspace ws;
    const int slot = ws.createBlankSheet();
    putTable(ws, slot, gridWithRows({{"a", "b", "c", "d"}, {"e", "f", "g", "h"}}));
    ASSERT_TRUE(setTextInSelection(ws, slot, {2, 1, 4, 3}, QStringLiteral("x\r\ny")));
    const Grid& grid = ws.sheet(slot).grid();
    // The loop also visits columns 1 and 5 on either side of the selection, so a fill that spills
    // over sideways is caught.
    for (int row = 1; row <= 3; ++row)
        for (int col = 1; col <= 5; ++col)
            EXPECT_EQ(grid.cellAtColRow(col, row) == QStringLiteral("x\r\ny"), col >= 2 && col <= 4)
                << col << "," << row;
    EXPECT_TRUE(ws.sheet(slot).modified());
    ASSERT_TRUE(ws.restoreSnapshot(slot));
    EXPECT_EQ(ws.sheet(slot).grid().cellAtColRow(3, 2), QStringLiteral("g"));
    EXPECT_EQ(ws.sheet(slot).grid().cellAtColRow(3, 3), QString());

    EXPECT_FALSE(setTextInSelection(ws, slot, GridSelection{}, QStringLiteral("z")));
    // The guard needs a name: it holds the slot busy until the end of the test, and a busy sheet
    // refuses the edit.
    BusyGuard guard = ws.tryMarkBusy(slot);
    EXPECT_FALSE(setTextInSelection(ws, slot, {1, 1, 1, 1}, QStringLiteral("z")));
}
