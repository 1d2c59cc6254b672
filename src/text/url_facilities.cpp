/*
 * Encodes URL parameters, decodes percent codes in a strict and a lenient way, and completes
 * scheme-relative addresses. Both decoders gather bytes before reading them as UTF-8, since one
 * character may be spread over several codes. On a bad code httpUrlDecode gives up the whole text,
 * while percentDecodeUrl keeps that code as written.
 */
#include "text/url_facilities.h"

#include "text/percent_codes.h"
#include "text/utf8_lossless.h"

#include <QByteArray>

namespace gridora::text {

namespace {

bool passesUnchanged(char16_t u) {
    if (u < 0x21 || u > 0x7E)
        return false;
    switch (u) {
    case u'*':
    case u'<':
    case u'>':
    case u'#':
    case u'%':
    case u'"':
    case u'{':
    case u'}':
    case u'|':
    case u'\\':
    case u'^':
    case u'[':
    case u']':
    case u'`':
        return false;
    default:
        return true;
    }
}

} // namespace

QString urlParameterEncode(QStringView Str, bool SpaceAsPlus) {
    QString out;
    out.reserve(Str.size() * 3);
    const qsizetype n = Str.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = Str[i];
        const char16_t u = c.unicode();
        if (passesUnchanged(u)) {
            out.append(c);
            continue;
        }
        // A complete code is copied with its digits as written, so text that is already encoded is
        // not encoded twice. A "%" without two hexadecimal digits falls through: "100%" becomes
        // "100%25".
        if (u == u'%' && percentByteAt(Str, i) >= 0) {
            out.append(Str.mid(i, 3));
            i += 2;
            continue;
        }
        if (u == u' ' && SpaceAsPlus) {
            out.append(QLatin1Char('+'));
            continue;
        }
        // A surrogate pair has to reach the encoder whole to become one four-byte character. A
        // lone surrogate goes alone and gets its own three bytes.
        qsizetype units = 1;
        if (c.isHighSurrogate() && i + 1 < n && Str[i + 1].isLowSurrogate())
            units = 2;
        const QByteArray bytes = toUtf8Lossless(Str.mid(i, units));
        for (char ch : bytes)
            appendPercentByte(out, static_cast<unsigned char>(ch));
        i += units - 1;
    }
    return out;
}

std::optional<QString> httpUrlDecode(QStringView Str) {
    QByteArray bytes;
    bytes.reserve(Str.size());
    const qsizetype n = Str.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = Str[i];
        if (c == QLatin1Char('+')) {
            bytes.append(' ');
        } else if (c == QLatin1Char('%')) {
            // This test comes before the reading of a code, so "%%41" gives the text "%41" and not
            // "%A".
            if (i + 1 < n && Str[i + 1] == QLatin1Char('%')) {
                bytes.append('%');
                ++i;
                continue;
            }
            const int b = percentByteAt(Str, i);
            // One bad code discards everything decoded so far. An empty input is no failure and
            // gives an empty string.
            if (b < 0)
                return std::nullopt;
            bytes.append(static_cast<char>(b));
            i += 2;
        } else if (c.unicode() < 0x80) {
            bytes.append(static_cast<char>(c.unicode()));
        } else {
            qsizetype units = 1;
            if (c.isHighSurrogate() && i + 1 < n && Str[i + 1].isLowSurrogate())
                units = 2;
            appendUtf8Lossless(bytes, Str.mid(i, units));
            i += units - 1;
        }
    }
    return fromUtf8Lossless(bytes); // a byte-order mark is text here, at the start as anywhere
}

namespace {

// The length of the valid UTF-8 prefix sequence at p (1 to 4), or 0.
int utf8SequenceLength(const unsigned char* p, qsizetype avail) {
    // The first byte is read before avail is looked at, so the caller must pass at least one byte.
    const unsigned char b = p[0];
    int len = 0;
    char32_t cp = 0;
    if (b < 0x80)
        return 1;
    if ((b & 0xE0) == 0xC0) {
        len = 2;
        cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        len = 3;
        cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        len = 4;
        cp = b & 0x07;
    } else {
        return 0;
    }
    if (avail < len)
        return 0;
    for (int k = 1; k < len; ++k) {
        if ((p[k] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (p[k] & 0x3F);
    }
    // The smallest code point for each length; a lower value is an overlong form. C0 AF decodes to
    // 0x2F, which is below 0x80, and is refused. Surrogates and values above U+10FFFF are refused
    // as well.
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000))
        return 0;
    return len;
}

} // namespace

QString percentDecodeUrl(QStringView Str) {
    if (!Str.contains(QLatin1Char('%')))
        return Str.toString();
    QString out;
    out.reserve(Str.size());
    const qsizetype n = Str.size();
    for (qsizetype i = 0; i < n;) {
        if (percentByteAt(Str, i) < 0) {
            out.append(Str[i]);
            ++i;
            continue;
        }
        // A run of codes, decoded sequence by sequence; a code that does not start valid UTF-8 is kept.
        QByteArray run;
        qsizetype j = i;
        // Each byte of the run stands for three characters of the text, so j ends at the first
        // position without a code.
        for (int b; (b = percentByteAt(Str, j)) >= 0; j += 3)
            run.append(static_cast<char>(b));
        const auto* p = reinterpret_cast<const unsigned char*>(run.constData());
        const qsizetype m = run.size();
        for (qsizetype k = 0; k < m;) {
            const int len = utf8SequenceLength(p + k, m - k);
            if (len == 0) {
                // Byte k was written at i + k * 3, and copying from there keeps the case of its
                // digits. Validity is judged sequence by sequence, not for the whole run: "%FF%41"
                // gives "%FFA".
                out.append(Str.mid(i + k * 3, 3));
                ++k;
            } else {
                out.append(fromUtf8Lossless(run.constData() + k, len));
                k += len;
            }
        }
        i = j;
    }
    return out;
}

QString completeSchemeRelative(QStringView address) {
    if (address.startsWith(u"//"))
        return QStringLiteral("http:") + address.toString();
    return address.toString();
}

} // namespace gridora::text
