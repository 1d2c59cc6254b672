#include "product/title_match_colors.h"

#include "../app/grid_fixture.h"
#include "app/workspace.h"
#include "workspace_fixture.h"

#include <gtest/gtest.h>

using namespace gridora;
using namespace gridora::product;

TEST(TitleMatchColors, MarksByHowManyWordsEachTitleFindsInTheOther) {
    const struct {
        QString first;
        QString second;
        int mark;
    } cases[] = {
        {u"Apple iPhone 12"_qs, u"iPhone 12 Apple"_qs, 1},
        {u"Apple iPhone 12"_qs, u"Смартфон Apple iPhone 12 128GB"_qs, 2},
        {u"Смартфон Apple iPhone 12 128GB"_qs, u"Apple iPhone 12"_qs, 2},
        {u"Apple iPhone 12"_qs, u"Apple iPhone 13"_qs, 0},
        {u"Кабель USB"_qs, u"Кабель USВ"_qs, 1}, // Cyrillic В folds to B
        {u"Apple Apple"_qs, u"Apple"_qs, 2},     // c = 2, a = 2, b = 1
        {u""_qs, u""_qs, 1},
        {u"--"_qs, u"!"_qs, 1},
        {u""_qs, u"Apple"_qs, 2},
    };
    for (const auto& c : cases) {
        int color1 = -1;
        int color2 = -1;
        GetTitleMatchColors(c.first, c.second, color1, color2);
        EXPECT_EQ(color1, c.mark) << c.first.toStdString() << " / " << c.second.toStdString();
        EXPECT_EQ(color2, c.mark);
    }
}

TEST(TitleMatchColors, ColoursBothTitleCellsOfTheDataRowsWithoutMarkingTheTab) {
    app::Workspace workspace;
    const int slot = workspace.createBlankSheet();
    putTable(workspace, slot,
             gridWithRows({
                 {u"Название"_qs, u"На маркетплейсе"_qs},
                 {u"Apple iPhone 12"_qs, u"iPhone 12 Apple"_qs},
                 {u"Apple iPhone 12"_qs, u"Apple iPhone 13"_qs},
                 {u"Стол"_qs, u"Стол дуб"_qs},
                 {u""_qs, u""_qs, u"x"_qs},
             }));
    workspace.editColours(slot, [](app::ColourMarks& marks) {
        marks.setCode(3, 1, 7); // an earlier mark that the comparison removes
        marks.setCode(7, 1, 5); // below the last filled row: untouched
        return true;
    });
    markUnmodified(workspace, slot);
    const app::ColourMarks& colours = workspace.sheet(slot).colours();

    EXPECT_EQ(colorizeTitleMatches(workspace, slot, 1, 2), 4);
    const int expected[][2] = {{0, 0}, {1, 1}, {0, 0}, {2, 2}, {1, 1}};
    for (int row = 1; row <= 5; ++row) {
        EXPECT_EQ(colours.code(row, 1), expected[row - 1][0]) << row;
        EXPECT_EQ(colours.code(row, 2), expected[row - 1][1]) << row;
    }
    EXPECT_EQ(colours.code(7, 1), 5);
    EXPECT_TRUE(workspace.sheet(slot).hasColours());
    EXPECT_FALSE(workspace.sheet(slot).modified()); // a CSV file keeps no colour marks
    EXPECT_EQ(colorizeTitleMatches(workspace, slot, 1, 2), 4);
    EXPECT_FALSE(workspace.sheet(slot).modified()); // the same marks again change nothing

    // a column outside the grid reads as empty
    EXPECT_EQ(titleMatchMarks(workspace.sheet(slot).grid(), 1, 90), (std::vector<std::uint8_t>{2, 2, 2, 1}));
    workspace.closeSheet(slot);
    EXPECT_EQ(colorizeTitleMatches(workspace, slot, 1, 2), -1);
}

TEST(TitleMatchColors, ManyRowsOnAllCoresMatchOneByOne) {
    app::Grid grid(3, 20002);
    for (int row = 2; row < 20002; ++row) {
        grid.setCellAtColRow(1, row, u"Стол дуб "_qs + QString::number(row % 7));
        grid.setCellAtColRow(2, row, u"дуб "_qs + QString::number(row % 5) + u" стол"_qs);
    }
    const std::vector<std::uint8_t> marks = titleMatchMarks(grid, 1, 2);
    ASSERT_EQ(marks.size(), 20000u);
    for (int row = 2; row < 20002; ++row) {
        int c1 = 0;
        int c2 = 0;
        GetTitleMatchColors(grid.cellAtColRow(1, row), grid.cellAtColRow(2, row), c1, c2);
        ASSERT_EQ(marks[size_t(row - 2)], c1) << row;
    }
}

TEST(TitleMatchColors, PairsWordsForDrawingEachAtMostOnce) {
    const TitleWordPairs pairs = pairTitleWords(u"Кабель USB кабель"_qs, u"USВ-кабель, 2м"_qs);
    EXPECT_EQ(pairs.first, (QStringList{u"кабель"_qs, u"usb"_qs, u"кабель"_qs}));
    EXPECT_EQ(pairs.second, (QStringList{u"usв"_qs, u"кабель"_qs, u"2м"_qs}));
    EXPECT_EQ(pairs.firstPartner, (QList<int>{1, 0, -1}));
    EXPECT_EQ(pairs.secondPaired, (QList<bool>{true, true, false}));
}
