#pragma once

#include <QChar>

// Character classes of the product tools.
// TODO: switch IsLetterChar to gridora::text::isletter once the string library provides it.
namespace gridora::product {

// The program's letter set: A-Z, a-z, А-Я, а-я, ё and a fixed set of Cyrillic and Latin extras;
// "Ё" and "_" are not letters.
bool IsLetterChar(QChar c);

// Letters of title words. "Ё" belongs to words too, so an upper-case title splits like its lower-case form.
inline bool IsTitleLetter(QChar c) {
    return c.unicode() == 0x0401 || IsLetterChar(c);
}

inline bool IsDigitChar(QChar c) {
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

inline bool IsTitleWordChar(QChar c) {
    return IsDigitChar(c) || IsTitleLetter(c);
}

// "ё" as "е"; every other unit unchanged.
inline QChar FoldYo(QChar c) {
    return c.unicode() == 0x0451 ? QChar(0x0435) : c;
}

} // namespace gridora::product
