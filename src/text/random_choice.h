#pragma once

#include "text/random_source.h"

#include <QString>
#include <QStringView>

namespace gridora::text {

// Resolves spin syntax: every "{a|b|c}" group becomes one of its alternatives, chosen uniformly; nested
// groups are resolved from the inside out. A group without "|" stays as written.
QString elevaterandomwords(const QString& str, RandomSource& random = systemRandom());

// The values of str separated by delimiterish, trimmed, without empty values and without values equal
// (ignoring letter case) to an earlier one, joined by delimiterresult. "{br}" in either delimiter stands
// for a line break. An empty delimiterish takes the whole text as one value.
QString deletedublicatewordsintext(const QString& str, QStringView delimiterish, QStringView delimiterresult);

} // namespace gridora::text
