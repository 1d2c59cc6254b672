/*
 * Finds where strings and bracketed groups end in JSON-like text. The group walk hands each string
 * to findJsonStringEnd and jumps to its closing quote, so brackets inside strings never change the
 * depth.
 */
#include "rules/json_scan.h"

#include "text/string_core.h"

namespace gridora::rules {

qsizetype findJsonStringEnd(QStringView Str, qsizetype quotePos, qsizetype limit) {
    const QChar quote = Str[quotePos];
    limit = qMin(limit, Str.size() - 1);
    qsizetype backslashes = 0;
    for (qsizetype i = quotePos + 1; i <= limit; ++i) {
        const QChar c = Str[i];
        if (c == quote && backslashes % 2 == 0)
            return i;
        // The run of backslashes directly before a quote decides: an odd run, as in \", escapes
        // it, an even one, as in \\", does not.
        backslashes = c == u'\\' ? backslashes + 1 : 0;
    }
    return -1;
}

qsizetype FindJSONElementGroupEndPos(qsizetype ElementGroupStartPos, QStringView Str) {
    const qsizetype last = Str.size() - 1;
    if (ElementGroupStartPos > last)
        return Str.size();
    qsizetype depth = 0;
    for (qsizetype i = qMax<qsizetype>(ElementGroupStartPos, 0); i <= last; ++i) {
        const QChar c = Str[i];
        if (isJsonQuote(c)) {
            const qsizetype end = findJsonStringEnd(Str, i, last);
            if (end < 0)
                return last;
            i = end;
        } else if (isJsonOpenBracket(c)) {
            ++depth;
        } else if (isJsonCloseBracket(c)) {
            // The kinds of bracket are not matched against each other: a "}" also closes a "[".
            if (depth == 0)
                return i;
            --depth;
        }
    }
    return last;
}

qsizetype nextNonBlankPos(QStringView Str, qsizetype pos) {
    for (qsizetype i = pos + 1; i < Str.size(); ++i)
        if (!text::isBlankChar(Str[i]))
            return i;
    return -1;
}

} // namespace gridora::rules
