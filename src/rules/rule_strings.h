#pragma once

#include <QStringView>

namespace gridora::rules::detail {

// Compares by UTF-16 unit, optionally after lower-casing each unit.
bool equalUnits(QStringView a, QStringView b, bool ignoreCase);

} // namespace gridora::rules::detail
