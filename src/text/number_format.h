#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace gridora::text {

// The program's number format: "," is the decimal separator, there is no thousands separator.

// Reads [spaces] [+|-] digits [, digits] [E|e [+|-] digits] [spaces]; at least one digit before or after
// the comma. Anything else, and a value too large for a double, gives nothing.
std::optional<double> readNumber(QStringView text);

// Writes up to 15 significant digits without trailing zeros: "1234,5", "1200", "0,3". Values of 1E15 and
// above or below 0,00001 are written with an exponent ("1E15", "1,5E-6"). Infinite and NaN values, which
// must never reach a cell, give "".
QString writeNumber(double value);

// Rounds to the nearest integer, ties to the even integer (2.5 gives 2, 3.5 gives 4).
double roundHalfEven(double value);

// Rounds to a multiple of 10 to the power digit: -2 to hundredths, 0 to whole numbers, 1 to tens.
double roundToDigit(double value, int digit);

} // namespace gridora::text
