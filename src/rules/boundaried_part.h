#pragma once

#include <QString>

// A block of a text between two marker texts, as the rule lines write "{start}...{/start}". The markers are
// compared case-sensitively; an empty marker is never found.
namespace gridora::rules {

// The text between the first Beginning and the first Ending after it, markers excluded; "" when either is
// missing or empty.
QString GETBoundariedPartOfTheString(const QString& Str, const QString& Beginning, const QString& Ending);

// Str without that block, markers included; Str unchanged when there is none.
QString CutBoundariedPartOfTheString(const QString& Str, const QString& Beginning, const QString& Ending);

} // namespace gridora::rules
