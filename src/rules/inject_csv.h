#pragma once

#include <QString>

namespace gridora::rules {

// CSV text into the grid's clipboard format. The quote is FIRSTParam without "{INJECT_CSV}", trimmed,
// the delimiter SecondParam, trimmed. Outside quoted fields spaces are deleted, CR LF becomes "[CSVLB]"
// and the delimiter "[CSVCS]"; quoted fields lose their quotes, a doubled quote inside becomes one, and
// their text is kept as it is. A field without its closing quote ends the conversion. An empty quote
// or delimiter is never found.
QString InjectCSVDataToPROcessingSource(const QString& Str, const QString& FIRSTParam,
                                        const QString& SecondParam);

} // namespace gridora::rules
