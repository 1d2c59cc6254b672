/*
 * Decides once per rule line which operator it stands for, then carries that decision out on a
 * text as often as needed. planRule does the marker tests and the preparation that depends on the
 * rule alone; applyPlan only switches on the result and works on the CallState it is given. The
 * plan is not changed by a run, so whatever one line hands to a later one travels in the
 * CallState.
 */
#include "rules/rule_plan.h"

#include "rules/operator_hooks.h"
#include "rules/rule_file_cache.h"
#include "rules/rule_strings.h"
#include "rules/text_hooks.h"

namespace gridora::rules {

RulePlan planRule(const QString& find, const QString& replace, const LineModifiers& mods) {
    using Op = RulePlan::Op;
    RulePlan plan;
    plan.find = find;
    plan.replace = replace;
    auto has = [&find](QStringView marker) { return find.contains(marker); };
    // The first match wins, so the order of the tests is part of the rule language: a find part
    // holding both "[ELEMENTS]" and "[CODER]" is planned as Elements. Markers are matched with
    // exact letter case, and "[PURGE]" must be the whole find part.
    if (has(u"{SETVARIABLE("))
        plan.op = Op::SetVariable;
    else if (mods.setText)
        plan.op = Op::SetText;
    else if (mods.addText)
        plan.op = Op::AddText;
    else if (has(u"[FILTERSTRINGS]")) {
        plan.op = Op::FilterStrings;
        plan.filterKeys = detail::replaceAllExact(find, u"[FILTERSTRINGS]", u"");
        // Clearing is the default; only a lower-case "keep" somewhere in the replace part turns it
        // off.
        plan.filterClearMode = !replace.contains(u"keep");
    } else if (has(u"[SECTORNAME]"))
        plan.op = Op::SectorName;
    else if (find == u"[PURGE]")
        plan.op = Op::Purge;
    else if (has(u"[ELEMENTS]"))
        plan.op = Op::Elements;
    else if (has(u"[DELSTRDUP]"))
        plan.op = Op::DelStrDup;
    else if (has(u"[DELEMPTYSTRINGS]"))
        plan.op = Op::DelEmptyStrings;
    else if (has(u"{AUTO}"))
        plan.op = Op::AutoTagGroup;
    else if (has(u"{INJECT_CSV}"))
        plan.op = Op::InjectCsv;
    else if (has(u"{JSONDECODE}"))
        plan.op = Op::JsonDecode;
    else if (has(u"{BASE64DECODE}"))
        plan.op = Op::Base64Decode;
    else if (has(u"[JSON]"))
        plan.op = has(u"{path}") ? Op::JsonPath : Op::Json;
    else if (has(u"[CODER]"))
        plan.op = Op::Coder;
    else if (has(u"[CREATEARRAY]"))
        plan.op = Op::CreateArray;
    else if (has(u"[PASTEARRAYMATCHINGKEYS]"))
        plan.op = Op::PasteArray;
    else if (has(u"{plaintext}"))
        plan.op = Op::PlainText;
    else {
        plan.op = Op::Replace;
        // Only this branch sets the rule. A default-constructed RulePlan also has Op::Replace but
        // a null rule, so it must not reach applyPlan.
        plan.rule = std::make_shared<const ReplaceRule>(find, replace);
    }
    return plan;
}

void applyPlan(const RulePlan& plan, const LineFlags& flags, CallState& state) {
    using Op = RulePlan::Op;
    // A reference, so each assignment below changes the call's text directly.
    QString& text = state.text;
    const QString& find = plan.find;
    const QString& replace = plan.replace;
    switch (plan.op) {
    case Op::SetVariable:
        assignVariable(find, state);
        break;
    case Op::SetText:
        text = find;
        break;
    case Op::AddText:
        // An empty text takes the line without a leading break; "a" plus "b" becomes "a", CR LF,
        // "b".
        text = text.isEmpty() ? find : text + QStringLiteral("\r\n") + find;
        break;
    case Op::FilterStrings:
        text = DOFilterStrings(text, plan.filterKeys, plan.filterClearMode);
        break;
    case Op::SectorName:
        text = PasteSectorNameToEntries(find, text);
        break;
    case Op::Purge:
        text = PurgeString(text, replace);
        break;
    case Op::Elements:
        text = PROceedElements(text, find);
        break;
    case Op::DelStrDup:
        text = DeleteStringDuplicates(text);
        break;
    case Op::DelEmptyStrings:
        text = DeleteEmptyStrings(text);
        break;
    case Op::AutoTagGroup:
        text = PROCeedHTMLTagsGroup(text, find, replace);
        break;
    case Op::InjectCsv:
        text = InjectCSVDataToPROcessingSource(text, find, replace);
        break;
    case Op::JsonDecode:
        text = textops::jsonDecode(text);
        break;
    case Op::Base64Decode:
        text = textops::base64Decode(text);
        break;
    case Op::Json:
        text = ParseJSON_V3(text, find, replace);
        break;
    case Op::JsonPath:
        text = ParseJSON_V3_Path(text, find, replace);
        break;
    case Op::Coder: {
        // Takes the lock of the engine in use on this thread, so encoding runs one at a time per
        // engine; the braces end the lock with the case.
        std::lock_guard lock(SRSection());
        text = textops::encode(text, replace);
        break;
    }
    case Op::CreateArray:
        // The result is kept beside the text for a later PasteArray line, which therefore has to
        // run after this one with the same CallState.
        state.ElementsArrayDATAStr = CreateElementsArrayDATAStrForReplFUNction(text, find);
        break;
    case Op::PasteArray:
        text = PasteElementsArrayDATAStrForReplFUNction(text, find, state.ElementsArrayDATAStr, 1);
        break;
    case Op::PlainText:
        text = MakePlainText(text);
        break;
    case Op::Replace:
        // The rule object is const and may be shared by copies of the plan, so what changes during
        // a call is passed in as state.memory.
        plan.rule->apply(text, flags, state.memory);
        break;
    }
}

} // namespace gridora::rules
