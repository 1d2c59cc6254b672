#pragma once

#include <QString>
#include <QStringView>

// Skip-value lists: the values that the "{skip}" gaps of a boundary rule captured, in capture order, joined
// by a separator. A text without the separator is a list of one value; "" is the empty list.
namespace gridora::rules {

inline constexpr QStringView kSkipValueSeparator = u"[PSVALUESEP]";

// Value VALUEINDEX of the list (from 1; 0 is the last one); "" for a negative index, an index past the end
// or an empty list.
QString GETPrevSkipVALUEFromDATAStr(const QString& Str, int VALUEINDEX);

// Str with every "{skip(N)}" replaced by value N of the list; an N that is no integer gives "".
QString ApplySkipIndexedVALUEToFoEParam(const QString& PrevSkipVALUE, const QString& Str);

// The same for "{prevskip(N)}".
QString ApplyPrevSkipIndexedVALUEToFoEParam(const QString& PrevSkipVALUE, const QString& Str);

// Index of the last occurrence of What in Str (case-sensitive), -1 when there is none or What is empty.
qsizetype GETPosFromEnd(QStringView What, QStringView Str);

} // namespace gridora::rules
