#pragma once

#include <QString>

namespace gridora::rules {

// Whether the expression (with or without its "re:" prefix) matches anywhere in Str; false on any error.
bool CheckEntryOnlyWithRegExpr(const QString& Str, const QString& RegExpr);

// Whether regexp is a "re:" key whose expression matches anywhere in str; false for any other key and
// on any error.
bool checkentrywithregexp(const QString& str, const QString& regexp);

} // namespace gridora::rules
