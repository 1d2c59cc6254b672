#include "text/utf8_lossless.h"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace gridora::text {

void appendUtf8Lossless(QByteArray& out, QStringView text) {
    const qsizetype n = text.size();
    const char16_t* s = reinterpret_cast<const char16_t*>(text.utf16());
    qsizetype pos = out.size();
    out.resize(pos + n * 3); // the worst case: three bytes per code unit
    auto* d = reinterpret_cast<unsigned char*>(out.data()) + pos;
    unsigned char* const start = d;
    for (qsizetype i = 0; i < n; ++i) {
#ifdef __SSE2__
        // Runs of plain ASCII (markup, digits, Latin words) go eight units at a time.
        while (i + 8 <= n) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(units, _mm_set1_epi16(short(0xFF80))),
                                                  _mm_setzero_si128())) != 0xFFFF)
                break;
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(units, units));
            d += 8;
            i += 8;
        }
        if (i >= n)
            break;
#endif
        char32_t u = s[i];
        if (u < 0x80) {
            *d++ = static_cast<unsigned char>(u);
        } else if (u < 0x800) {
            *d++ = static_cast<unsigned char>(0xC0 | (u >> 6));
            *d++ = static_cast<unsigned char>(0x80 | (u & 0x3F));
        } else if (u >= 0xD800 && u < 0xDC00 && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
            char32_t cp = 0x10000 + ((u - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
            *d++ = static_cast<unsigned char>(0xF0 | (cp >> 18));
            *d++ = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
            *d++ = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
            *d++ = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        } else {
            // Includes lone surrogates, written like any other BMP code unit.
            *d++ = static_cast<unsigned char>(0xE0 | (u >> 12));
            *d++ = static_cast<unsigned char>(0x80 | ((u >> 6) & 0x3F));
            *d++ = static_cast<unsigned char>(0x80 | (u & 0x3F));
        }
    }
    out.resize(pos + (d - start));
}

QByteArray toUtf8Lossless(QStringView text) {
    QByteArray out;
    appendUtf8Lossless(out, text);
    return out;
}

namespace {

// The slow path: decodes the surrogate sequences that the strict decoder would replace. Bytes that
// are not UTF-8 at all become U+FFFD, as with the strict decoder.
QString decodeWithSurrogates(const unsigned char* s, qsizetype n) {
    QString out;
    out.reserve(n);
    qsizetype i = 0;
    auto cont = [&](qsizetype k) { return i + k < n && (s[i + k] & 0xC0) == 0x80; };
    while (i < n) {
        unsigned char b = s[i];
        if (b < 0x80) {
            out.append(QChar(b));
            ++i;
        } else if ((b & 0xE0) == 0xC0 && cont(1)) {
            out.append(QChar(char16_t(((b & 0x1F) << 6) | (s[i + 1] & 0x3F))));
            i += 2;
        } else if ((b & 0xF0) == 0xE0 && cont(1) && cont(2)) {
            out.append(QChar(char16_t(((b & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F))));
            i += 3;
        } else if ((b & 0xF8) == 0xF0 && cont(1) && cont(2) && cont(3)) {
            char32_t cp =
                ((b & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) | (s[i + 3] & 0x3F);
            out.append(QChar::fromUcs4(cp));
            i += 4;
        } else {
            out.append(QChar(QChar::ReplacementCharacter));
            ++i;
        }
    }
    return out;
}

} // namespace

QString fromUtf8Lossless(const char* data, qsizetype size) {
    if (size <= 0)
        return QString();
    // Encoded surrogates start with 0xED; without that byte the fast strict decoder is exact, except
    // that it drops a leading byte-order mark, which in a cell is text like any other.
    const bool leadingBom = size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0;
    if (!leadingBom && !std::memchr(data, 0xED, static_cast<size_t>(size)))
        return QString::fromUtf8(data, size);
    return decodeWithSurrogates(reinterpret_cast<const unsigned char*>(data), size);
}

} // namespace gridora::text
