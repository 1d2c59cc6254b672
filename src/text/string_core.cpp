/*
 * Trims, searches, replaces, splits and rejoins UTF-16 text, and pulls numbers out of it, one unit
 * at a time. Blank tests and trimming rest on isBlankChar, so a change to its set reaches the
 * number check, the "re:" test and the line clean-up as well. Caseless work compares copies made
 * by lowerCaseUnits, which are as long as their source, so an index found in a copy can be used on
 * the original. Several functions return their argument itself when nothing changes, which shares
 * its buffer instead of building an equal text.
 */
#include "text/string_core.h"

#include "text/letter_classes.h"
#include "text/number_format.h"

#include <limits>

namespace gridora::text {

bool isBlankChar(QChar c) {
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\r' || u == u'\n' || u == u'\t' || u == 0x00A0;
}

// Matches are located in hay but text is copied from Str, so both must have the same indexes. With
// "aXbx", "x" replaced by "--" and case ignored, hits at 1 and 3 give "a--b--".
QString FastReplace(const QString& Str, QStringView ReplaceWhat, QStringView ReplaceWith, bool DOReplaceAll,
                    bool DOIgnoreCase) {
    const qsizetype n = Str.size();
    const qsizetype w = ReplaceWhat.size();
    // An empty needle must leave here: it would match at every position without moving copied
    // forward, and the loop below would not end.
    if (w == 0 || n < w)
        return Str;

    QString lowerStr;
    QString lowerWhat;
    QStringView hay = Str;
    QStringView needle = ReplaceWhat;
    if (DOIgnoreCase) {
        lowerStr = lowerCaseUnits(Str);
        lowerWhat = lowerCaseUnits(ReplaceWhat);
        hay = lowerStr;
        needle = lowerWhat;
    }

    qsizetype pos = hay.indexOf(needle);
    if (pos < 0)
        return Str;

    QString out;
    // Leaves room for four replacements that lengthen the text; with more, append simply grows the
    // buffer.
    out.reserve(n + (ReplaceWith.size() > w ? (ReplaceWith.size() - w) * 4 : 0));
    qsizetype copied = 0;
    while (pos >= 0) {
        out.append(QStringView(Str).mid(copied, pos - copied));
        out.append(ReplaceWith);
        // The search resumes after the whole match, so matches do not overlap: "aaa" with "aa"
        // replaced by "b" gives "ba".
        copied = pos + w;
        if (!DOReplaceAll)
            break;
        pos = hay.indexOf(needle, copied);
    }
    out.append(QStringView(Str).mid(copied));
    return out;
}

// The result points into the caller's text and must not outlive it. For an all-blank text begin
// reaches the end first, and the view is empty.
QStringView ClearStringTails(QStringView str) {
    qsizetype begin = 0;
    qsizetype end = str.size();
    while (begin < end && isBlankChar(str[begin]))
        ++begin;
    while (end > begin && isBlankChar(str[end - 1]))
        --end;
    return str.mid(begin, end - begin);
}

QString ClearStringTails(const QString& str) {
    const QStringView trimmed = ClearStringTails(QStringView(str));
    if (trimmed.size() == str.size())
        return str;
    return trimmed.toString();
}

bool IsItSpacer(QStringView Character) {
    return Character.size() == 1 && isBlankChar(Character[0]);
}

// Whole texts are compared, so this is a digit test for one character only: "5abc" also lies
// within the bounds, while "95" sorts after "9".
bool IsNumber(QStringView Str) {
    return Str.compare(u"0") >= 0 && Str.compare(u"9") <= 0;
}

// Other characters are skipped, signs included: "a12b3" gives 123 and "-5" gives 5. A result is
// therefore never negative, which keeps -1 free to mean failure.
int GETINTEGERFromString(QStringView Str) {
    qint64 value = 0;
    bool any = false;
    for (QChar c : Str) {
        if (!isDigitChar(c))
            continue;
        any = true;
        value = value * 10 + (c.unicode() - u'0');
        // Checked after each digit, so value is at most the int maximum before the next
        // multiplication and the 64-bit sum cannot overflow.
        if (value > std::numeric_limits<int>::max())
            return -1;
    }
    return any ? static_cast<int>(value) : -1;
}

QString RemoveAllLineBreaksFeeds(const QString& str) {
    if (!str.contains(QLatin1Char('\r')) && !str.contains(QLatin1Char('\n')))
        return str;
    QString out;
    out.reserve(str.size());
    for (QChar c : str)
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            out.append(c);
    return out;
}

// Blank lines inside the text stay as empty lines: " a \n\n b " becomes "a\r\n\r\nb". The last
// trim also removes the CR LF added after the final line.
QString ALLSpacesClear(QStringView Str) {
    QString out;
    out.reserve(Str.size() + 16);
    const QStringList lines = splitLines(Str);
    for (const QString& line : lines) {
        out.append(ClearStringTails(QStringView(line)));
        out.append(u"\r\n");
    }
    return ClearStringTails(out);
}

// Blanks may stand between digits, so "1 234,5" passes; "1.234,5" fails at its second point.
bool IsItRealNumber(QStringView Str) {
    bool digitSeen = false;
    bool pointSeen = false;
    for (QChar c : Str) {
        if (isDigitChar(c)) {
            digitSeen = true;
        } else if (isBlankChar(c)) {
            continue;
        } else if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            if (pointSeen)
                return false;
            pointSeen = true;
        } else if (c == QLatin1Char('-')) {
            if (digitSeen)
                return false;
        } else {
            return false;
        }
    }
    return digitSeen;
}

// Later points are dropped but their digits are kept: "a-1.2.3" is passed to readNumber as
// "-1,23".
double MakeRealNumber(QStringView Str) {
    QString number;
    bool digitSeen = false;
    bool pointTaken = false;
    bool minusTaken = false;
    for (QChar c : Str) {
        if (isDigitChar(c)) {
            digitSeen = true;
            number.append(c);
        } else if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            if (digitSeen && !pointTaken) {
                pointTaken = true;
                number.append(QLatin1Char(','));
            }
        } else if (c == QLatin1Char('-')) {
            if (!digitSeen && !minusTaken) {
                minusTaken = true;
                number.append(c);
            }
        }
    }
    // A point with no digit after it is cut, so "5." is read as "5".
    if (number.endsWith(QLatin1Char(',')))
        number.chop(1);
    if (number.isEmpty())
        return 0;
    return readNumber(number).value_or(0.0);
}

QString deletelastnullstring(const QString& str) {
    if (str.endsWith(u"\r\n"))
        return str.left(str.size() - 2);
    return str;
}

// "a;b;c" cut at ";" puts "a" into PartVALUE and returns "b;c". An empty result does not tell "a;"
// from "a".
QString GETAndCutPartOfTheString_NEW(const QString& Str, QStringView Separator, QString& PartVALUE) {
    const qsizetype pos = Separator.isEmpty() ? -1 : Str.indexOf(Separator);
    if (pos < 0) {
        PartVALUE = Str;
        return QString();
    }
    // Str may be PartVALUE itself: take both parts before assigning.
    QString rest = Str.mid(pos + Separator.size());
    PartVALUE = Str.left(pos);
    return rest;
}

namespace {

QString withoutSlashes(QStringView s) {
    QString out;
    out.reserve(s.size());
    for (QChar c : s)
        if (c != QLatin1Char('/') && c != QLatin1Char('\\'))
            out.append(c);
    return out;
}

} // namespace

// Without ConsiderSlash, "/Table border=1" becomes "table border=1" and matches "table", as a
// space follows the name; "tablet" does not, as a letter follows.
bool CheckTag_NEW_V3(QStringView Tag, QStringView VALUE, bool ConsiderSlash) {
    const QString tag = lowerCaseUnits(ConsiderSlash ? Tag.toString() : withoutSlashes(Tag));
    const QString value = lowerCaseUnits(ConsiderSlash ? VALUE.toString() : withoutSlashes(VALUE));
    if (tag.isEmpty() || value.isEmpty() || !tag.startsWith(value))
        return false;
    if (tag.size() == value.size())
        return true;
    // The index is valid because tag starts with value and is longer than it.
    const QChar next = tag[value.size()];
    return !isLetterChar(next) && !isDigitChar(next);
}

bool IsStrRegExpr(QStringView Str) {
    const qsizetype pos = Str.indexOf(u"re:");
    if (pos < 0)
        return false;
    for (qsizetype i = 0; i < pos; ++i)
        if (!isBlankChar(Str[i]))
            return false;
    return true;
}

QString StrPlusStr(const QString& First, QStringView Separator, QStringView Second) {
    const QStringView second = ClearStringTails(Second);
    if (second.isEmpty())
        return First;
    if (First.isEmpty())
        return second.toString();
    QString out;
    out.reserve(First.size() + Separator.size() + second.size());
    out.append(First).append(Separator).append(second);
    return out;
}

// Passing the last NextSymbolPos as P1 steps through the non-blank characters; stop at -1, since a
// negative P1 starts again from index 0.
QString GETNextNonSpacerSymbol(qsizetype P1, QStringView Str, qsizetype& NextSymbolPos) {
    for (qsizetype i = P1 < 0 ? 0 : P1 + 1; i < Str.size(); ++i) {
        if (!isBlankChar(Str[i])) {
            NextSymbolPos = i;
            return QString(Str[i]);
        }
    }
    NextSymbolPos = -1;
    return QString();
}

QString DeleteDoubledChars(const QString& Str, QStringView CharToDelete) {
    if (CharToDelete.size() != 1)
        return Str;
    const QChar ch = CharToDelete[0];
    QString out;
    out.reserve(Str.size());
    bool previousWasChar = false;
    for (QChar c : Str) {
        const bool isChar = c == ch;
        if (!(isChar && previousWasChar))
            out.append(c);
        previousWasChar = isChar;
    }
    return out.size() == Str.size() ? Str : out;
}

// The buffer starts uninitialized, so the loop has to write every unit.
QString lowerCaseUnits(QStringView str) {
    QString out(str.size(), Qt::Uninitialized);
    QChar* d = out.data();
    const char16_t* from = reinterpret_cast<const char16_t*>(str.utf16());
    for (qsizetype i = 0; i < str.size(); ++i)
        d[i] = QChar(lowerUnit(from[i]));
    return out;
}

// One unit gives one unit, so "ß" stays as it is rather than becoming "SS".
QString upperCaseUnits(QStringView str) {
    QString out(str.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < str.size(); ++i)
        d[i] = str[i].toUpper();
    return out;
}

QStringList splitLines(QStringView str) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = str.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = str[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.append(str.mid(start, i - start).toString());
        // Skips the LF of a CR LF pair, which would otherwise add an empty line; "a\r\n\nb" gives
        // "a", "" and "b".
        if (c == QLatin1Char('\r') && i + 1 < n && str[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(str.mid(start).toString());
    return lines;
}

QString lineBreaksToCrLf(QStringView str) {
    QString out;
    out.reserve(str.size());
    for (qsizetype i = 0; i < str.size(); ++i) {
        const QChar c = str[i];
        if (c == u'\r') {
            out.append(u"\r\n");
            // The LF was already written with its CR. In "\n\r" the two are separate breaks and
            // give two CR LF.
            if (i + 1 < str.size() && str[i + 1] == u'\n')
                ++i;
        } else if (c == u'\n') {
            out.append(u"\r\n");
        } else {
            out.append(c);
        }
    }
    return out;
}

// The size is counted first so the text is built in one allocation. Joining the result of
// splitLines adds a final break that the source may have lacked: "a" becomes "a\r\n".
QString joinLinesCrLf(const QStringList& lines) {
    qsizetype total = 0;
    for (const QString& line : lines)
        total += line.size() + 2;
    QString out;
    out.reserve(total);
    for (const QString& line : lines) {
        out.append(line);
        out.append(u"\r\n");
    }
    return out;
}

} // namespace gridora::text
