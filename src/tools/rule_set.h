#pragma once

#include <QString>

#include <array>

namespace gridora::tools {

// Which axis a rule set's list names: columns (the default) or rows.
enum class RuleSetAxis { Columns, Rows };

// One rule set of the search-replace window and the cells it applies to.
struct RuleSet {
    QString rules;
    RuleSetAxis axis = RuleSetAxis::Columns;
    bool matchCase = false; // "Учитывать регистр": the engine runs with ignorecase false
    int startValue = 2;     // the first row (or column) of the axis the list does not name
    QString listText = QStringLiteral("1"); // "1,3-5"; the single number 0 is the whole table

    bool operator==(const RuleSet&) const = default;
};

constexpr int kRuleSetCount = 5;
constexpr int kRuleSetStartMin = 1;
constexpr int kRuleSetStartMax = 1000000000;
// The "+" and "-" beside a list field keep its number within these.
constexpr int kRuleSetListStepMin = 0;
constexpr int kRuleSetListStepMax = 7777777;

struct SearchReplaceSettings {
    std::array<RuleSet, kRuleSetCount> sets;
    bool operator==(const SearchReplaceSettings&) const = default;
};

} // namespace gridora::tools
