#include "text/json_codecs.h"

namespace gridora::text {

namespace {

bool isTableCyrillic(char16_t u) {
    return (u >= 0x0410 && u <= 0x044F) || u == 0x0451 || u == 0x0401 || u == 0x0456 || u == 0x0406;
}

// Returns -1 for a unit that is no digit. With lowerOnly, "A" to "F" are refused too, which is how
// the first decoding pass leaves upper-case escapes to the second.
int hexValue(QChar c, bool lowerOnly) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (!lowerOnly && u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// The code of "\u" plus exactly four lower-case hexadecimal digits at i, or -1.
int tableEscapeAt(QStringView s, qsizetype i) {
    // The length test comes first so that s[i + 1] and the four digits can be read. The caller has
    // already seen the backslash at i.
    if (i + 6 > s.size() || s[i + 1] != QLatin1Char('u'))
        return -1;
    int code = 0;
    for (qsizetype k = i + 2; k < i + 6; ++k) {
        const int v = hexValue(s[k], true);
        if (v < 0)
            return -1;
        code = code * 16 + v;
    }
    const bool inTable = isTableCyrillic(char16_t(code)) || (code >= 0x20 && code <= 0x7E);
    return inTable ? code : -1;
}

void appendHex4(QString& out, char16_t code, bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    out.append(u"\\u");
    // Takes four bits at a time from the top, so leading zeros are kept: 0x0451 gives 0, 4, 5, 1.
    for (int shift = 12; shift >= 0; shift -= 4)
        out.append(QLatin1Char(digits[(code >> shift) & 0xF]));
}

} // namespace

QString JSONDecodeFUNction(QStringView Str) {
    QString out;
    out.reserve(Str.size());
    const qsizetype n = Str.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = Str[i];
        // The patterns below differ within their first three characters, so at most one can match.
        // Each step of i must equal the length of its pattern in the text, not in the C++ literal,
        // where backslashes are doubled.
        if (c == QLatin1Char('\\')) {
            const int code = tableEscapeAt(Str, i);
            if (code >= 0) {
                out.append(QChar(char16_t(code)));
                i += 6;
                continue;
            }
            const QStringView rest = Str.mid(i);
            if (rest.startsWith(u"\\/")) {
                out.append(QLatin1Char('/'));
                i += 2;
                continue;
            }
            if (rest.startsWith(u"\\\\n")) {
                out.append(u"\r\n");
                i += 3;
                continue;
            }
            if (rest.startsWith(u"\\r\\n")) {
                out.append(u"\r\n");
                i += 4;
                continue;
            }
            if (rest.startsWith(u"\\\\\\\"")) {
                out.append(QLatin1Char('"'));
                i += 4;
                continue;
            }
        } else if (c == QLatin1Char('[')) {
            const QStringView rest = Str.mid(i);
            if (rest.startsWith(u"[leftbracket]")) {
                out.append(QLatin1Char('<'));
                i += 13;
                continue;
            }
            if (rest.startsWith(u"[rightbracket]")) {
                out.append(QLatin1Char('>'));
                i += 14;
                continue;
            }
            if (rest.startsWith(u"[ampersand]")) {
                out.append(QLatin1Char('&'));
                i += 11;
                continue;
            }
        }
        out.append(c);
        ++i;
    }
    return JSONDecodeX(out);
}

QString JSONDecodeX(QStringView Str) {
    QString out;
    out.reserve(Str.size());
    const qsizetype n = Str.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = Str[i];
        if (c != QLatin1Char('\\') || i + 1 >= n || Str[i + 1] != QLatin1Char('u')) {
            out.append(c);
            continue;
        }
        const qsizetype digitsEnd = qMin(n, i + 6);
        int code = 0;
        bool ok = digitsEnd > i + 2;
        for (qsizetype k = i + 2; ok && k < digitsEnd; ++k) {
            const int v = hexValue(Str[k], false);
            ok = v >= 0;
            code = code * 16 + v;
        }
        if (ok) {
            // Each escape gives one UTF-16 unit, so a surrogate pair written as two escapes comes
            // together again in the output.
            out.append(QChar(char16_t(code)));
            i = digitsEnd - 1;
        }
        // A failed escape drops its backslash; "u" and what follows are copied in the next rounds.
    }
    return out;
}

QString JSONEncodeFUNction(QStringView Str, bool MakeEscapeOnly) {
    QString out;
    out.reserve(Str.size() + Str.size() / 4);
    const qsizetype n = Str.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = Str[i];
        const char16_t u = c.unicode();
        // With MakeEscapeOnly these letters fall through to the last branch and are copied as they
        // are; the other replacements still apply.
        if (!MakeEscapeOnly && isTableCyrillic(u)) {
            appendHex4(out, u, false);
        } else if (u == u'"') {
            out.append(u"\\u0022");
        } else if (u == u'\'') {
            out.append(u"\\u0027");
        } else if (u == u'\r') {
            out.append(u"\\n");
            // CR LF counts as one line break, so its LF is skipped. A lone CR or a lone LF gives
            // one "\n" as well.
            if (i + 1 < n && Str[i + 1] == QLatin1Char('\n'))
                ++i;
        } else if (u == u'\n') {
            out.append(u"\\n");
        } else if (u == u'/') {
            out.append(u"\\/");
        } else if (u == u'\\') {
            out.append(u"\\\\");
        } else {
            out.append(c);
        }
    }
    return out;
}

QString JSONEncode2FUNction(QStringView Str) {
    QString out;
    // The exact size of the result: a backslash, "u" and four digits for each unit.
    out.reserve(Str.size() * 6);
    for (QChar c : Str)
        appendHex4(out, c.unicode(), true);
    return out;
}

} // namespace gridora::text
