/*
 * Two stateless text helpers used when cell text is rewritten.
 */
#include "tools/table_tool_rows.h"

#include <algorithm>

namespace gridora::tools {

QString withLineBreaks(QString text) {
    return text.replace(QStringLiteral("{br}"), QStringLiteral("\r\n"));
}

QString cutAtCodePoint(const QString& text, int length) {
    if (length < 0)
        length = 0;
    if (text.size() <= length)
        return text;
    // With `length` 1, a text that starts with an emoji gives an empty string, not a lone high
    // surrogate.
    if (length > 0 && text.at(length - 1).isHighSurrogate() && text.at(length).isLowSurrogate())
        --length;
    return text.left(length);
}

} // namespace gridora::tools
