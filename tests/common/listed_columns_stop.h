#pragma once

#include "app/grid.h"

#include <QString>
#include <gtest/gtest.h>

// A table of `rows` data rows (2 to rows + 1) of "a", run through the rule "a|b" over the listed columns
// "3,4,9,12" and stopped part way. The run visits the columns in the order of the list's texts (12, 3, 4,
// 9), so what it keeps is column 12 whole, then column 3 from row 2 on, and nothing else.

// The cells the run turned into "b".
inline int listedColumnCellsKept(const gridora::app::Grid& grid, int rows) {
    int kept = 0;
    for (int col : {3, 4, 9, 12})
        for (int r = 2; r <= rows + 1; ++r)
            kept += grid.cellAtColRow(col, r) == QStringLiteral("b");
    return kept;
}

// The last row of column 3 the run reached when it kept `kept` cells.
inline int lastListedRowInColumnThree(int kept, int rows) {
    return kept - rows + 1;
}

// The kept cells are the first ones of the run's order, and the end message says so.
inline void expectListedColumnsStoppedInOrder(const gridora::app::Grid& grid, int rows, int kept, int total,
                                              int shown, const QString& message) {
    const int lastInThree = lastListedRowInColumnThree(kept, rows);
    for (int r = 2; r <= rows + 1; ++r) {
        ASSERT_EQ(grid.cellAtColRow(12, r), QStringLiteral("b")) << r;
        ASSERT_EQ(grid.cellAtColRow(3, r), r <= lastInThree ? QStringLiteral("b") : QStringLiteral("a")) << r;
        ASSERT_EQ(grid.cellAtColRow(4, r), QStringLiteral("a")) << r;
        ASSERT_EQ(grid.cellAtColRow(9, r), QStringLiteral("a")) << r;
    }
    EXPECT_EQ(message, QStringLiteral(
                           "Остановлено на %3 %. Изменено ячеек: %1. Пройдено ячеек: %1 из %2; "
                           "пройдены: столбец 12 целиком, столбец 3 — строки 2–%4; не тронуты: столбцы 4, 9")
                           .arg(kept)
                           .arg(total)
                           .arg(shown)
                           .arg(lastInThree));
}
