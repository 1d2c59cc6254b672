#pragma once

#include "text/letter_classes.h"
#include "text/string_core.h"

#include <QChar>

namespace gridora::product {

// A character of a title word: a letter of the program's letter set or a digit 0-9.
inline bool isTitleWordChar(QChar c) {
    return text::isDigitChar(c) || text::isLetterChar(c);
}

// "ё" as "е"; every other unit unchanged.
inline QChar foldYo(QChar c) {
    return c.unicode() == 0x0451 ? QChar(0x0435) : c;
}

} // namespace gridora::product
