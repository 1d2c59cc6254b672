#pragma once

#include "tools/rule_set.h"

#include <QList>

namespace gridora::app {
class Grid;
}

namespace gridora::tools {

// A run of cells along one column (index = row) or one row (index = column), both ends included.
struct VisitLine {
    bool downColumn = true;
    int fixed = 0; // the column, or the row
    int first = 1;
    int last = 0;
};

// The order in which a rule set visits the cells of a table, in its four modes:
// - columns, listed: each listed column from the start row to the table's last used row;
// - columns, whole table: each row from 1 (the header) on, from the start column to the row's last cell;
// - rows, listed: each listed row from the start column to the row's last non-empty cell;
// - rows, whole table: each row from the start row on, from column 1 to the row's last cell.
// Every bound is taken from the grid when its line begins, as a counted loop would. The gauge and the
// stop check follow the row of a whole-table run and the index inside each line of a listed run.
class RuleSetVisitPlan {
public:
    // `list` as expandRuleSetList gives it; {0} is the whole table.
    RuleSetVisitPlan(const app::Grid& grid, RuleSetAxis axis, const QList<int>& list, int startValue);

    int lineCount() const;
    VisitLine line(const app::Grid& grid, int index) const;

    bool wholeTable() const { return wholeTable_; }
    // Whole table: the row of the line drives the gauge up to lastRow(); listed: the index inside the line
    // drives it up to the line's last index.
    int lastRow() const { return lastRow_; }

private:
    RuleSetAxis axis_;
    bool wholeTable_;
    QList<int> list_;
    int start_;
    int firstRow_ = 1; // whole table
    int lastRow_ = 0;
};

} // namespace gridora::tools
