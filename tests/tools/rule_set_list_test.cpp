/*
 * Checks how a typed list of numbers and ranges expands into distinct numbers up to a bound, and
 * which expanded list means the whole table.
 */
#include "tools/rule_set_list.h"

#include <gtest/gtest.h>

using gridora::tools::expandRuleSetList;
using gridora::tools::isWholeTableList;

namespace {

struct ListCase {
    const char* name;
    const char* list;
    // Highest number kept, itself included: with 10, "8-20" keeps 8, 9 and 10.
    int bound;
    // Compared in order, and the order is that of the numbers as text, so 10 comes before 2.
    QList<int> expected;
};

void PrintTo(const ListCase& c, std::ostream* os) {
    *os << c.name;
}

class RuleSetListTest : public testing::TestWithParam<ListCase> {};

TEST_P(RuleSetListTest, Expands) {
    const ListCase& c = GetParam();
    EXPECT_EQ(expandRuleSetList(QString::fromUtf8(c.list), c.bound), c.expected);
}

// Zero survives only when no other number stays: "0,0" gives {0}, but "0,2" gives {2}. The names
// become test names, so they must be unique, without spaces.
INSTANTIATE_TEST_SUITE_P(
    Lists, RuleSetListTest,
    testing::Values(ListCase{"Single", "1", 10, {1}}, ListCase{"WholeTable", "0", 10, {0}},
                    ListCase{"RangeAndRepeats", "3, 1-2, 3", 10, {1, 2, 3}},
                    ListCase{"SameNumberWrittenTwoWays", "3,03", 10, {3}},
                    ListCase{"TextOrder", "2,10,1", 10, {1, 10, 2}},
                    ListCase{"AboveBoundDropped", "5,20", 10, {5}},
                    ListCase{"RangeCutToBound", "8-20", 10, {10, 8, 9}},
                    ListCase{"NegativeDropped", "-1,2", 10, {2}}, ListCase{"NotANumber", "x,abc", 10, {}},
                    ListCase{"Empty", "", 10, {}}, ListCase{"EmptyTable", "1", 0, {}},
                    ListCase{"NumberingBesideOthers", "0,2", 10, {2}}, ListCase{"ZeroTwice", "0,0", 10, {0}}),
    [](const testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

TEST(RuleSetList, WholeTableIsTheSingleZero) {
    EXPECT_TRUE(isWholeTableList({0}));
    EXPECT_FALSE(isWholeTableList({0, 1}));
    EXPECT_FALSE(isWholeTableList({}));
}

} // namespace
