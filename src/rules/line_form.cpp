/*
 * Takes one rule line apart and prepares its parts. cutModifiers strips the modifier markers and
 * records them, splitRuleLine uses those flags to divide the line into find and replace, and the
 * escape and variable helpers fill in a part. CallState carries the shared values: assignVariable
 * stores variables there and applyMemoryAndVariables reads them. applyPostTransforms acts on the
 * transform bits that cutModifiers gathered.
 */
#include "rules/line_form.h"

#include "rules/boundaried_part.h"
#include "rules/call_state.h"
#include "rules/plain_replacer.h"
#include "rules/skip_value_list.h"
#include "text/html_entities.h"
#include "text/letter_classes.h"
#include "text/string_core.h"

#include <array>

namespace gridora::rules {

namespace {

QString cutAll(const QString& line, QStringView marker, bool& found) {
    found = hasMarker(line, marker);
    return found ? text::FastReplace(line, marker, u"", true, false) : line;
}

QString replaceAnyCase(const QString& text, const QString& marker, QStringView with) {
    static const PlainReplacer sep(QStringLiteral("{sep}"));
    static const PlainReplacer br(QStringLiteral("{br}"));
    // Any marker other than "{sep}" gets the "{br}" replacer, so only these two may be passed.
    // Both replacers are built on the first call and reused.
    const PlainReplacer& replacer = marker == sep.what() ? sep : br;
    return replacer.replace(text, with, true, true);
}

} // namespace

// Markers may stand anywhere in the line: "[ONCE]a|b[CASE]" becomes "a|b" with once and
// caseSensitive set. This has to come before the split, or the markers would end up in the find or
// replace text.
LineModifiers cutModifiers(QString& line) {
    LineModifiers m;
    if (!mayHoldMarkers(line))
        return m;
    bool found = false;
    auto cut = [&](QStringView marker, bool& flag) {
        line = cutAll(line, marker, found);
        if (found)
            flag = true;
    };
    auto cutTransform = [&](QStringView marker, uint8_t bit) {
        line = cutAll(line, marker, found);
        if (found)
            m.postTransforms |= bit;
    };
    cut(u"[LINEMODE]", m.lineMode);
    cut(u"{save_and_exit}", m.saveAndExit);
    cut(u"[SETTEXT]", m.setText);
    cut(u"[ADDTEXT]", m.addText);
    cut(u"[ONERULE]", m.oneRuleOpen);
    cut(u"[/ONERULE]", m.oneRuleClose);
    cut(u"[ONCE]", m.once);
    cut(u"[CASE]", m.caseSensitive);
    cut(u"[REV]", m.reverse);
    cut(u"[GREEDY_OFF]", m.greedyOff);
    cutTransform(u"{case_fix}", LineModifiers::CaseFix);
    cutTransform(u"{case_fix_up}", LineModifiers::CaseFixUp);
    cutTransform(u"{case_fix_up_all}", LineModifiers::CaseFixUpAll);
    cutTransform(u"{totranslit}", LineModifiers::ToTranslit);
    cutTransform(u"{htmldecode}", LineModifiers::HtmlDecode);
    cutTransform(u"{case_up}", LineModifiers::CaseUp);
    cutTransform(u"{case_down}", LineModifiers::CaseDown);
    return m;
}

FlowMarkers findFlowMarkers(QStringView line) {
    FlowMarkers f;
    f.resetIfNil = hasMarker(line, u"{reset_if_nil}");
    f.breakIfNotNil = hasMarker(line, u"{break_if_not_nil}");
    f.breakIfNil = hasMarker(line, u"{break_if_nil}");
    // Unlike the other markers, this one counts only at the very start of the line.
    f.getHtml = line.startsWith(u"[GETHTML]:");
    return f;
}

void splitRuleLine(const QString& line, const LineModifiers& mods, QString& find, QString& replace) {
    static constexpr std::array<QStringView, 6> wholeLineMarkers = {
        u"{SETVARIABLE(",     u"[SECTORNAME]",  u"[DELSTRDUP]",
        u"[DELEMPTYSTRINGS]", u"[CREATEARRAY]", u"[PASTEARRAYMATCHINGKEYS]"};
    // Such a line stays in one piece, so a "|" in the text it carries does not split it:
    // "{SETVARIABLE(x)}:a|b" lets assignVariable store "a|b".
    bool whole = mods.setText || mods.addText;
    for (QStringView marker : wholeLineMarkers)
        whole = whole || hasMarker(line, marker);
    if (whole) {
        find = line;
        replace.clear();
        return;
    }
    // Only the first bar divides: "a|b|c" gives "a" and "b|c". A bar meant for the find part has
    // to be written "{sep}", so applyFixedEscapes must run after this split.
    const qsizetype bar = line.indexOf(u'|');
    if (bar < 0) {
        find.clear();
        replace = line;
        return;
    }
    find = line.left(bar);
    replace = line.mid(bar + 1);
}

QString applyFixedEscapes(const QString& part) {
    if (!part.contains(u'{'))
        return part;
    QString p = replaceAnyCase(part, QStringLiteral("{sep}"), u"|");
    p = text::FastReplace(p, u"{CR_13}", u"\r", true, false);
    p = text::FastReplace(p, u"{LF_10}", u"\n", true, false);
    p = text::FastReplace(p, u"{NBS}", u"\u00A0", true, false);
    p = replaceAnyCase(p, QStringLiteral("{br}"), u"\r\n");
    p = text::FastReplace(p, u"{br2}", u"\r\n", true, false);
    return p;
}

bool needsMemoryOrVariables(QStringView part) {
    return hasMarker(part, u"{prevskip") || hasMarker(part, u"{prevget}") || hasMarker(part, u"{VARIABLE(");
}

QString applyMemoryAndVariables(const QString& part, const CallState& state) {
    if (!needsMemoryOrVariables(part))
        return part;
    QString p = text::FastReplace(part, u"{prevskip}", state.memory.PrevSkipVALUECACHE, true, false);
    p = text::FastReplace(p, u"{prevget}", state.memory.PrevGETVALUECACHE, true, false);
    p = ApplyPrevSkipIndexedVALUEToFoEParam(state.memory.PrevSkipVALUE, p);
    // Variables come last, so a "{prevskip}" inside a variable's value is not expanded, while a
    // variable marker brought in by a remembered value is.
    return substituteVariables(p, state);
}

QString substituteVariables(const QString& part, const CallState& state) {
    static constexpr QStringView open = u"{VARIABLE(";
    static constexpr QStringView close = u")}";
    qsizetype at = part.indexOf(open);
    if (at < 0)
        return part;
    QString out;
    qsizetype copied = 0;
    while (at >= 0) {
        // An unclosed marker ends the search and is copied unchanged with the rest below.
        const qsizetype end = part.indexOf(close, at + open.size());
        if (end < 0)
            break;
        const QString name =
            text::lowerCaseUnits(text::ClearStringTails(part.mid(at + open.size(), end - at - open.size())));
        // Values go straight to out while the search goes on in part, so a value that holds a
        // marker cannot cause endless expansion. With x set to "1", "a{VARIABLE( X )}b" gives
        // "a1b"; a blank name adds nothing.
        out += QStringView(part).mid(copied, at - copied);
        if (!name.isEmpty())
            out += state.FRVARIABLES.value(name);
        copied = end + close.size();
        at = part.indexOf(open, copied);
    }
    out += QStringView(part).mid(copied);
    return out;
}

void assignVariable(const QString& find, CallState& state) {
    static constexpr QStringView open = u"{SETVARIABLE(";
    static constexpr QStringView close = u")}:";
    const qsizetype at = find.indexOf(open);
    if (at < 0)
        return;
    const qsizetype end = find.indexOf(close, at + open.size());
    if (end < 0)
        return;
    // The name is trimmed and lower-cased just as in substituteVariables; if the two differed, a
    // stored variable would not be found.
    const QString name =
        text::lowerCaseUnits(text::ClearStringTails(find.mid(at + open.size(), end - at - open.size())));
    if (name.isEmpty())
        return;
    // "{ctext}" takes the text as it is now; later changes to state.text do not reach the
    // variable.
    state.FRVARIABLES.insert(
        name, text::FastReplace(find.mid(end + close.size()), u"{ctext}", state.text, true, false));
}

QString applyPostTransforms(const QString& text, uint8_t transforms) {
    if (!transforms)
        return text;
    QString t = text;
    // The order is fixed here and does not follow the markers' order in the line: with both
    // "{case_down}" and "{case_up}" set, upper case runs second and wins.
    if (transforms & LineModifiers::CaseFix)
        t = text::FIXRegister2(t, false, false);
    if (transforms & LineModifiers::CaseFixUp)
        t = text::FIXRegister2UpFirst(t);
    if (transforms & LineModifiers::CaseFixUpAll)
        t = text::FIXRegister2UpAll(t);
    if (transforms & LineModifiers::CaseDown)
        t = text::lowerCaseUnits(t);
    if (transforms & LineModifiers::CaseUp)
        t = text::upperCaseUnits(t);
    if (transforms & LineModifiers::ToTranslit)
        t = text::rustotranslit(t);
    if (transforms & LineModifiers::HtmlDecode)
        t = text::HTMLDecode3(t);
    return t;
}

} // namespace gridora::rules
