#pragma once

#include <QString>
#include <QStringView>

namespace gridora::text {

// A price as written in a cell, optionally after operations and with a rounding tag:
// "[R0]*1.2|+100>1 500 руб." Operations ("*", "/", "+", "-" and a number, separated by "|" or line
// breaks) apply left to right; the tags, [R0], [R1], [R2] round to tenths, whole numbers, tens or
// hundreds (hundredths without a tag), ties to even. Returns the price in the program's number format, or
// "" when the text holds no price. A step that cannot be computed (division by zero, overflow) is skipped.
QString strtoprice(QStringView str);

} // namespace gridora::text
