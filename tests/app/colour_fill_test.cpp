// Colour marks set by the user and the fill rules, fill counts and the fill map's geometry.
#include "app/colour_fill.h"
#include "app/workspace.h"
#include "workspace_fixture.h"

#include <gtest/gtest.h>

using namespace gridora::app;

namespace {

// A workspace with one sheet for each test. The texts go in from grid row 1 and column 1 on,
// because row 0 and column 0 belong to the numbering; the first list given therefore becomes the
// names row.
struct FillTable {
    Workspace ws;
    // This initializer uses ws, and members are initialized in the order of their declaration, so
    // slot has to stay below ws.
    int slot = ws.createBlankSheet();
    FillTable(const QList<QStringList>& rows) {
        putCells(ws, slot, [&](Grid& g) {
            // The 8 columns include the numbering column, so data can reach column 7, and rows
            // beyond the given texts stay empty. The caption test counts on exactly 8.
            g.resize(8, 12);
            for (int r = 0; r < rows.size(); ++r)
                g.setRowTexts(r + 1, rows[r]);
        });
    }
    const Sheet& sheet() const { return ws.sheet(slot); }
    // Takes the column first, as the grid calls do, and swaps the two for the colour store, which
    // takes the row first. Passing them straight through would still compile and read the wrong
    // cell.
    int code(int col, int row) const { return sheet().colours().code(row, col); }
};

} // namespace

TEST(ColourFill, BlankCellsAreReadOnTheStoredBytes) {
    EXPECT_TRUE(utf8IsBlank(""));
    // The bytes C2 A0 are the no-break space in UTF-8, so the blank test has to recognise a
    // two-byte sequence as well as single bytes.
    EXPECT_TRUE(utf8IsBlank(" \t\r\n\xC2\xA0 "));
    EXPECT_FALSE(utf8IsBlank(" x "));
    // Shares its first byte C2 with the no-break space, so a test of the lead byte alone would
    // fail here.
    EXPECT_FALSE(utf8IsBlank("\xC2\xA1")); // "¡" is a letter, not a no-break space
    EXPECT_FALSE(utf8IsBlank("\xD0\xB0")); // "а"
}

TEST(ColourFill, ASelectionIsColouredInOneChangeThatMarksTheTab) {
    FillTable t({{QStringLiteral("a")}});
    EXPECT_FALSE(t.sheet().hasColours());
    // The selection reads left, top, right, bottom, both ends included: columns 2 to 3 of rows 2
    // to 3, four cells.
    EXPECT_TRUE(ColorizeSGSelection(t.ws, t.slot, {2, 2, 3, 3}, kYellow));
    EXPECT_TRUE(t.sheet().hasColours());
    EXPECT_TRUE(t.sheet().modified());
    for (int r = 2; r <= 3; ++r)
        for (int c = 2; c <= 3; ++c)
            EXPECT_EQ(t.code(c, r), kYellow);
    EXPECT_EQ(t.code(1, 2), kNoColour);
    EXPECT_EQ(t.code(4, 3), kNoColour);

    // Removing the marks of a block leaves the others.
    EXPECT_TRUE(ColorizeSGSelection(t.ws, t.slot, {3, 2, 3, 3}, kNoColour));
    // The block {3, 2, 3, 3} is column 3 in rows 2 and 3, so column 2 keeps its yellow.
    EXPECT_EQ(t.code(2, 3), kYellow);
    EXPECT_EQ(t.code(3, 3), kNoColour);
    // The numbering is never coloured; a selection of nothing changes nothing.
    EXPECT_TRUE(ColorizeSGSelection(t.ws, t.slot, {0, 0, 1, 1}, kRed));
    // Of the four cells selected from 0,0 to 1,1 only this one lies outside the numbering, and it
    // alone is enough for the call to report a change.
    EXPECT_EQ(t.code(1, 1), kRed);
    EXPECT_EQ(t.code(0, 0), kNoColour);
    EXPECT_FALSE(ColorizeSGSelection(t.ws, t.slot, {}, kRed));
}

TEST(ColourFill, ClearingAllFillLeavesTheModifiedFlag) {
    FillTable t({{QStringLiteral("a")}});
    ColorizeSGCells(t.ws, t.slot, 1, 1, kRed);
    // Resets the flag after the colouring, so that the last check depends on clearAllFill alone.
    markUnmodified(t.ws, t.slot);
    clearAllFill(t.ws, t.slot);
    EXPECT_TRUE(t.sheet().colours().isEmpty());
    EXPECT_FALSE(t.sheet().modified());
}

TEST(ColourFill, RowsAreColouredByTheEmptyCellsFromTheStartColumn) {
    // Column 6 is the last filled column; row 1 holds the names and is never coloured.
    FillTable t(
        {{QStringLiteral("n1"), QStringLiteral("n2"), QStringLiteral("n3"), QStringLiteral("n4"),
          QStringLiteral("n5"), QStringLiteral("n6")},
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
          QStringLiteral("e"), QStringLiteral("f")},
         {QString(), QString(), QStringLiteral("c"), QStringLiteral(" \r\n"), QString(), QStringLiteral("f")},
         {QStringLiteral("a"), QStringLiteral("b"), QString(), QString(), QString(), QString()}});
    // The result counts the coloured rows, here 2, 3 and 4. The empty rows below the last filled
    // one are not coloured, though the grid holds them.
    EXPECT_EQ(colourRowsByEmptyCells(t.ws, t.slot, 3), 3);
    for (int c = 1; c <= 6; ++c) {
        EXPECT_EQ(t.code(c, 1), kNoColour);
        EXPECT_EQ(t.code(c, 2), kMoneyGreen) << c;  // complete
        EXPECT_EQ(t.code(c, 3), kGreyishBlue) << c; // two empty among 3..6 (1 and 2 do not count)
        EXPECT_EQ(t.code(c, 4), kLightRed) << c;    // four empty
    }
    // The fill ends at the last filled column, 6, although the grid goes on to column 7.
    EXPECT_EQ(t.code(7, 2), kNoColour);
    EXPECT_TRUE(t.sheet().hasColours());
    // Fill made by a rule does not count as a change of the table, unlike the colouring of a
    // selection, which sets the flag.
    EXPECT_FALSE(t.sheet().modified());
    // The limits on both sides: 0 empty cells is complete, 1 and 2 share a colour, 3 and more
    // share the next. Only the first pair spells its type; the other braces take theirs from it.
    for (const auto& [empty, code] :
         {std::pair{0, kMoneyGreen}, {1, kGreyishBlue}, {2, kGreyishBlue}, {3, kLightRed}, {10, kLightRed}})
        EXPECT_EQ(emptyCellsColour(empty), code) << empty;
}

TEST(ColourFill, LongCellsOfAColumnAreMarkedAndTheOthersCleared) {
    FillTable t({{QStringLiteral("name")},
                 {QString(1001, QLatin1Char('x'))},
                 {QString(1000, QLatin1Char('x'))},
                 {QStringLiteral("short")}});
    ColorizeSGCells(t.ws, t.slot, 3, 1, kRed);
    markUnmodified(t.ws, t.slot);
    // The limit is exclusive: the 1001 characters in row 2 are marked, the 1000 in row 3 are not.
    EXPECT_TRUE(highlightLongCells(t.ws, t.slot, 1, 1000));
    EXPECT_EQ(t.code(1, 2), kMoneyGreen);
    EXPECT_EQ(t.code(1, 3), kNoColour);
    EXPECT_EQ(t.code(1, 4), kNoColour);
    EXPECT_EQ(t.code(1, 1), kNoColour); // the names row is left alone
    EXPECT_FALSE(t.sheet().modified());
    // A column beyond the last filled one: nothing at all.
    EXPECT_FALSE(highlightLongCells(t.ws, t.slot, 2, 1));
}

TEST(ColourFill, FillCountsGiveTheFilledDataCellsOfEveryColumn) {
    // Five data rows follow the names. Column 1 lacks a text in the last of them, giving 4 of 5;
    // column 2 has a no-break space and an empty text, both blank, giving 3 of 5.
    FillTable t({{QStringLiteral("id"), QStringLiteral("Имя")},
                 {QStringLiteral("1"), QStringLiteral("a")},
                 {QStringLiteral("2"), QString(QChar(0x00A0))},
                 {QStringLiteral("3"), QStringLiteral("b")},
                 {QStringLiteral("4"), QString()},
                 {QString(), QStringLiteral("c")}});
    const QStringList captions = fillCountCaptions(t.sheet().grid());
    ASSERT_EQ(captions.size(), 8);
    // The numbering column shows the number of data rows instead of a fill count.
    EXPECT_EQ(captions[0], QStringLiteral("5"));
    EXPECT_EQ(captions[1], QStringLiteral("4 / 5 id"));
    EXPECT_EQ(captions[2], QStringLiteral("3 / 5 Имя"));
    // A column without a name still gets the separating space after its count.
    EXPECT_EQ(captions[3], QStringLiteral("0 / 5 "));

    Workspace empty;
    const int slot = empty.createBlankSheet();
    EXPECT_EQ(fillCountCaptions(empty.sheet(slot).grid()).value(0), QStringLiteral("0"));
}

TEST(ColourFill, TheMapsBarsAreNeverNarrowerThanAPixelAndClicksFindTheirColumn) {
    struct Case {
        int clientWidth, lastCol, width;
    };
    // The widths fit the client width less 10 pixels, divided by the last column: (610 - 10) / 3 =
    // 200. Halves go to the even number. 590 / 5000 rounds to 0, and 5 - 10 is negative; both are
    // raised to 1.
    for (const Case& c : {Case{610, 3, 200}, Case{110, 40, 2}, Case{35, 10, 2} /* 2.5 halves to 2 */,
                          Case{45, 10, 4} /* 3.5 halves to 4 */, Case{600, 5000, 1}, Case{5, 3, 1}})
        EXPECT_EQ(fillMapColumnWidth(c.clientWidth, c.lastCol), c.width) << c.clientWidth << "/" << c.lastCol;
    // Columns count from 1, so x = 450 with bars of 200 gives 450 / 200 + 1 = 3. Positions left of
    // the map give column 1.
    EXPECT_EQ(fillMapColumnAt(0, 200), 1);
    EXPECT_EQ(fillMapColumnAt(450, 200), 3);
    EXPECT_EQ(fillMapColumnAt(7, 0), 8); // a width of 0 never divides
    EXPECT_EQ(fillMapColumnAt(-3, 5), 1);

    // A limit of 0 turns the length check off. Otherwise the trimmed text is measured: " abc " has
    // 5 characters but counts as 3, which does not exceed the limit of 3.
    for (const auto& [text, longerThan, cell] : {std::tuple{QStringLiteral(" \r\n"), 0, FillMapCell::Empty},
                                                 {QStringLiteral("abc"), 0, FillMapCell::Filled},
                                                 {QStringLiteral(" abc "), 3, FillMapCell::Filled},
                                                 {QStringLiteral("abcd"), 3, FillMapCell::Long}})
        EXPECT_EQ(fillMapCell(text, longerThan), cell) << text.toStdString();
}

TEST(ColourFill, TheMapRefusesMoreThanAHundredThousandRows) {
    for (const auto& [rows, allowed] : {std::pair{100000, true}, {100001, false}}) {
        Workspace ws;
        const int slot = ws.createBlankSheet();
        // The init-capture is needed because a C++17 lambda cannot capture a structured binding
        // directly.
        putCells(ws, slot, [&, rows = rows](Grid& g) {
            // The grid is larger than its filled part: with 100000 filled rows it holds 100002 and
            // is still accepted, so the last filled row decides, not the size of the grid.
            g.resize(3, rows + 2);
            g.setCellAtColRow(2, rows, QStringLiteral("last"));
        });
        QString message;
        const auto geometry = fillMapGeometry(ws.sheet(slot).grid(), 410, &message);
        EXPECT_EQ(geometry.has_value(), allowed) << rows;
        if (geometry) {
            EXPECT_EQ(geometry->lastRow, rows);
            EXPECT_EQ(geometry->lastCol, 2);
            // (410 - 10) / 2 filled columns = 200.
            EXPECT_EQ(geometry->columnWidth, 200);
        } else {
            EXPECT_EQ(message, kFillMapTooLargeMessage);
        }
    }
}
