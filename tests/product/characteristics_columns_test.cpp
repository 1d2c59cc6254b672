#include "product/characteristics_columns.h"

#include "../app/grid_fixture.h"
#include "app/undo.h"
#include "app/workspace.h"
#include "scripted_notifier.h"
#include "workspace_fixture.h"

#include <gtest/gtest.h>

using namespace gridora;
using namespace gridora::product;

namespace {

QStringList row(const app::Grid& grid, int r) {
    return grid.rowTexts(r);
}

} // namespace

TEST(CharacteristicsColumns, OneColumnPerNameALaterPairWinning) {
    app::Grid grid = gridWithRows({
        {u"Название"_qs, u"Характеристики"_qs},
        {u"Стол"_qs, u"Цвет: белый\r\nВес: 10 кг\r\nцвет: черный"_qs},
        {u"Стул"_qs, u""_qs},
        {u"Шкаф"_qs, u"Вес:5 кг\nМатериал :: дуб: массив\r\nбез пары\r\n: пусто\r\nПусто:  "_qs},
    });
    const CharacteristicsOutcome outcome = extractCharacteristicsToColumns(grid, {2, u":"_qs, u"{br}"_qs});
    EXPECT_EQ(outcome.newColumns, 3);
    EXPECT_EQ(outcome.valuesWritten, 5);
    EXPECT_EQ(row(grid, 1),
              (QStringList{u"Название"_qs, u"Характеристики"_qs, u"Цвет"_qs, u"Вес"_qs, u"Материал"_qs}));
    EXPECT_EQ(row(grid, 2).mid(2), (QStringList{u"черный"_qs, u"10 кг"_qs}));
    EXPECT_EQ(row(grid, 3), QStringList{u"Стул"_qs});
    // a lone LF separates pairs too; a pair is cut at its first name separator
    EXPECT_EQ(row(grid, 4).mid(2), (QStringList{u""_qs, u"5 кг"_qs, u": дуб: массив"_qs}));
    EXPECT_EQ(grid.cellAtColRow(2, 2), u"Цвет: белый\r\nВес: 10 кг\r\nцвет: черный"_qs); // source kept
}

TEST(CharacteristicsColumns, NewColumnsFollowTheLastFilledColumnAndTheGridGrows) {
    app::Grid grid(4, 6);
    grid.setCellAtColRow(1, 2, u"Размер=XL; Цвет:=красный; размер:=L"_qs);
    grid.setCellAtColRow(3, 4, u"x"_qs);
    const CharacteristicsOutcome outcome = extractCharacteristicsToColumns(grid, {1, u"="_qs, u"; "_qs});
    EXPECT_EQ(outcome.newColumns, 2);
    EXPECT_EQ(grid.colCount(), 6);
    EXPECT_EQ(grid.cellAtColRow(4, 1), u"Размер"_qs);
    EXPECT_EQ(grid.cellAtColRow(5, 1), u"Цвет"_qs); // a final colon of a name goes
    EXPECT_EQ(grid.cellAtColRow(4, 2), u"L"_qs); // "размер:" loses its colon and joins "Размер"
    EXPECT_EQ(grid.cellAtColRow(5, 2), u"красный"_qs);
}

TEST(CharacteristicsColumns, DefaultsAndEmptyInputs) {
    app::Grid grid(3, 4);
    EXPECT_EQ(extractCharacteristicsToColumns(grid, {}).newColumns, 0);
    grid.setCellAtColRow(1, 2, u"Вес: 1"_qs);
    EXPECT_EQ(extractCharacteristicsToColumns(grid, {1, u""_qs, u""_qs}).newColumns,
              1); // ":" and line breaks
    EXPECT_EQ(grid.cellAtColRow(2, 2), u"1"_qs);
    EXPECT_EQ(extractCharacteristicsToColumns(grid, {7, u":"_qs, u"{br}"_qs}).newColumns,
              0); // outside the grid
}

TEST(CharacteristicsColumns, InATabOneUndoableEditOfTheNewColumns) {
    app::Workspace workspace;
    const int slot = workspace.createBlankSheet();
    putTable(workspace, slot,
             gridWithRows({{u"Название"_qs, u"Характеристики"_qs, u"Цена"_qs},
                           {u"Стол"_qs, u"Цвет: белый\r\nВес: 10 кг"_qs},
                           {u"Стул"_qs, u"Цвет: черный"_qs, u"100"_qs}}));
    QList<app::TableExtent> extents;
    QObject::connect(&workspace, &app::Workspace::tableChanged,
                     [&](int, const app::TableExtent& extent) { extents.append(extent); });
    ScriptedNotifier notifier;
    const auto outcome = extractCharacteristicsInTab(workspace, slot, {2, u":"_qs, u"{br}"_qs}, notifier);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->newColumns, 2);
    ASSERT_EQ(extents.size(), 1);
    EXPECT_EQ(extents[0].kind, app::TableExtent::Kind::Block);
    EXPECT_EQ(extents[0].firstCol, 4);
    EXPECT_EQ(extents[0].lastCol, 5);
    EXPECT_EQ(extents[0].firstRow, 1);
    EXPECT_EQ(extents[0].lastRow, 3);
    EXPECT_EQ(workspace.sheet(slot).grid().rowTexts(3),
              (QStringList{u"Стул"_qs, u"Цвет: черный"_qs, u"100"_qs, u"черный"_qs}));
    EXPECT_TRUE(workspace.sheet(slot).modified());
    EXPECT_TRUE(app::RestoreSGSnapShot(workspace, slot));
    EXPECT_EQ(workspace.sheet(slot).grid().rowTexts(1).size(), 3);

    // nothing to spread: no edit, the undo snapshot stays
    markUnmodified(workspace, slot);
    extents.clear();
    ASSERT_TRUE(extractCharacteristicsInTab(workspace, slot, {1, u":"_qs, u"{br}"_qs}, notifier).has_value());
    EXPECT_TRUE(extents.isEmpty());
    EXPECT_FALSE(workspace.sheet(slot).modified());

    {
        app::BusyGuard guard = workspace.tryMarkBusy(slot);
        EXPECT_FALSE(
            extractCharacteristicsInTab(workspace, slot, {2, u":"_qs, u"{br}"_qs}, notifier).has_value());
    }
    EXPECT_EQ(notifier.texts(), QStringList{app::kTableBusyMessage});
    EXPECT_EQ(workspace.sheet(slot).grid().rowTexts(1).size(), 3);
}
