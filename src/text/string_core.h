#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// The shared string functions. Texts are UTF-16; positions are 0-based indexes into them. None of these
// functions fails or keeps state; a failed conversion gives a fixed fallback.

namespace gridora::text {

// Blank characters: space, CR, LF, tab and no-break space; every trim of the program uses this set.
bool isBlankChar(QChar c);
inline bool isDigitChar(QChar c) {
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// Str with the first (or every) occurrence of ReplaceWhat replaced by ReplaceWith, in one left-to-right
// pass: inserted text is never searched again. With DOIgnoreCase the comparison is made on per-unit
// lower-cased copies, and unmatched text keeps its case. An empty ReplaceWhat changes nothing.
QString FastReplace(const QString& Str, QStringView ReplaceWhat, QStringView ReplaceWith,
                    bool DOReplaceAll = true, bool DOIgnoreCase = false);

// The text without leading and trailing blank characters.
QString ClearStringTails(const QString& str);
QStringView ClearStringTails(QStringView str);

// True for a one-character text that is a blank character.
bool IsItSpacer(QStringView Character);

// Ordinal comparison "0" <= Str <= "9": the digit test for one-character texts.
bool IsNumber(QStringView Str);

// The integer formed by all digits of Str in order, or -1 without digits or when it exceeds 32 bits.
int GETINTEGERFromString(QStringView Str);

// The text with every CR and every LF removed.
QString RemoveAllLineBreaksFeeds(const QString& str);

// Every line trimmed, joined with CR LF, then the whole trimmed.
QString ALLSpacesClear(QStringView Str);

// True when Str reads as one decimal number ("," or "." as the point, blanks and leading minus signs
// allowed).
bool IsItRealNumber(QStringView Str);

// The number pulled out of Str (digits, the first point after a digit, a leading minus); 0 when none.
double MakeRealNumber(QStringView Str);

// str without one final CR LF.
QString deletelastnullstring(const QString& str);

// Returns the text after the first Separator and puts the text before it into PartVALUE; without the
// separator PartVALUE gets the whole text and the result is empty. An empty separator is never found.
QString GETAndCutPartOfTheString_NEW(const QString& Str, QStringView Separator, QString& PartVALUE);

// True when the tag text Tag begins with the tag name VALUE as a whole word (letter case ignored; "/" and
// "\" ignored unless ConsiderSlash).
bool CheckTag_NEW_V3(QStringView Tag, QStringView VALUE, bool ConsiderSlash);

// True when the first "re:" of Str is preceded by blank characters only.
bool IsStrRegExpr(QStringView Str);

// First + Separator + trimmed Second, without a dangling separator.
QString StrPlusStr(const QString& First, QStringView Separator, QStringView Second);

// The first non-blank character after index P1 (0-based) and its index in NextSymbolPos; "" and -1 when
// there is none.
QString GETNextNonSpacerSymbol(qsizetype P1, QStringView Str, qsizetype& NextSymbolPos);

// Every run of CharToDelete shortened to one character; a CharToDelete that is not one character changes
// nothing.
QString DeleteDoubledChars(const QString& Str, QStringView CharToDelete);

inline QString BooleanToString(bool BV) {
    return BV ? QStringLiteral("1") : QStringLiteral("0");
}
inline bool StringToBoolean(QStringView SV) {
    return SV == u"1";
}

// Lower case by UTF-16 unit, so positions in the copy are positions in the original.
// QChar::toLower of one UTF-16 unit, with ASCII and the basic Cyrillic letters answered inline: the hot
// path of every case-insensitive comparison.
inline char16_t lowerUnit(char16_t c) {
    if (c < 0x80)
        return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
    if (c >= 0x410 && c <= 0x42F)
        return char16_t(c + 0x20);
    if (c >= 0x430 && c <= 0x45F)
        return c;
    // Latin-1 punctuation and signs, and the general punctuation block (dashes, quotes, spaces), have no
    // other case: common in product texts, so they skip the table lookup.
    if ((c >= 0x80 && c <= 0xBF) || (c >= 0x2000 && c <= 0x206F))
        return c;
    return char16_t(QChar::toLower(c));
}

inline QChar lowerUnit(QChar c) {
    return QChar(lowerUnit(c.unicode()));
}

QString lowerCaseUnits(QStringView str);
// Upper case by UTF-16 unit.
QString upperCaseUnits(QStringView str);

// The lines of a text: a line ends at CR LF, a lone CR or a lone LF; a break at the very end does not
// start another line, so "" and "a\r\n" give no and one line.
QStringList splitLines(QStringView str);
// Every line followed by CR LF.
QString joinLinesCrLf(const QStringList& lines);
// Every lone CR and lone LF as CR LF; CR LF stays.
QString lineBreaksToCrLf(QStringView str);

} // namespace gridora::text
