/*
 * Works out which cells a rule set visits, one line at a time: the constructor settles the mode
 * and, for a whole table, the row range, and line() then reads each line's end from the grid on
 * request.
 */
#include "tools/rule_set_plan.h"

#include "app/grid.h"
#include "app/grid_primitives.h"
#include "tools/rule_set_list.h"

namespace gridora::tools {

RuleSetVisitPlan::RuleSetVisitPlan(const app::Grid& grid, RuleSetAxis axis, const QList<int>& list,
                                   int startValue)
    : axis_(axis), wholeTable_(isWholeTableList(list)), list_(list), start_(startValue) {
    if (wholeTable_) {
        firstRow_ = axis_ == RuleSetAxis::Columns ? 1 : start_;
        // Taken once, so lineCount() stays the same while the run writes to the grid.
        lastRow_ = app::GETLastRow(grid);
    }
}

int RuleSetVisitPlan::lineCount() const {
    if (!wholeTable_)
        return int(list_.size());
    // Start row 10 in a table ending at row 4 would give -5, hence the floor of zero.
    return std::max(0, lastRow_ - firstRow_ + 1);
}

VisitLine RuleSetVisitPlan::line(const app::Grid& grid, int index) const {
    VisitLine l;
    if (wholeTable_) {
        l.downColumn = false;
        l.fixed = firstRow_ + index;
        l.first = axis_ == RuleSetAxis::Columns ? start_ : 1;
        l.last = app::GETLastNotEmptyCellInRow(grid, l.fixed);
        return l;
    }
    l.fixed = list_.at(index);
    l.first = start_;
    if (axis_ == RuleSetAxis::Columns) {
        l.downColumn = true;
        l.last = app::GETLastRow(grid);
    } else {
        l.downColumn = false;
        l.last = app::GETLastNotEmptyCellInRow(grid, l.fixed);
    }
    return l;
}

} // namespace gridora::tools
