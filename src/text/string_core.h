#pragma once

#include <QString>
#include <QStringView>

namespace gridora::text {

// Blank characters: space, CR, LF, tab and no-break space; every trim of the program uses this set.
bool IsBlankChar(QChar c);

// The text without leading and trailing blank characters.
QString ClearStringTails(const QString& str);

// The text with every CR and every LF removed.
QString RemoveAllLineBreaksFeeds(const QString& str);

// Lower case by UTF-16 unit, so positions in the copy are positions in the original.
QString LowerCaseUnits(QStringView str);

} // namespace gridora::text
