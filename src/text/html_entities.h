#pragma once

#include <QString>

namespace gridora::text {

// Decodes the named references of a fixed table and the numeric references "&#" number ";" (decimal, or
// hexadecimal after "x", "X", "$" or "0x"; at most five characters between "&#" and ";") in one pass;
// decoded text is never scanned again. Numbers above 65535 give a surrogate pair; zero, negative numbers,
// unknown names and malformed references stay as written.
QString HTMLDecode3(const QString& Str);

} // namespace gridora::text
