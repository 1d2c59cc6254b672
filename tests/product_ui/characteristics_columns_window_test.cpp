/*
 * Runs the characteristics extraction from menu action to grid: name and value lines of one cell
 * become columns of their own, and one undo step takes them away again.
 */
#include "product/ui/characteristics_columns_tool.h"

#include "app/undo.h"
#include "product_main_window.h"

#include <QPushButton>

using namespace gridora;
using product::ui::CharacteristicsColumnsTool;
using product::ui::CharacteristicsColumnsWindow;

TEST(CharacteristicsColumnsWindow, ExtractsIntoNewColumnsAsOneUndoableEdit) {
    ProductMainWindow main;
    main.load({{u"Название"_qs, u"Характеристики"_qs},
               {u"Стол"_qs, u"Цвет: белый\r\nВес: 10 кг"_qs},
               {u"Стул"_qs, u"Цвет: черный"_qs}});
    const int slot = main.ws().activeIndex();
    CharacteristicsColumnsTool tool(main.window);
    tool.menuAction()->trigger();
    CharacteristicsColumnsWindow* w = tool.window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->settings(), product::CharacteristicsSettings{});
    product::CharacteristicsSettings s = w->settings();
    s.sourceColumn = 2;
    w->setSettings(s);
    w->extractButton()->click();
    const app::Grid& grid = main.ws().sheet(slot).grid();
    // Row 1 holds the headers and columns count from 1. The new columns follow the order in which
    // the names first appear: Цвет, then Вес.
    EXPECT_EQ(grid.rowTexts(1), (QStringList{u"Название"_qs, u"Характеристики"_qs, u"Цвет"_qs, u"Вес"_qs}));
    EXPECT_EQ(grid.cellAtColRow(3, 3), u"черный"_qs);
    EXPECT_TRUE(main.ws().sheet(slot).modified());
    // A single restore removes both columns, so the whole extraction has to stay under one
    // snapshot.
    EXPECT_TRUE(app::RestoreSGSnapShot(main.ws(), slot));
    EXPECT_EQ(main.ws().sheet(slot).grid().rowTexts(1), (QStringList{u"Название"_qs, u"Характеристики"_qs}));

    w->helpButton()->click();
    EXPECT_EQ(main.openedHelpPage(), u"characteristics_columns.html"_qs);
    EXPECT_EQ(w->parentWidget(), &main.window);
}
