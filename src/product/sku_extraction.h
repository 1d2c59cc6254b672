#pragma once

#include <QString>
#include <QStringView>

namespace gridora::product {

// A character an SKU can consist of: a letter, a digit 0-9, ".", "-", "_" or "/".
bool IsSKUAllowedChar(QChar c);

// The most SKU-like token of a title (capital Latin letters, digits and ". - _ /"), for title comparison.
// SKUTrustLevel: 2 letters only, 1 digits only, 3 letters and digits; "" with 0 when none qualifies.
QString ExtractSKUFromTitle(QStringView Title1, int& SKUTrustLevel);

// The variant for SKU extraction into a column: also Cyrillic capitals, numbers of 3 or more characters
// score 3, a final "." is dropped, and tokens shorter than MinSKULength are not taken.
QString ExtractSKUFromTitle2(QStringView Title1, int& SKUTrustLevel, int MinSKULength);

// Lower-cased and reduced to a-z, а-я and 0-9, so that "XYZ-1234" and "xyz1234" compare equal.
QString PerformSKUForCompare(QStringView Str);

} // namespace gridora::product
