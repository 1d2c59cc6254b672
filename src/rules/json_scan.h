#pragma once

#include <QStringView>

// Tolerant scanning of JSON-like text: strings in double or single quotes, objects and arrays found by their
// brackets. Nothing is parsed into values; unbalanced text ends a walk at the last character.
// Positions are 0-based; -1 means "not found".
namespace gridora::rules {

// The closing quote of the string that opens at quotePos, searched up to and including limit: the next
// quote of the same kind that is not escaped by a backslash (an escaped backslash does not escape it);
// -1 when none.
qsizetype findJsonStringEnd(QStringView Str, qsizetype quotePos, qsizetype limit);

// The walk of one group from ElementGroupStartPos (just after its opening bracket): strings and nested
// groups are skipped whole, and the first "}" or "]" of this level is the group's closing bracket. Returns
// its position, or the last position of the text when the group is not closed (the length of the text when
// the walk starts past its end).
qsizetype FindJSONElementGroupEndPos(qsizetype ElementGroupStartPos, QStringView Str);

// The position of the first non-blank character after pos, or -1.
qsizetype nextNonBlankPos(QStringView Str, qsizetype pos);

inline bool isJsonQuote(QChar c) {
    return c == u'"' || c == u'\'';
}
inline bool isJsonOpenBracket(QChar c) {
    return c == u'{' || c == u'[';
}
inline bool isJsonCloseBracket(QChar c) {
    return c == u'}' || c == u']';
}

} // namespace gridora::rules
