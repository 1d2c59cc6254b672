#pragma once

#include <QString>
#include <QStringList>

namespace gridora::product {

// The lines of a text split at CR LF, lone CR and lone LF; a text without breaks is one line.
QStringList SplitLinesAnyBreak(const QString& text);

} // namespace gridora::product
