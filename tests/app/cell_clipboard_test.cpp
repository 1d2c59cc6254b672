/*
 * Runs the copy, cut, clear and paste commands of the grid against a tab and a clipboard object of
 * the test. Two text forms are covered: blocks with [CSVCS] and [CSVLB] markers, which keep cell
 * texts exactly, and tab-separated spreadsheet text with quoted cells, which trims them. Changing
 * commands leave an undo snapshot and raise the tab's revision; the tests use these to check that
 * an edit can be taken back and that a refused command changed nothing.
 */
#include "app/cell_clipboard.h"

#include "app/grid_primitives.h"
#include "app/workspace.h"
#include "grid_fixture.h"
#include "scripted_notifier.h"
#include "workspace_fixture.h"

#include <gtest/gtest.h>

using namespace gridora::app;

namespace {

// A stop after the first progress report.
class StopAtFirstReport final : public ProgressSink {
public:
    // The stop is latched: a report of 0 does not set it, and later reports cannot clear it.
    void setPercent(int percent) override { stop_ = stop_ || percent > 0; }
    bool stopped() const override { return stop_; }

private:
    bool stop_ = false;
};

// `slot` is initialised by a call on `ws`, so `ws` must stay declared above it: members are built
// in declaration order.
struct ClipboardFixture : ::testing::Test {
    Workspace ws;
    MemoryClipboard clipboard;
    ScriptedNotifier notifier;
    NullProgress progress;
    int slot = ws.createBlankSheet();

    const Grid& grid() const { return ws.sheet(slot).grid(); }
    void load(std::initializer_list<QStringList> rows) { putTable(ws, slot, gridWithRows(rows)); }
};

// Data columns and rows count from 1, and both corners belong to the selection: sel(1, 1, 2, 2)
// covers four cells.
GridSelection sel(int left, int top, int right, int bottom) {
    return {left, top, right, bottom};
}

} // namespace

TEST_F(ClipboardFixture, CopyWritesCellsBetweenMarkersAndASingleCellAlone) {
    load({{"a", "b", "x"}, {"c", "d"}});
    // Two columns by two rows: [CSVCS] stands between cells, [CSVLB] between rows, and nothing
    // follows the last cell.
    ASSERT_TRUE(copySGCells(grid(), sel(1, 1, 2, 2), clipboard));
    EXPECT_EQ(clipboard.text(), QStringLiteral("a[CSVCS]b[CSVLB]c[CSVCS]d"));
    ASSERT_TRUE(copySGCells(grid(), sel(3, 1, 3, 1), clipboard));
    EXPECT_EQ(clipboard.text(), QStringLiteral("x"));

    clipboard.setText(QStringLiteral("kept"));
    // An empty selection is refused and the clipboard keeps its earlier text.
    EXPECT_FALSE(copySGCells(grid(), GridSelection{}, clipboard));
    EXPECT_EQ(clipboard.text(), QStringLiteral("kept"));
    EXPECT_FALSE(ws.sheet(slot).modified());
}

TEST_F(ClipboardFixture, PasteWritesEachSegmentWhereTheMarkersPutIt) {
    struct Case {
        QString text;
        QList<std::tuple<int, int, QString>> cells; // column, row, text after the paste
    };
    // An empty segment closed by a marker is written, one left after the last marker is not:
    // «[CSVLB]b» empties cell (5, 10), while «a[CSVCS]» leaves (6, 10) at "old". An incomplete
    // marker such as «[CSV]» or a spare bracket is plain text.
    const QList<Case> cases = {
        {"a[CSVCS]b[CSVLB]c", {{5, 10, "a"}, {6, 10, "b"}, {5, 11, "c"}, {6, 11, "old"}}},
        {"a[CSVCS]", {{5, 10, "a"}, {6, 10, "old"}}},
        {"[CSVLB]b", {{5, 10, ""}, {5, 11, "b"}, {5, 12, "old"}}},
        {"a[CSVLB]", {{5, 10, "a"}, {5, 11, "old"}}},
        {"no markers [CSV] here", {{5, 10, "no markers [CSV] here"}, {6, 10, "old"}}},
        {"x[[CSVCS]y", {{5, 10, "x["}, {6, 10, "y"}}},
        {"", {{5, 10, "old"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        putCells(ws, slot, [](Grid& g) {
            ClearGrid(g, 33, 33);
            // The cells around the target hold "old", which tells a cell emptied by the paste from
            // one it never reached.
            for (int r = 10; r <= 12; ++r)
                for (int col = 5; col <= 6; ++col)
                    g.setCellAtColRow(col, r, QStringLiteral("old"));
        });
        markUnmodified(ws, slot);
        clipboard.setText(c.text);
        // The selection is larger than the pasted blocks; its top-left cell alone decides where
        // they go.
        ASSERT_TRUE(pasteSGCells(ws, slot, sel(5, 10, 9, 20), clipboard));
        for (const auto& [col, row, text] : c.cells)
            EXPECT_EQ(grid().cellAtColRow(col, row), text) << col << "," << row;
        // An empty text writes nothing: the tab stays unmodified and keeps the undo step it had.
        EXPECT_EQ(ws.sheet(slot).modified(), !c.text.isEmpty());
        EXPECT_TRUE(ws.sheet(slot).undoAvailable());
    }
}

TEST_F(ClipboardFixture, CopyAndPasteReproduceABlockAtAnySelectionsTopLeftCell) {
    load({{"h1", "h2", "h3"}, {"a", "b", "c"}, {"d", "e", "f"}});
    ASSERT_TRUE(copySGCells(grid(), sel(1, 2, 3, 3), clipboard));
    ASSERT_TRUE(pasteSGCells(ws, slot, sel(4, 6, 4, 6), clipboard));
    EXPECT_EQ(grid().rowTexts(6), (QStringList{"", "", "", "a", "b", "c"}));
    EXPECT_EQ(grid().rowTexts(7), (QStringList{"", "", "", "d", "e", "f"}));
    EXPECT_EQ(grid().rowCount(), 33);
}

TEST_F(ClipboardFixture, PasteGrowsTheTableOnceToTakeTheBlockAndUndoShrinksItBack) {
    QString text;
    for (int r = 0; r < 50; ++r) {
        if (r > 0)
            text += kGridRowMarker;
        text += QStringLiteral("r%1[CSVCS]x[CSVCS]y").arg(r);
    }
    clipboard.setText(text);
    const quint64 before = ws.revision(slot);
    // 50 rows from row 30 end at row 79, and 3 columns from column 31 end at column 33. With row 0
    // and column 0 counted, that needs 80 rows and 34 columns.
    ASSERT_TRUE(pasteSGCells(ws, slot, sel(31, 30, 31, 30), clipboard));
    EXPECT_EQ(ws.revision(slot), before + 1); // one edit
    EXPECT_EQ(grid().rowCount(), 80);
    EXPECT_EQ(grid().colCount(), 34);
    EXPECT_EQ(grid().cellAtColRow(31, 79), QStringLiteral("r49"));
    EXPECT_EQ(grid().cellAtColRow(33, 79), QStringLiteral("y"));
    EXPECT_EQ(grid().cellAtColRow(0, 79), QStringLiteral("79")); // the numbering follows

    ASSERT_TRUE(ws.restoreSnapshot(slot));
    EXPECT_EQ(grid().rowCount(), 33);
    EXPECT_EQ(grid().colCount(), 33);
    EXPECT_EQ(GETLastRow(grid()), 0);
}

TEST_F(ClipboardFixture, CellTextsWithTabsLineBreaksAndQuotesSurviveCopyAndPasteBetweenTabs) {
    // The text ends in the beginning of a marker, so the copied block contains «[CSV[CSVCS]»; the
    // split must still find the whole marker behind it.
    const QString odd = QStringLiteral("first\tsecond\r\n\"quoted\"\nlone LF\r[CSV");
    load({{odd, "  spaced  "}});
    ASSERT_TRUE(copySGCells(grid(), sel(1, 1, 2, 1), clipboard));
    const int other = ws.createBlankSheet();
    ASSERT_TRUE(pasteSGCells(ws, other, sel(2, 3, 2, 3), clipboard));
    EXPECT_EQ(ws.sheet(other).grid().cellAtColRow(2, 3), odd);
    EXPECT_EQ(ws.sheet(other).grid().cellAtColRow(3, 3), QStringLiteral("  spaced  "));
}

TEST_F(ClipboardFixture, CutCopiesThenEmptiesAndClearEmptiesBothUndoable) {
    load({{"a", "b", "c"}, {"d", "e", "f"}});
    ASSERT_TRUE(cutSGCells(ws, slot, sel(2, 1, 3, 2), clipboard));
    EXPECT_EQ(clipboard.text(), QStringLiteral("b[CSVCS]c[CSVLB]e[CSVCS]f"));
    // rowTexts leaves out trailing empty cells, so a cut row reads as its first cell alone.
    EXPECT_EQ(grid().rowTexts(1), QStringList{"a"});
    EXPECT_EQ(grid().rowTexts(2), QStringList{"d"});
    EXPECT_TRUE(ws.sheet(slot).modified());
    ASSERT_TRUE(ws.restoreSnapshot(slot));
    EXPECT_EQ(grid().rowTexts(1), (QStringList{"a", "b", "c"}));

    ASSERT_TRUE(clearSGCells(ws, slot, sel(1, 2, 2, 40))); // reaches past the table: cut to it
    EXPECT_EQ(grid().rowTexts(2), (QStringList{"", "", "f"}));
    EXPECT_EQ(grid().rowTexts(1), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(grid().rowCount(), 33);
    ASSERT_TRUE(ws.restoreSnapshot(slot));
    EXPECT_EQ(grid().rowTexts(2), (QStringList{"d", "e", "f"}));
}

TEST_F(ClipboardFixture, ChangingCommandsLeaveABusyTabAlone) {
    load({{"a", "b"}});
    clipboard.setText(QStringLiteral("x"));
    BusyGuard guard = ws.tryMarkBusy(slot);
    ASSERT_TRUE(guard);
    const quint64 revision = ws.revision(slot);
    EXPECT_FALSE(pasteSGCells(ws, slot, sel(1, 1, 1, 1), clipboard));
    EXPECT_FALSE(cutSGCells(ws, slot, sel(1, 1, 1, 1), clipboard));
    EXPECT_FALSE(clearSGCells(ws, slot, sel(1, 1, 1, 1)));
    EXPECT_FALSE(pasteValueToSGCells(ws, slot, sel(1, 1, 1, 1), clipboard));
    EXPECT_FALSE(pasteLinesToSGColumn(ws, slot, 1, 1, clipboard));
    EXPECT_FALSE(PasteClipboardExcelTableToStringGrid(ws, slot, clipboard, notifier, progress));
    EXPECT_EQ(ws.revision(slot), revision);
    // A refused cut must not copy either, and the spreadsheet paste must give up before it asks
    // its question.
    EXPECT_EQ(clipboard.text(), QStringLiteral("x"));
    EXPECT_TRUE(notifier.messages.isEmpty());
}

TEST_F(ClipboardFixture, CopiesTheTextOfCellsAndOfAColumn) {
    load({{"Name", "Price"}, {" a ", "1"}, {"", "2"}, {"b c", ""}, {"  ", "3"}});
    ASSERT_TRUE(copySGCellsText(grid(), sel(1, 2, 2, 4), clipboard));
    // Cells are joined by one space and rows by CR LF, untrimmed: " a " and "1" give " a  1", and
    // the empty price after "b c" leaves a space at the end.
    EXPECT_EQ(clipboard.text(), QStringLiteral(" a  1\r\n 2\r\nb c "));

    copySGColumnText(grid(), 1, clipboard); // no header, trimmed, empty cells skipped
    EXPECT_EQ(clipboard.text(), QStringLiteral("a\r\nb c"));
    // The numbering column and a column with no data give an empty text, which replaces what the
    // clipboard held.
    copySGColumnText(grid(), 0, clipboard);
    EXPECT_EQ(clipboard.text(), QString());
    copySGColumnText(grid(), 7, clipboard);
    EXPECT_EQ(clipboard.text(), QString());
}

TEST_F(ClipboardFixture, PasteLinesSkipsEmptyLinesAcceptsEveryLineBreakAndGrowsAtTheEnd) {
    load({{"h"}, {"1"}, {"2"}, {"3"}, {"4"}, {"5"}});
    // The blank line takes no row, so the four trimmed texts fill rows 2 to 5 without a gap and
    // row 6 keeps "5".
    clipboard.setText(QStringLiteral(" a \r\n\r\nb\nc\rd"));
    ASSERT_TRUE(pasteLinesToSGColumn(ws, slot, 1, 2, clipboard));
    EXPECT_EQ(columnTexts(grid(), 1, 6), (QStringList{"h", "a", "b", "c", "d", "5"}));
    EXPECT_TRUE(ws.sheet(slot).undoAvailable());

    clipboard.setText(QStringLiteral("x\r\ny\r\nz"));
    // Three lines from row 32 reach row 34, so the 33 rows become 35 and the new rows are
    // numbered.
    ASSERT_TRUE(pasteLinesToSGColumn(ws, slot, 2, 32, clipboard));
    EXPECT_EQ(grid().rowCount(), 35);
    EXPECT_EQ(grid().cellAtColRow(2, 34), QStringLiteral("z"));
    EXPECT_EQ(grid().cellAtColRow(0, 34), QStringLiteral("34"));

    clipboard.setText(QString());
    const quint64 revision = ws.revision(slot);
    EXPECT_FALSE(pasteLinesToSGColumn(ws, slot, 2, 2, clipboard));
    EXPECT_FALSE(pasteLinesToSGColumn(ws, slot, 0, 2, clipboard));
    EXPECT_EQ(ws.revision(slot), revision);
}

TEST_F(ClipboardFixture, OneValueGoesWholeIntoEverySelectedCell) {
    load({{"a", "b", "c"}, {"d", "e", "f"}});
    clipboard.setText(QStringLiteral("line 1\r\nline 2"));
    // Line breaks do not split the text here, unlike in pasteLinesToSGColumn. Column 4 is past the
    // loaded data and gets the value too.
    ASSERT_TRUE(pasteValueToSGCells(ws, slot, sel(2, 1, 4, 2), clipboard));
    EXPECT_EQ(grid().rowTexts(1),
              (QStringList{"a", "line 1\r\nline 2", "line 1\r\nline 2", "line 1\r\nline 2"}));
    EXPECT_EQ(grid().rowTexts(2),
              (QStringList{"d", "line 1\r\nline 2", "line 1\r\nline 2", "line 1\r\nline 2"}));
    ASSERT_TRUE(ws.restoreSnapshot(slot));
    EXPECT_EQ(grid().rowTexts(2), (QStringList{"d", "e", "f"}));
}

TEST_F(ClipboardFixture, SpreadsheetTextQuotesAllButIdLikeCellsAndDropsTrailingEmptyCells) {
    // Digits with spaces, hyphens or underscores stay bare, a letter brings quotes, and inner
    // quotes are doubled. Cells are trimmed, so the blank fifth cell drops off the end like an
    // empty one; an empty cell between filled ones stays as two tabs in a row.
    load({{"123", "12 345", "A-1_2", "say \"hi\"", "  ", ""},
          {},
          {" padded ", "", "x"},
          {"7-8_9", "tab\there"}});
    ASSERT_TRUE(CopyTableToClipboard(grid(), clipboard, progress));
    EXPECT_EQ(clipboard.text(), QStringLiteral("123\t12 345\t\"A-1_2\"\t\"say \"\"hi\"\"\"\r\n"
                                               "\r\n"
                                               "\"padded\"\t\t\"x\"\r\n"
                                               "7-8_9\t\"tab\there\"\r\n"));
}

TEST_F(ClipboardFixture, AStoppedSpreadsheetCopyHoldsTheRowsDoneSoFar) {
    Grid table;
    table.setRowCount(5001);
    for (int r = 1; r <= 5000; ++r)
        table.setRowTexts(r, {QString::number(r)});
    putTable(ws, slot, table);
    StopAtFirstReport stop;
    EXPECT_FALSE(CopyTableToClipboard(grid(), clipboard, stop));
    const QStringList lines = clipboard.text().split(QStringLiteral("\r\n"));
    ASSERT_GT(lines.size(), 100);
    ASSERT_LT(lines.size(), 5000);
    EXPECT_EQ(lines.first(), QStringLiteral("1"));
    // Each row ends with CR LF, so the split yields an empty last item: rows 1 to 3 would give 4
    // items, and item 2 must be "3".
    EXPECT_EQ(lines.at(lines.size() - 2), QString::number(lines.size() - 1)); // whole rows, in order
}

TEST_F(ClipboardFixture, SpreadsheetPasteReadsQuotedCellsWithAnyLineBreaks) {
    // As spreadsheet programs put a table on the clipboard: quoted cells holding tabs, quotes and line
    // breaks; lines ended by CR LF on one system, by LF or CR alone on others.
    for (const QString& eol : {QStringLiteral("\r\n"), QStringLiteral("\n"), QStringLiteral("\r")}) {
        SCOPED_TRACE(eol.toStdString() == "\r\n" ? "CR LF" : (eol == "\n" ? "LF" : "CR"));
        putTable(ws, slot, Grid());
        // Without the old snapshot, an available undo step at the end can only come from this
        // paste.
        ws.forgetSnapshot(slot);
        // The break inside the quoted chair cell belongs to its text and is stored as CR LF,
        // whichever kind it was. The doubled break further on is an empty line and becomes the
        // empty row 3.
        clipboard.setText("Name\tPrice\tNote" + eol + "\"Chair" + eol + "oak\"\t12,5\t\"a \"\"b\"\"\tc\"" +
                          eol + eol + "Table\t7" + eol);
        ASSERT_TRUE(PasteClipboardExcelTableToStringGrid(ws, slot, clipboard, notifier, progress));
        EXPECT_TRUE(notifier.messages.isEmpty()); // an empty table is replaced without a question
        EXPECT_EQ(grid().rowTexts(1), (QStringList{"Name", "Price", "Note"}));
        EXPECT_EQ(grid().rowTexts(2), (QStringList{"Chair\r\noak", "12,5", "a \"b\"\tc"}));
        EXPECT_EQ(grid().rowTexts(3), QStringList{});
        EXPECT_EQ(grid().rowTexts(4), (QStringList{"Table", "7"}));
        EXPECT_TRUE(ws.sheet(slot).modified());
        EXPECT_TRUE(ws.sheet(slot).undoAvailable());
    }
}

TEST_F(ClipboardFixture, SpreadsheetPasteOverDataAsksAndNoLeavesTheTable) {
    load({{"keep", "me"}});
    markUnmodified(ws, slot);
    clipboard.setText(QStringLiteral("new\r\n"));
    notifier.answerNext(MessageAnswer::No);
    EXPECT_FALSE(PasteClipboardExcelTableToStringGrid(ws, slot, clipboard, notifier, progress));
    ASSERT_EQ(notifier.texts(), QStringList{kReplaceTableQuestion});
    EXPECT_EQ(notifier.messages.first().buttons, MessageButtons::YesNo);
    EXPECT_EQ(grid().rowTexts(1), (QStringList{"keep", "me"}));
    EXPECT_FALSE(ws.sheet(slot).modified());

    notifier.answerNext(MessageAnswer::Yes);
    ASSERT_TRUE(PasteClipboardExcelTableToStringGrid(ws, slot, clipboard, notifier, progress));
    EXPECT_EQ(grid().rowTexts(1), QStringList{"new"});
    ASSERT_TRUE(ws.restoreSnapshot(slot));
    EXPECT_EQ(grid().rowTexts(1), (QStringList{"keep", "me"}));
}

TEST_F(ClipboardFixture, SpreadsheetCopyAndPasteRoundTrip) {
    // These texts would show a bad split or conversion: leading zeros, quotes, a tab, a line break
    // inside a cell and empty cells before a filled one. None has outer spaces, since the copy
    // trims them.
    load({{"id", "title", "html"},
          {"001", "Стул \"Венский\"", "<p class=\"x\">a;b\r\nc</p>"},
          {"002", "tab\tinside", ""},
          {"", "", "only last"}});
    const Grid before = grid();
    ASSERT_TRUE(CopyTableToClipboard(grid(), clipboard, progress));
    notifier.answerNext(MessageAnswer::Yes);
    ASSERT_TRUE(PasteClipboardExcelTableToStringGrid(ws, slot, clipboard, notifier, progress));
    for (int r = 1; r <= 4; ++r)
        EXPECT_EQ(grid().rowTexts(r), before.rowTexts(r)) << r;
}
