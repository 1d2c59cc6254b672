#pragma once

#include <QString>
#include <QStringView>

namespace gridora::rules {

// Separator of the values in a skip-value list.
inline constexpr QStringView kSkipValueSeparator = u"[PSVALUESEP]";

// Value VALUEINDEX (from 1; 0 is the last) of a skip-value list, or "" when there is none.
QString GETPrevSkipVALUEFromDATAStr(const QString& Str, int VALUEINDEX);

// Str with every "{prevskip(N)}" replaced by value N of the list (bad or missing N gives "").
QString ApplyPrevSkipIndexedVALUEToFoEParam(const QString& PrevSkipVALUE, const QString& Str);

// The text between the first Beginning and the first Ending after it; "" when either is missing or empty.
QString GETBoundariedPartOfTheString(const QString& Str, const QString& Beginning, const QString& Ending);

// Str without that block, markers included; Str unchanged when there is none.
QString CutBoundariedPartOfTheString(const QString& Str, const QString& Beginning, const QString& Ending);

} // namespace gridora::rules
