/*
 * Sorts single UTF-16 units into letter classes and builds case changing and transliteration on
 * top of them. The tests on whole texts look at the first unit only and hand it to the unit tests.
 * The case functions widen the program's letter set with Unicode's own, whereas the class tests
 * keep to the fixed set. Each conversion is a single pass from left to right that changes one unit
 * at a time and shares no state between calls.
 */
#include "text/letter_classes.h"

#include "text/string_core.h"

namespace gridora::text {

namespace {

constexpr char16_t kExtraLetters[] = {
    // Cyrillic
    0x0401, 0x0451, 0x0456, 0x0457, 0x0454, 0x0406, 0x0407, 0x0404,
    // Latin lower case with diacritics
    0x0101, 0x012B, 0x016B, 0x1E5B, 0x1E5D, 0x1E37, 0x1E45, 0x00F1, 0x1E49, 0x1E6D, 0x1E47, 0x1E0D, 0x015B,
    0x00E7, 0x1E63, 0x1E25, 0x1E41, 0x1E43,
    // Latin upper case with diacritics
    0x0100, 0x012A, 0x016A, 0x1E5A, 0x1E5C, 0x1E3A, 0x1E44, 0x00D1, 0x1E6C, 0x1E0C, 0x1E46, 0x015A, 0x00C7,
    0x1E62, 0x1E24, 0x1E40};

} // namespace

bool isEngLetterChar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

bool isRusLetterChar(QChar c) {
    const char16_t u = c.unicode();
    // Ё and ё lie outside the contiguous block of А-я, so the range test alone would miss them.
    return (u >= 0x0410 && u <= 0x044F) || u == 0x0401 || u == 0x0451;
}

bool isLetterChar(QChar c) {
    if (isEngLetterChar(c) || isRusLetterChar(c))
        return true;
    const char16_t u = c.unicode();
    // 0x00C7 is the smallest value in kExtraLetters, so everything below it skips the scan. A
    // smaller value added to the table would never be found unless this bound is lowered too.
    if (u < 0x00C7)
        return false;
    for (char16_t extra : kExtraLetters)
        if (u == extra)
            return true;
    return false;
}

bool isletter(QStringView str) {
    return !str.isEmpty() && isLetterChar(str[0]);
}
bool IsEngLetter(QStringView str) {
    return !str.isEmpty() && isEngLetterChar(str[0]);
}
bool IsRusLetter(QStringView str) {
    return !str.isEmpty() && isRusLetterChar(str[0]);
}

namespace {

// The case fixers also treat the other letters of Unicode as letters, so that "élan" or "Straße" are
// not split inside a word ("éLan", "StraßE").
bool isCasedLetter(QChar c) {
    return isLetterChar(c) || c.isLetter();
}

} // namespace

QString FIXRegister2(QStringView Str, bool AvoidMACROS, bool AvoidHTMLTags) {
    QString out;
    out.reserve(Str.size());
    const qsizetype n = Str.size();
    // Stays set across spaces, quotes and digits until a letter uses it up. "hello. WORLD 2.5 X"
    // becomes "Hello. World 2.5 x": the point before "5" starts no sentence.
    bool upperNext = true;
    // Where the closing character of the next protected piece lies; found once per opening character
    // kind and reused, so a text full of "[" stays linear.
    qsizetype nextClose[2] = {-2, -2};
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = Str[i];
        const QChar next = i + 1 < n ? Str[i + 1] : QChar();
        const int kind = (AvoidMACROS && c == QLatin1Char('['))     ? 0
                         : (AvoidHTMLTags && c == QLatin1Char('<')) ? 1
                                                                    : -1;
        if (kind >= 0 && isEngLetterChar(next)) {
            const QChar closer = kind == 0 ? QLatin1Char(']') : QLatin1Char('>');
            // -2 means not searched yet and, being below i, triggers the first search; -1 means no
            // closer is left, so later openers of this kind are not searched again. A stored
            // position beyond i is still the nearest closer.
            if (nextClose[kind] != -1 && nextClose[kind] <= i)
                nextClose[kind] = Str.indexOf(closer, i + 1);
            if (nextClose[kind] > i) {
                // The piece is copied with its closer, and the loop's own step moves past it.
                // upperNext is left alone, so with AvoidHTMLTags "<b>hello" gives "<b>Hello".
                out.append(Str.mid(i, nextClose[kind] - i + 1));
                i = nextClose[kind];
                continue;
            }
        }
        if (c == QLatin1Char('\r') || c == QLatin1Char('!') || c == QLatin1Char('?') ||
            (c == QLatin1Char('.') && !isDigitChar(next)))
            upperNext = true;
        if (upperNext && isCasedLetter(c)) {
            out.append(c.toUpper());
            upperNext = false;
        } else {
            out.append(c.toLower());
        }
    }
    return out;
}

QString FIXRegister2UpFirst(QStringView Str) {
    QString out = ClearStringTails(Str).toString();
    if (!out.isEmpty())
        out[0] = out[0].toUpper();
    return out;
}

QString FIXRegister2UpAll(QStringView Str) {
    QString out = Str.toString();
    bool inWord = false;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out[i];
        // Digits count as part of a word, so "2nd" keeps its small "n", while "foo-bar" becomes
        // "Foo-Bar". Letters after the first keep the case they had.
        const bool wordChar = isCasedLetter(c) || isDigitChar(c);
        if (wordChar && !inWord)
            out[i] = c.toUpper();
        inWord = wordChar;
    }
    return out;
}

namespace {

// Latin for а..я (U+0430..U+044F), lower case.
constexpr const char* kTranslitLower[32] = {"a", "b",  "v",  "g",    "d", "e", "zh", "z",  "i",  "j", "k",
                                            "l", "m",  "n",  "o",    "p", "r", "s",  "t",  "u",  "f", "h",
                                            "c", "ch", "sh", "shch", "",  "y", "",   "eh", "yu", "ya"};

// Expects a lower-case letter. "" and null mean different things to rustotranslit: "" (ъ, ь) drops
// the letter, null keeps the original character.
const char* translitLower(char16_t lower) {
    if (lower >= 0x0430 && lower <= 0x044F)
        return kTranslitLower[lower - 0x0430];
    switch (lower) {
    case 0x0451:
        return "yo"; // ё
    case 0x0491:
        return "g"; // ґ
    case 0x0454:
        return "e"; // є
    case 0x0456:
        return "i"; // і
    case 0x0457:
        return "i"; // ї
    default:
        return nullptr;
    }
}

} // namespace

QString rustotranslit(QStringView Str) {
    QString out;
    out.reserve(Str.size() + Str.size() / 4);
    for (QChar c : Str) {
        const char16_t u = c.unicode();
        if (u < 0x0400 || u > 0x0491) {
            out.append(c);
            continue;
        }
        const QChar lower = c.toLower();
        const char* latin = translitLower(lower.unicode());
        if (!latin) {
            out.append(c);
            continue;
        }
        // Every Latin letter of an upper-case original is raised, not just the first: "Юля" gives
        // "YUlya".
        const bool upper = lower != c;
        for (const char* p = latin; *p; ++p)
            out.append(upper ? QChar(QLatin1Char(*p)).toUpper() : QChar(QLatin1Char(*p)));
    }
    return out;
}

} // namespace gridora::text
