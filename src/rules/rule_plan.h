#pragma once

#include "rules/call_state.h"
#include "rules/line_form.h"
#include "rules/replace_rule.h"

#include <QString>

#include <memory>

namespace gridora::rules {

// The operator that a rule line's find and replace parts choose, in the order of the dispatch table.
struct RulePlan {
    enum class Op {
        SetVariable,
        SetText,
        AddText,
        FilterStrings,
        SectorName,
        Purge,
        Elements,
        DelStrDup,
        DelEmptyStrings,
        AutoTagGroup,
        InjectCsv,
        JsonDecode,
        Base64Decode,
        Json,
        JsonPath,
        Coder,
        CreateArray,
        PasteArray,
        PlainText,
        Replace,
    };
    Op op = Op::Replace;
    QString find;
    QString replace;
    QString filterKeys;
    bool filterClearMode = true;
    std::shared_ptr<const ReplaceRule> rule;
};

RulePlan planRule(const QString& find, const QString& replace, const LineModifiers& mods);

// Carries out the planned operator on state.text.
void applyPlan(const RulePlan& plan, const LineFlags& flags, CallState& state);

} // namespace gridora::rules
