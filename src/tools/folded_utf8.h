#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

#include <vector>

namespace gridora::tools {

// The units a search text may hold for the byte-level search: ASCII, Cyrillic а-я and ё.
bool isBasicFoldUnit(char16_t unit);
// True when every unit of an already lowered text is a basic unit.
bool isBasicFoldText(QStringView lowered);

// The basic unit that `unit` lowers to (QChar::toLower), or 0 when it lowers to anything else or to
// itself. Besides A-Z, А-Я and Ё this covers the few other BMP letters whose lower case is basic; they
// are found over the whole BMP on first use.
char16_t basicLowerOf(char16_t unit);

// Writes `utf8` with every character whose lower case is a basic unit replaced by that unit's UTF-8,
// every other byte copied as it is, and returns the number of bytes written. The output is never longer
// than the input, so `out` needs room for utf8.size() bytes. A lowered basic text folds to itself, and a
// folded text holds it exactly where the lowered decoded text holds it: UTF-8 never starts a character
// inside another, and characters left as they are never encode a basic unit.
qsizetype foldUtf8(QByteArrayView utf8, char* out);

// A byte map under which the UTF-8 of every character whose lower case is basic reads byte for byte like
// the UTF-8 of that lower case, when both have the same length (A-Z, А-Я, Ё). It merges more than that
// (D0 with D1, continuation bytes 0x20 apart), so a match through it is only a hint; but a text whose
// folded form holds a basic text holds that text through the map, without being folded first.
const unsigned char* looseFoldBytes();

// The characters whose lower case is basic but of another UTF-8 length (the Kelvin sign and 'k'): the
// byte map cannot stand for them.
struct ResizedFold {
    QByteArray utf8;
    char16_t lower;
};
const std::vector<ResizedFold>& resizedFolds();

} // namespace gridora::tools
