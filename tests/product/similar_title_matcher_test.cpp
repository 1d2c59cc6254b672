/*
 * Checks that the matcher built from one title answers as the general title comparison does, and
 * that a sort using it gathers similar titles right under the header.
 */
#include "product/similar_title_matcher.h"

#include "app/workspace.h"
#include "grid_fixture.h"
#include "product/title_compare.h"
#include "workspace_fixture.h"

#include <gtest/gtest.h>

using namespace gridora;

TEST(SimilarTitleMatcher, AnswersAsTheTitleComparisonWithEmptyRules) {
    const QString value = QStringLiteral("стул венский");
    const QStringList keys = {"стул венский дуб", "венский стул",      "стол венский", "стул", "",
                              "кресло",           "стул  венский 2шт", "stul venskiy"};
    const app::KeyMatcher match = product::similarTitleMatcher(value);
    // The expected answers come from the comparison itself, so the argument order, reference value
    // first, and the settings 1, 0, 1 must stay as the matcher uses them.
    for (const QString& key : keys)
        EXPECT_EQ(match(key), product::CompareTwoTitles({}, value, key, 1, 0, 1)) << key.toStdString();
}

TEST(SimilarTitleMatcher, GathersTheSameProductsAtTheTopOfASort) {
    app::Workspace ws;
    const int slot = ws.createBlankSheet();
    putTable(ws, slot,
             gridWithRows({{"Название"}, {"Кресло"}, {"Венский СТУЛ"}, {"Стол"}, {"стул венский, бук"}}));
    app::SortRange range;
    ASSERT_TRUE(app::SortSGByColumn(ws, slot, {1, 2, app::SortMode::SimilarTitle, " Стул Венский "}, false,
                                    range, product::similarTitleMatcher));
    const app::Grid& grid = ws.sheet(slot).grid();
    EXPECT_EQ(columnTexts(grid, 1, 5),
              (QStringList{"Название", "Венский СТУЛ", "стул венский, бук", "Кресло", "Стол"}));
    // Two titles match, so their group fills rows 2 and 3; the others follow in their earlier
    // order.
    EXPECT_EQ(range.last, 3);
}
