#pragma once

#include <QtGlobal>

namespace gridora::tools {

// The most text one rule run may add to a table, in characters, whatever the free memory.
inline constexpr qint64 kRuleRunGrowthLimit = qint64(256) * 1024 * 1024;

// The growth budget of a run started now: kRuleRunGrowthLimit or a quarter of the memory free now (at two
// bytes a character), whichever is smaller.
qint64 defaultRuleRunGrowthBudget();

// The text a rule run has added to its cells so far, against its budget. The growth of the changed cells is
// taken in the order they are written; the first cell that would pass the budget is refused, so what the
// run keeps never passes it.
class RuleRunBudget {
public:
    explicit RuleRunBudget(qint64 limitChars) : limit_(limitChars) {}

    // Takes the growth of one cell (characters added; a cell that shrinks gives nothing back); false when
    // it would pass the budget.
    bool take(qint64 growth) {
        if (growth <= 0)
            return true;
        if (added_ + growth > limit_)
            return false;
        added_ += growth;
        return true;
    }

    qint64 added() const { return added_; }
    qint64 limit() const { return limit_; }

private:
    qint64 limit_;
    qint64 added_ = 0;
};

} // namespace gridora::tools
