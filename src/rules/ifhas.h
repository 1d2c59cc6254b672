#pragma once

#include <QString>

namespace gridora::rules {

// Resolves a rule line "{ifhas}condition{where}text{then}rule{else}rule" against the current text Str:
// the then rule when the tested text (Str, or the "{where}" text) contains the condition ignoring case,
// or is not empty for the condition "{anytext}"; otherwise the else rule. Missing rules are "".
QString IfHasProceed(const QString& Element, const QString& Str);

} // namespace gridora::rules
