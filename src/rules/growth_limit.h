#pragma once

#include <QtGlobal>

#include <algorithm>
#include <exception>
#include <functional>

namespace gridora::rules {

// The longest text (in UTF-16 units) one rule line may make of a cell. A rule whose pattern matches the
// empty string inserts its replacement at every position, so a few such lines multiply a cell's length
// until the memory is gone; a result longer than this and longer than the text the rule received is
// abandoned, and the text keeps what it had before that rule.
inline constexpr qsizetype kRuleResultLimit = qsizetype(32) << 20;

// The most a rule may make of a text of `inputLength` units.
inline qsizetype ruleResultCap(qsizetype inputLength) {
    return std::max(kRuleResultLimit, inputLength);
}

// Thrown by the builders of rule results as soon as what they built passes the cap, before it grows
// further; the rule runner catches it and undoes the rule.
class RuleGrowthLimitHit final : public std::exception {
public:
    const char* what() const noexcept override { return "rule result too long"; }
};

// Throws RuleGrowthLimitHit when `builtLength` units made from `inputLength` units pass the cap.
inline void checkRuleGrowth(qsizetype builtLength, qsizetype inputLength) {
    if (builtLength > ruleResultCap(inputLength))
        throw RuleGrowthLimitHit();
}

// What a caller running rules over many cells learns of one run, and how it stops one.
struct RuleRunControl {
    // Asked between rule lines once a good amount of text was worked on since the last question; true
    // stops the run, which then gives back the text it was given. Never asked when empty.
    std::function<bool()> stopRequested;
    // The longest the text may be after any rule line, in units; negative: no bound. A line whose result
    // passes it ends the run, which then gives back the text it was given and sets overLength. A caller
    // that holds many results at once bounds their memory this way, before the rest of the lines grow
    // the text further.
    qsizetype lengthLimit = -1;
    // The longest the text was in the last run: the text given, or after any rule line, in units.
    qsizetype peakLength = 0;
    // Set when a rule line's result passed the limit and was abandoned.
    bool limitHit = false;
    // Set when the run stopped on stopRequested.
    bool stopped = false;
    // Set when the run ended on lengthLimit.
    bool overLength = false;
};

} // namespace gridora::rules
