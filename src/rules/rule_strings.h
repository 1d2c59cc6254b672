#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// Small string helpers of the rule engine.
// TODO: switch splitLines, allSpacesClear and isStrRegExpr to text::SplitLines, text::ALLSpacesClear and
// text::IsStrRegExpr once the string library provides them.
namespace gridora::rules::detail {

// Lines ending at CR LF, lone CR or lone LF; a break at the very end opens no further line; "" gives none.
QStringList splitLines(QStringView text);

// Every line trimmed of blanks, joined by CR LF, then the whole trimmed.
QString allSpacesClear(QStringView text);

// True when the first "re:" of the text is preceded by blank characters only.
bool isStrRegExpr(QStringView text);

// Upper case by UTF-16 unit.
QString upperCaseUnits(QStringView text);

// Compares by UTF-16 unit, optionally after lower-casing each unit.
bool equalUnits(QStringView a, QStringView b, bool ignoreCase);

// Every occurrence of `what`, matched exactly, replaced left to right; the text itself when none.
QString replaceAllExact(const QString& text, QStringView what, QStringView with);

} // namespace gridora::rules::detail
