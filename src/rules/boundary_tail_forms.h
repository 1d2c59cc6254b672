#pragma once

#include <QString>

// Find parts made of a plain prefix and a final operator: the gap is the text after the last occurrence of
// the prefix. The prefix comes as it is compared: lower-cased by unit when ignorecase is set.
namespace gridora::rules {

// The text from the prefix to the end replaced by replace, "{skip}" in it standing for the gap.
QString replaceAfterLastPrefix(const QString& str, const QString& comparedPrefix, const QString& replace,
                               bool ignorecase, QString& skipValueOut);

// replace with "{get}" standing for the gap; "" when the prefix is missing or replace holds no "{get}".
QString extractAfterLastPrefix(const QString& str, const QString& comparedPrefix, const QString& replace,
                               bool ignorecase, QString& getValueOut);

} // namespace gridora::rules
