/*
 * Rewrites or extracts groups of text that run from a start text to a closing tag.
 * PROCeedHTMLTagsGroup walks from left to right, pairs a start text with its balancing close tag
 * and puts the stretch between them through the replacement template. Replacements are first
 * planned as splices and applied at the end, so the positions stay those of the original text,
 * while extraction appends its pieces directly.
 */
#include "rules/html_tags_group.h"

#include "rules/extract_support.h"
#include "rules/growth_limit.h"
#include "rules/tag_balance.h"
#include "text/string_core.h"

namespace gridora::rules {

qsizetype GETNextPos(QStringView SEntry, QStringView Str, qsizetype StartPos) {
    return detail::findExact(Str, SEntry, qMax<qsizetype>(StartPos, 0));
}

QString PROCeedHTMLTagsGroup(const QString& Str, const QString& FIRSTParam, const QString& SecondParam) {
    const qsizetype autoAt = detail::findExact(FIRSTParam, u"{AUTO}");
    // Without "{AUTO}" both the start text and the tag name are empty, and the rule leaves the
    // text as it is or extracts nothing.
    const QStringView startText = QStringView(FIRSTParam).first(qMax<qsizetype>(autoAt, 0));
    const QStringView tagName =
        autoAt < 0 ? QStringView() : text::ClearStringTails(QStringView(FIRSTParam).mid(autoAt + 6));

    QString replacement = SecondParam;
    const bool extract = detail::findExact(replacement, u"{GETMETHOD}") >= 0;
    if (extract)
        replacement = text::FastReplace(replacement, u"{GETMETHOD}", u"");

    qsizetype start = detail::findExact(Str, startText);
    if (start < 0 || tagName.isEmpty())
        return extract ? QString() : Str;

    const bool all = detail::findExact(replacement, u"{ALL}") >= 0;
    if (all)
        replacement = text::FastReplace(replacement, u"{ALL}", u"");
    const detail::TemplateParts filler(replacement, u"{AUTO}");

    QString extracted;
    QString filled;
    detail::Splices groups(Str.size());
    while (start >= 0) {
        const TagSpan close = findBalancingCloseTag(Str, start + startText.size(), tagName, 1);
        // A group that never balances ends the walk, but the groups found before it are still
        // replaced or extracted.
        if (close.pos < 0)
            break;
        const qsizetype groupEnd = close.pos + close.length;
        if (extract) {
            // A template holding the group many times would build one piece larger than the cap.
            checkRuleGrowth(extracted.size() + filler.filledLength(groupEnd - start), Str.size());
            filled.resize(0);
            filler.appendFilled(filled, QStringView(Str).mid(start, groupEnd - start));
            const QStringView trimmed = text::ClearStringTails(QStringView(filled));
            if (!trimmed.isEmpty()) {
                if (!extracted.isEmpty())
                    extracted.append(u"\r\n");
                extracted.append(trimmed);
            }
        } else {
            groups.add(start, groupEnd, filler.filledLength(groupEnd - start));
        }
        if (!all)
            break;
        // Searching on from the group's end keeps groups from overlapping: a start text nested
        // inside a handled group is not handled again.
        start = GETNextPos(startText, Str, groupEnd);
    }
    if (extract)
        return extracted;
    return groups.apply(Str, [&](QString& out, const detail::Splices::Splice& group) {
        filler.appendFilled(out, QStringView(Str).mid(group.start, group.end - group.start));
    });
}

} // namespace gridora::rules
