/*
 * Converts text to and from percent codes by fixed character tables. The encoders differ in the
 * bytes they write: URLEncodeToParsing gives UTF-8 and QueryEncode gives Windows-1251, while
 * URLEncodeWidePlus hands over to urlParameterEncode. The decoder reads UTF-8 codes and has a
 * smaller table than URLEncodeToParsing, so an encoded text does not always come back whole.
 */
#include "text/url_codecs.h"

#include "text/percent_codes.h"
#include "text/url_facilities.h"

#include <QByteArray>

namespace gridora::text {

namespace {

// One UTF-16 unit is enough because inParsingSet accepts no surrogates. U+0416 has the UTF-8 bytes
// D0 96 and is written as "%D0%96".
void appendPercentUtf8(QString& out, QChar c) {
    const QByteArray bytes = QString(c).toUtf8();
    for (char b : bytes)
        appendPercentByte(out, static_cast<unsigned char>(b));
}

// U+0401 and U+0451 (Ё and ё) lie outside the contiguous range of the other letters and need their
// own tests.
bool isRussianLetter(char16_t u) {
    return (u >= 0x0410 && u <= 0x044F) || u == 0x0401 || u == 0x0451;
}

bool inParsingSet(char16_t u) {
    if (isRussianLetter(u) || u == 0x0406 || u == 0x0456)
        return true;
    // U+03A2 is an unassigned code point inside the range of Greek capitals.
    if (u >= 0x0391 && u <= 0x03A9)
        return u != 0x03A2;
    if (u >= 0x03B1 && u <= 0x03C9)
        return true;
    switch (u) {
    case 0x00C4:
    case 0x00E4:
    case 0x00D6:
    case 0x00F6:
    case 0x00DC:
    case 0x00FC: // Ä ä Ö ö Ü ü
    case 0x00C0:
    case 0x00E0:
    case 0x00C2:
    case 0x00E2:
    case 0x00C8:
    case 0x00E8: // À à Â â È è
    case 0x00C9:
    case 0x00E9:
    case 0x00CA:
    case 0x00EA:
    case 0x00CB:
    case 0x00EB: // É é Ê ê Ë ë
    case 0x00CE:
    case 0x00EE:
    case 0x00CF:
    case 0x00EF:
    case 0x00D4:
    case 0x00F4: // Î î Ï ï Ô ô
    case 0x00D9:
    case 0x00F9:
    case 0x00DB:
    case 0x00FB:
    case 0x0178:
    case 0x00FF: // Ù ù Û û Ÿ ÿ
    case 0x00C6:
    case 0x00E6:
    case 0x0152:
    case 0x0153:
    case 0x00C7:
    case 0x00E7: // Æ æ Œ œ Ç ç
    case 0x03D1:
    case 0x03D2:
    case 0x03D6: // ϑ ϒ ϖ
    case 0x2013:
    case 0x00AB:
    case 0x00BB:
    case 0x20AC:
    case 0x2116:
    case 0x2039: // – « » € № ‹
    case 0x2014:
    case 0x00D7:
    case 0x2026: // — × …
        return true;
    default:
        return false;
    }
}

// The Windows-1251 byte of a letter of QueryEncode's table, or 0.
unsigned char queryCodePageByte(char16_t u) {
    // These letters stand in the same order in Unicode and in Windows-1251, so an offset is
    // enough: U+0416 gives 0xC0 + 6 = 0xC6. The letters in the switch are outside that run.
    if (u >= 0x0410 && u <= 0x044F)
        return static_cast<unsigned char>(0xC0 + (u - 0x0410));
    switch (u) {
    case 0x0401:
        return 0xA8; // Ё
    case 0x0451:
        return 0xB8; // ё
    case 0x0406:
        return 0xB2; // І
    case 0x0456:
        return 0xB3; // і
    case 0x0407:
        return 0xAF; // Ї
    case 0x0457:
        return 0xBF; // ї
    case 0x0404:
        return 0xAA; // Є
    case 0x0454:
        return 0xBA; // є
    default:
        return 0;
    }
}

bool isQueryPunctuation(char16_t u) {
    switch (u) {
    case u'(':
    case u')':
    case u'+':
    case u'&':
    case u'/':
    case u'\\':
    case u'[':
    case u']':
    case u'=':
    case u'?':
    case u'#':
    case u'"':
    case u'\'':
    case u'%':
    case u'$':
        return true;
    default:
        return false;
    }
}

// The letter of a two-byte UTF-8 code in the decoding table, or 0.
char16_t decodableTwoByteLetter(int b0, int b1) {
    // Only a 110xxxxx lead with a 10xxxxxx continuation goes on. For D0 96 the result is (0x10 <<
    // 6) | 0x16 = U+0416. An overlong pair gives a value below 0x80, which the table does not
    // hold.
    if ((b0 & 0xE0) != 0xC0 || (b1 & 0xC0) != 0x80)
        return 0;
    const char16_t u = char16_t(((b0 & 0x1F) << 6) | (b1 & 0x3F));
    const bool inTable = isRussianLetter(u) || u == 0x0456 || u == 0x0406 || u == 0x00C4 || u == 0x00E4 ||
                         u == 0x00D6 || u == 0x00F6 || u == 0x00DC || u == 0x00FC;
    return inTable ? u : 0;
}

// Appends the character of a one-byte code of the decoding table; false when the code is not in it.
bool appendAsciiCode(QString& out, int b) {
    if (b == 0x0D) {
        out.append(QLatin1Char('\r'));
        return true;
    }
    // A tab comes back as two spaces, so the decoded text does not hold the original character.
    if (b == 0x09) {
        out.append(u"  ");
        return true;
    }
    // The ranges leave out digits and Latin letters, so "%41" is not decoded. A "%0A" without
    // "%0D" before it is not in the table either.
    if ((b >= 0x20 && b <= 0x2F) || (b >= 0x3A && b <= 0x40) || (b >= 0x5B && b <= 0x60) ||
        (b >= 0x7B && b <= 0x7E)) {
        out.append(QLatin1Char(static_cast<char>(b)));
        return true;
    }
    return false;
}

} // namespace

QString URLEncodeToParsing(QStringView str, bool CutGrilledPart) {
    if (CutGrilledPart) {
        const qsizetype hash = str.indexOf(QLatin1Char('#'));
        if (hash >= 0)
            str = str.left(hash);
    }
    QString out;
    out.reserve(str.size() + str.size() / 2);
    for (QChar c : str) {
        if (c == QLatin1Char(' '))
            out.append(u"%20");
        else if (inParsingSet(c.unicode()))
            appendPercentUtf8(out, c);
        else
            out.append(c);
    }
    return out;
}

// Percent codes already in the text are not recognised: "%" is itself encoded, so "%20" becomes
// "%2520" and a second call changes the text again. A character outside both tables, such as "é",
// passes as it is.
QString QueryEncode(QStringView Str, bool SpaceAsPlus) {
    QString out;
    out.reserve(Str.size() * 2);
    for (QChar c : Str) {
        const char16_t u = c.unicode();
        if (const unsigned char b = queryCodePageByte(u))
            appendPercentByte(out, b);
        else if (u == u' ')
            out.append(SpaceAsPlus ? u"+" : u"%20");
        else if (isQueryPunctuation(u))
            appendPercentByte(out, static_cast<unsigned char>(u));
        else
            out.append(c);
    }
    return out;
}

QString URLEncodeWidePlus(QStringView Str) {
    return urlParameterEncode(Str, true);
}

QString URLDecodeToPARSING(QStringView Str) {
    QString out;
    out.reserve(Str.size());
    const qsizetype n = Str.size();
    for (qsizetype i = 0; i < n;) {
        const int b0 = percentByteAt(Str, i);
        if (b0 < 0) {
            out.append(Str[i]);
            ++i;
            continue;
        }
        // A negative value means that no code stands at that position. The third code is looked up
        // only after a second one, so a multi-byte match needs adjacent codes.
        const int b1 = percentByteAt(Str, i + 3);
        const int b2 = b1 < 0 ? -1 : percentByteAt(Str, i + 6);
        // E2 84 96 is "№" and E2 80 94 is "—"; the last byte alone then tells them apart. Each
        // code takes three characters, hence the step of 9.
        if (b2 >= 0 && b0 == 0xE2 && ((b1 == 0x84 && b2 == 0x96) || (b1 == 0x80 && b2 == 0x94))) {
            out.append(QChar(b2 == 0x96 ? char16_t(0x2116) : char16_t(0x2014)));
            i += 9;
            continue;
        }
        if (b1 >= 0) {
            // The pair has to be taken before the one-byte table, which knows CR but not LF;
            // otherwise "%0D%0A" would give a CR followed by the text "%0A".
            if (b0 == 0x0D && b1 == 0x0A) {
                out.append(u"\r\n");
                i += 6;
                continue;
            }
            if (const char16_t letter = decodableTwoByteLetter(b0, b1)) {
                out.append(QChar(letter));
                i += 6;
                continue;
            }
        }
        if (appendAsciiCode(out, b0)) {
            i += 3;
            continue;
        }
        // Only the "%" of an unknown code is copied, and its digits follow as plain text on the
        // next turns. The position never goes back into the output, so "%2541" gives "%41" and not
        // "A".
        out.append(Str[i]);
        ++i;
    }
    return out;
}

} // namespace gridora::text
