#pragma once

#include <QString>
#include <QStringView>

namespace gridora::text {

// The value of a hexadecimal digit of either case, or -1.
inline int hexDigitValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// The byte of the percent code "%" hex hex at index i, or -1.
inline int percentByteAt(QStringView s, qsizetype i) {
    if (i < 0 || i + 3 > s.size() || s[i] != QLatin1Char('%'))
        return -1;
    const int hi = hexDigitValue(s[i + 1]);
    const int lo = hexDigitValue(s[i + 2]);
    return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}

// A character an address never needs to escape: a letter or digit of ASCII, "-", ".", "_" or "~".
inline bool isUnreservedUrlChar(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' ||
           c == u'.' || c == u'_' || c == u'~';
}

// Appends "%" and the two upper-case hexadecimal digits of a byte.
inline void appendPercentByte(QString& out, unsigned char b) {
    constexpr char kHexUpper[] = "0123456789ABCDEF";
    out.append(QLatin1Char('%'));
    out.append(QLatin1Char(kHexUpper[b >> 4]));
    out.append(QLatin1Char(kHexUpper[b & 0xF]));
}

} // namespace gridora::text
