#pragma once

#include <QString>

namespace gridora::rules {

// Keeps only the characters that Params chooses: the classes "[LETTERS]", "[ENGLETTERS]",
// "[RUSLETTERS]", "[NUMBERS]" and every other character written in Params ("{br}" stands for CR).
// LF is always dropped, and every CR kept becomes CR LF.
QString PurgeString(const QString& Str, const QString& Params);

} // namespace gridora::rules
