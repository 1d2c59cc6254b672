#pragma once

#include <QString>
#include <QStringView>

// "{AUTO}" rules: start text "{AUTO}" tag name "|" replacement. A group runs from the start text to the
// closing tag that balances it; "{AUTO}" in the replacement is the group's text, "{GETMETHOD}" extracts the
// groups (one per line) instead of replacing them, "{ALL}" handles every group rather than the first.
namespace gridora::rules {

// The text with the group(s) replaced, or in extract mode the extracted replacements joined by CR LF.
QString PROCeedHTMLTagsGroup(const QString& Str, const QString& FIRSTParam, const QString& SecondParam);

// The first position at or after StartPos (0-based) where SEntry stands; -1 when none or SEntry is empty.
qsizetype GETNextPos(QStringView SEntry, QStringView Str, qsizetype StartPos);

} // namespace gridora::rules
