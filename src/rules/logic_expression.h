#pragma once

#include <QString>
#include <QStringView>

namespace gridora::rules {

// Evaluates an expression of numbers ("," decimal separator), "+ - * /", comparisons, "and", "or",
// "[TEXT]literal[/TEXT]" comparisons and parentheses. Numbers come back written with ",", comparisons
// as "{TRUE}" or "{FALSE}"; a "[TEXT]" without "[/TEXT]" makes the result "".
QString DOLogic(const QString& Str);

// The same without parentheses.
QString DOLogic_Inner(const QString& Str);

// Whole number with an optional sign and nothing else; false for anything else or beyond 32 bits.
bool readWholeNumber(QStringView str, int& value);

} // namespace gridora::rules
