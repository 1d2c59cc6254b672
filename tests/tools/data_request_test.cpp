/*
 * Checks which columns and which prompt a column action gets from the current column and the two
 * ends of a selection.
 */
#include "tools/data_request.h"

#include <gtest/gtest.h>

using namespace gridora::tools;

TEST(DataRequest, SplitAsksForTheCurrentColumn) {
    DataRequest r = prepareDataRequest(DataRequestAction::splitColumn, 4, -1, -1);
    EXPECT_EQ(r.columns, QList<int>{4});
    EXPECT_EQ(r.prompt, QStringLiteral("Разбить столбец 4 на несколько (по указанному ниже символу)"));
    // A current column of 0 is raised to 1.
    r = prepareDataRequest(DataRequestAction::splitColumn, 0, -1, -1);
    EXPECT_EQ(r.columns, QList<int>{1});
}

TEST(DataRequest, JoinTakesTheSelectedColumnsWhenThereAreSeveral) {
    DataRequest r = prepareDataRequest(DataRequestAction::MergeColumns, 3, 2, 4);
    EXPECT_EQ(r.columns, (QList<int>{2, 3, 4}));
    EXPECT_EQ(r.prompt, QStringLiteral("Объединить столбцы 2->4 в один (с указанным ниже разделителем)"));
    // The columns prepared above are passed on and written as a comma-separated list, whatever the
    // separator for the cells.
    ColumnToolRequest order{DataRequestAction::MergeColumns, r.columns, QStringLiteral(";")};
    EXPECT_EQ(order.columnListText(), QStringLiteral("2,3,4"));
    // A selection from 3 to 3 holds one column, which leaves nothing to join, so the list is
    // empty.
    EXPECT_TRUE(prepareDataRequest(DataRequestAction::MergeColumns, 3, 3, 3).columns.isEmpty());
}
