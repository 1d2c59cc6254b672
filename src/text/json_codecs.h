#pragma once

#include <QString>
#include <QStringView>

namespace gridora::text {

// A table pass over fixed escapes (lower-case "\u" escapes of Cyrillic letters and printable ASCII,
// "\/", "\\n", "\r\n", "\\\"", "[leftbracket]", "[rightbracket]", "[ampersand]"), then JSONDecodeX.
QString JSONDecodeFUNction(QStringView Str);

// Decodes every "\u" escape of up to four hexadecimal digits of either case. A "\u" followed by something
// else loses its backslash and is copied as text.
QString JSONDecodeX(QStringView Str);

// Escapes quotes, apostrophes, line breaks, slashes and backslashes, and unless MakeEscapeOnly the
// Russian and Ukrainian letters а-я, А-Я, ё, Ё, і, І.
QString JSONEncodeFUNction(QStringView Str, bool MakeEscapeOnly);

// Every code unit as "\u" and four upper-case hexadecimal digits.
QString JSONEncode2FUNction(QStringView Str);

} // namespace gridora::text
