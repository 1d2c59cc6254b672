#pragma once

#include <QString>
#include <QStringView>

namespace gridora::text {

// The program's letters: A-Z, a-z, А-Я, а-я, Ё, ё, the Ukrainian і ї є І Ї Є and a fixed set of
// transliteration letters with diacritics. "_" is never a letter.
bool isLetterChar(QChar c);
// A-Z and a-z.
bool isEngLetterChar(QChar c);
// А-Я, а-я, Ё and ё.
bool isRusLetterChar(QChar c);

// The same tests on the first character of a text; "" gives false.
bool isletter(QStringView str);
bool IsEngLetter(QStringView str);
bool IsRusLetter(QStringView str);

// Sentence case: the first letter of the text and of every sentence (after CR, "!", "?", or "." not
// followed by a digit) upper-cased, every other character lower-cased. AvoidMACROS keeps "[x...]" pieces
// and AvoidHTMLTags keeps "<x...>" pieces as they are.
QString FIXRegister2(QStringView Str, bool AvoidMACROS = false, bool AvoidHTMLTags = false);

// The trimmed text with its first character upper-cased.
QString FIXRegister2UpFirst(QStringView Str);

// The first character of every word (a run of letters and digits) upper-cased.
QString FIXRegister2UpAll(QStringView Str);

// Latin transliteration of Russian and Ukrainian letters; hard and soft signs are dropped.
QString rustotranslit(QStringView Str);

} // namespace gridora::text
