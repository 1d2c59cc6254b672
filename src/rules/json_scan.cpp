#include "rules/json_scan.h"

#include "text/string_core.h"

namespace gridora::rules {

qsizetype FindJSONStringEnd(QStringView Str, qsizetype quotePos, qsizetype limit) {
    const QChar quote = Str[quotePos];
    limit = qMin(limit, Str.size() - 1);
    qsizetype backslashes = 0;
    for (qsizetype i = quotePos + 1; i <= limit; ++i) {
        const QChar c = Str[i];
        if (c == quote && backslashes % 2 == 0)
            return i;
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
        if (IsJSONQuote(c)) {
            const qsizetype end = FindJSONStringEnd(Str, i, last);
            if (end < 0)
                return last;
            i = end;
        } else if (IsJSONOpenBracket(c)) {
            ++depth;
        } else if (IsJSONCloseBracket(c)) {
            if (depth == 0)
                return i;
            --depth;
        }
    }
    return last;
}

qsizetype NextNonBlankPos(QStringView Str, qsizetype pos) {
    for (qsizetype i = pos + 1; i < Str.size(); ++i)
        if (!text::IsBlankChar(Str[i]))
            return i;
    return -1;
}

} // namespace gridora::rules
