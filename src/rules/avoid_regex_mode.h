#pragma once

#include <QString>

namespace gridora::rules {

// Applies the pairs of an "[AVOID_RE]" block in one scan, ignoring case: at each position the first
// pair in block order whose find text starts there is replaced and the scan jumps past it, so inserted
// text is never replaced again.
QString AvoidRe_ModeReplace(const QString& Str, const QString& ReplaceRules);

} // namespace gridora::rules
