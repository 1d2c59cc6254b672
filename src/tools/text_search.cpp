/*
 * Finds the next hit of a string in a text and tests a text against a regular-expression key. Both
 * functions keep no state between calls, but the search may stop to ask the user a question.
 */
#include "tools/text_search.h"

#include "app/notifier.h"
#include "rules/regex.h"
#include "text/string_core.h"

namespace gridora::tools {

TextSelection findNextInText(const QString& text, TextSelection current, const QString& subStrToFind,
                             bool findNext, bool ignoreCase, app::Notifier& notifier) {
    const TextSelection collapsed{current.start, 0};
    if (text.isEmpty() || subStrToFind.isEmpty())
        return collapsed;
    QString needle = subStrToFind;
    needle.replace(QStringLiteral("{br}"), QStringLiteral("\r\n"));
    // A hit's position in the lowered copy is returned as a position in `text`, so lowering must
    // keep the length unit for unit.
    const QString haystack = ignoreCase ? text::lowerCaseUnits(text) : text;
    if (ignoreCase)
        needle = text::lowerCaseUnits(needle);
    // A selection at 3 of length 2 searches on from 5; the clamp keeps an outdated selection
    // inside the text.
    const qsizetype from =
        findNext ? std::clamp<qsizetype>(current.start + current.length, 0, text.size()) : 0;
    qsizetype at = haystack.indexOf(needle, from);
    // contains() comes before the question, so the user is asked only when a search from the start
    // will succeed.
    if (at < 0 && findNext && haystack.contains(needle) &&
        notifier.show(kSearchFromStartQuestion, app::MessageKind::Confirmation, app::MessageButtons::YesNo) ==
            app::MessageAnswer::Yes)
        at = haystack.indexOf(needle);
    if (at < 0)
        return collapsed;
    return {at, needle.size()};
}

bool checkentrywithregexp(const QString& str, const QString& regexp) {
    if (!text::IsStrRegExpr(regexp))
        return false;
    const qsizetype key = regexp.indexOf(QStringLiteral("re:"));
    const rules::Regex expression(regexp.mid(key + 3));
    return expression.matches(str);
}

} // namespace gridora::tools
