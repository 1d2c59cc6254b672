/*
 * Wraps chosen parts of a JSON-like text in a template. Both rule forms split the rule with
 * prepareRule, limit the search with computeRegion and scan for quotes and brackets; the container
 * form plans one splice per element, the path form a single splice for a whole content. Plans hold
 * positions of the original text, and applyPlan builds the result once the scan is over, so
 * inserted text is not scanned again. The two PROceed functions do the same for a group whose
 * position the caller knows.
 */
#include "rules/json_extraction.h"

#include "rules/boundaried_part.h"
#include "rules/extract_support.h"
#include "rules/json_scan.h"
#include "text/string_core.h"

#include <QStringList>

namespace gridora::rules {

namespace {

constexpr QStringView kDefaultTemplate = u"[MARKER]{res}[/MARKER]";

struct JsonRule {
    QString startText;
    QString endText;
    QString container; // trimmed, lower-cased
    QString path;
    QString templ;
};

JsonRule prepareRule(const QString& findPart, const QString& replacePart) {
    const QString find = detail::expandLineMarkers(text::FastReplace(findPart, u"[JSON]", u""));
    JsonRule rule;
    rule.startText =
        GETBoundariedPartOfTheString(find, QStringLiteral("{start}"), QStringLiteral("{/start}"));
    rule.endText = GETBoundariedPartOfTheString(find, QStringLiteral("{end}"), QStringLiteral("{/end}"));
    rule.container = text::lowerCaseUnits(text::ClearStringTails(
        GETBoundariedPartOfTheString(find, QStringLiteral("{container}"), QStringLiteral("{/container}"))));
    rule.path = GETBoundariedPartOfTheString(find, QStringLiteral("{path}"), QStringLiteral("{/path}"));
    rule.templ = detail::expandLineMarkers(replacePart);
    // Without "{res}" the template would wipe out the part it is meant to mark, so the default
    // wrapper takes its place.
    if (detail::findExact(rule.templ, u"{res}") < 0)
        rule.templ = kDefaultTemplate.toString();
    return rule;
}

// The stretch searched, first and last position inclusive; empty when the start text is not found.
struct Region {
    qsizetype first = 0;
    qsizetype last = -1;
};

// With the start text "x=" and no end text, x={"a":1}; gives first 2 and last 8, the closing
// brace. An end text that is not found, or an object that never closes, leaves the region running
// to the end of the text.
Region computeRegion(QStringView str, const JsonRule& rule) {
    Region region;
    region.last = str.size() - 1;
    if (!rule.startText.isEmpty()) {
        const qsizetype at = detail::findExact(str, rule.startText);
        if (at < 0)
            return {0, -1};
        region.first = at + rule.startText.size();
    }
    if (!rule.endText.isEmpty()) {
        const qsizetype at = detail::findExact(str, rule.endText, region.first);
        if (at >= 0)
            region.last = at + rule.endText.size() - 1;
    } else if (!rule.startText.isEmpty()) {
        // The object that follows the start text, by braces alone.
        const qsizetype open = str.indexOf(u'{', region.first);
        if (open >= 0) {
            qsizetype depth = 0;
            for (qsizetype i = open; i < str.size(); ++i) {
                if (str[i] == u'{') {
                    ++depth;
                } else if (str[i] == u'}' && --depth == 0) {
                    region.last = i;
                    break;
                }
            }
        }
    }
    return region;
}

// True when the trimmed key text equals the lower-cased name, letter case ignored unit by unit.
bool keyNameIs(QStringView raw, QStringView lowered) {
    const QStringView name = text::ClearStringTails(raw);
    if (name.size() != lowered.size())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i)
        if (text::lowerUnit(name[i]) != lowered[i])
            return false;
    return true;
}

// The closing bracket of a group, never past the last character.
qsizetype groupEnd(QStringView str, qsizetype afterOpen) {
    // When the opening bracket is the last character, FindJSONElementGroupEndPos returns the
    // length of the text; the clamp keeps end + 1 in planElements within the text.
    return qMin(FindJSONElementGroupEndPos(afterOpen, str), str.size() - 1);
}

// A string at quotePos that is a key whose value is an object or an array: the position of that value's
// opening bracket. closeQuote gets the string's closing quote (-1 when it does not close up to limit).
qsizetype keyGroupAt(QStringView str, qsizetype quotePos, qsizetype limit, qsizetype& closeQuote) {
    // The caller tells the two kinds of -1 apart by closeQuote: negative for an unclosed string,
    // otherwise a string that is no such key and can be skipped whole. The limit holds only for
    // the string; the value may open past it.
    closeQuote = findJsonStringEnd(str, quotePos, limit);
    if (closeQuote < 0)
        return -1;
    const qsizetype colon = nextNonBlankPos(str, closeQuote);
    if (colon < 0 || str[colon] != u':')
        return -1;
    const qsizetype value = nextNonBlankPos(str, colon);
    return value >= 0 && isJsonOpenBracket(str[value]) ? value : -1;
}

// Walks the group whose content starts at from and plans the wrapping of every object or array element.
// Returns the position where the walk stopped.
qsizetype planElements(QStringView str, qsizetype from, const detail::TemplateParts& filler,
                       detail::Splices& plan) {
    const qsizetype last = str.size() - 1;
    for (qsizetype i = from; i <= last; ++i) {
        const QChar c = str[i];
        // Nested groups are jumped over whole below, so a closing bracket met here belongs to the
        // group being walked.
        if (isJsonCloseBracket(c))
            return i;
        if (isJsonQuote(c)) {
            const qsizetype end = findJsonStringEnd(str, i, last);
            if (end < 0)
                return last;
            i = end;
        } else if (isJsonOpenBracket(c)) {
            const qsizetype end = groupEnd(str, i + 1);
            // Inside [{"a":1},5,[2]] this plans {"a":1} and [2]; plain values such as 5 stay
            // unwrapped.
            plan.add(i, end + 1, filler.filledLength(end + 1 - i));
            i = end;
        }
    }
    // When the group opens at the very end of the text, from already lies past last.
    return qMax(last, from);
}

// Plans the wrapping of the whole content of the group that starts at from; returns its closing bracket.
qsizetype planContent(QStringView str, qsizetype from, const detail::TemplateParts& filler,
                      detail::Splices& plan) {
    const qsizetype end = qMax(FindJSONElementGroupEndPos(from, str), from);
    plan.add(from, end, filler.filledLength(end - from));
    return end;
}

QString applyPlan(const QString& str, const detail::Splices& plan, const detail::TemplateParts& filler) {
    return plan.apply(str, [&](QString& out, const detail::Splices::Splice& s) {
        filler.appendFilled(out, QStringView(str).mid(s.start, s.end - s.start));
    });
}

} // namespace

QString ParseJSON_V3(const QString& Str, const QString& FirstParam, const QString& SecondParam) {
    const JsonRule rule = prepareRule(FirstParam, SecondParam);
    if (rule.container.isEmpty())
        return Str;
    const Region region = computeRegion(Str, rule);
    const detail::TemplateParts filler(rule.templ, u"{res}");
    const QStringView str = Str;
    detail::Splices plan(Str.size());
    qsizetype i = region.first;
    while (i <= region.last) {
        if (!isJsonQuote(str[i])) {
            ++i;
            continue;
        }
        qsizetype closeQuote = -1;
        const qsizetype value = keyGroupAt(str, i, region.last, closeQuote);
        // An unclosed quote, such as an apostrophe in page text, is passed over alone so that the
        // search goes on right behind it.
        if (closeQuote < 0) {
            ++i;
            continue;
        }
        if (value >= 0 && keyNameIs(str.mid(i + 1, closeQuote - i - 1), rule.container)) {
            // The scan resumes behind the container, so a key of the same name inside it is not
            // handled again.
            i = planElements(str, value + 1, filler, plan) + 1;
        } else {
            // Only the string is passed, not the value after it, so containers are found at
            // whatever depth they lie.
            i = closeQuote + 1;
        }
    }
    return applyPlan(Str, plan, filler);
}

QString ParseJSON_V3_Path(const QString& Str, const QString& FirstParam, const QString& SecondParam) {
    const JsonRule rule = prepareRule(FirstParam, SecondParam);
    QStringList steps;
    // Blank steps are dropped: "a >> B" becomes "a" and "b".
    for (const QString& step : rule.path.split(u'>')) {
        const QString trimmed = text::lowerCaseUnits(text::ClearStringTails(step));
        if (!trimmed.isEmpty())
            steps.append(trimmed);
    }
    if (steps.isEmpty())
        return Str;
    const Region region = computeRegion(Str, rule);
    const QStringView str = Str;
    qsizetype current = 0;
    qsizetype i = region.first;
    while (i <= region.last) {
        const QChar c = str[i];
        qsizetype matchedOpen = -1;
        if (isJsonOpenBracket(c)) {
            // For {"a":[1,2]} the path must be "{}>a": the brace meets the first step, the scan
            // enters the object, the key meets the second, and 1,2 is wrapped. With the path "a"
            // alone the outer object would be skipped whole and the text would come back
            // unchanged.
            if (steps[current] == (c == u'{' ? u"{}" : u"[]"))
                matchedOpen = i;
            else
                i = groupEnd(str, i + 1);
        } else if (isJsonQuote(c)) {
            qsizetype closeQuote = -1;
            const qsizetype value = keyGroupAt(str, i, region.last, closeQuote);
            if (closeQuote < 0) {
                // An unclosed quote is passed over like any other character.
            } else if (value < 0) {
                i = closeQuote;
            } else if (keyNameIs(str.mid(i + 1, closeQuote - i - 1), steps[current])) {
                matchedOpen = value;
            } else {
                // A key that does not match the step is skipped with its whole value, so deeper
                // keys of the same name cannot match by accident.
                i = groupEnd(str, value + 1);
            }
        }
        if (matchedOpen >= 0) {
            if (current == steps.size() - 1) {
                const detail::TemplateParts filler(rule.templ, u"{res}");
                detail::Splices plan(Str.size());
                planContent(str, matchedOpen + 1, filler, plan);
                return applyPlan(Str, plan, filler);
            }
            ++current;
            // Standing on the bracket, the increment below moves into the group, and the next step
            // is looked for in its content.
            i = matchedOpen;
        }
        ++i;
    }
    return Str;
}

QString PROceedJSONElementGroup(qsizetype ElementGroupStartPos, const QString& Str,
                                const QString& ResTemplate, qsizetype& ElementGroupEndPos) {
    // Unlike in the rule forms, the template is used as given: no line markers are expanded and no
    // default is put in.
    const detail::TemplateParts filler(ResTemplate, u"{res}");
    detail::Splices plan(Str.size());
    ElementGroupEndPos = planElements(Str, ElementGroupStartPos, filler, plan) + plan.growth();
    return applyPlan(Str, plan, filler);
}

QString PROceedJSONElement(qsizetype ElementGroupStartPos, const QString& Str, const QString& ResTemplate,
                           qsizetype& ElementGroupEndPos) {
    const detail::TemplateParts filler(ResTemplate, u"{res}");
    detail::Splices plan(Str.size());
    ElementGroupEndPos = planContent(Str, ElementGroupStartPos, filler, plan) + plan.growth();
    return applyPlan(Str, plan, filler);
}

} // namespace gridora::rules
