#include "text/utf8_lossless.h"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <tmmintrin.h>
#endif

namespace gridora::text {

namespace {

#if defined(__x86_64__) && defined(__SSE2__)
#define GRIDORA_UTF8_SHUFFLE 1

// For every set of the eight lanes that take two bytes (bit k: lane k), the byte shuffle that packs the
// lanes' bytes one after another: a lane of one byte gives its low byte, a lane of two both.
struct PackShuffles {
    alignas(16) unsigned char table[256][16];
    PackShuffles() {
        for (int mask = 0; mask < 256; ++mask) {
            int out = 0;
            for (int lane = 0; lane < 8; ++lane) {
                table[mask][out++] = static_cast<unsigned char>(2 * lane);
                if (mask & (1 << lane))
                    table[mask][out++] = static_cast<unsigned char>(2 * lane + 1);
            }
            while (out < 16)
                table[mask][out++] = 0x80; // a zero byte
        }
    }
};

// Encodes eight units at a time while they all stand below U+0800 (Latin and Cyrillic text with its
// spaces, digits and markup), from s[i] on; returns the new end of the output and moves `i` past what it
// encoded. The output must have room for 16 bytes past each step, which three bytes per unit leave.
__attribute__((target("ssse3,popcnt"))) unsigned char* encodeBelow0800(const char16_t* s, qsizetype& i,
                                                                       qsizetype n, unsigned char* d) {
    static const PackShuffles shuffles;
    const __m128i zero = _mm_setzero_si128();
    while (i + 8 <= n) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(units, _mm_set1_epi16(short(0xF800))), zero)) !=
            0xFFFF)
            break;
        const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(units, _mm_set1_epi16(short(0xFF80))), zero);
        const int twoBytes = ~_mm_movemask_epi8(_mm_packs_epi16(ascii, zero)) & 0xFF;
        if (twoBytes == 0) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(units, units));
            d += 8;
            i += 8;
            continue;
        }
        // Two-byte lanes: the lead byte (110xxxxx) low, the continuation byte (10xxxxxx) high.
        const __m128i lead = _mm_or_si128(_mm_srli_epi16(units, 6), _mm_set1_epi16(0xC0));
        const __m128i tail = _mm_or_si128(_mm_and_si128(units, _mm_set1_epi16(0x3F)), _mm_set1_epi16(0x80));
        const __m128i pairs = _mm_or_si128(lead, _mm_slli_epi16(tail, 8));
        const __m128i words = _mm_or_si128(_mm_and_si128(ascii, units), _mm_andnot_si128(ascii, pairs));
        const __m128i order = _mm_load_si128(reinterpret_cast<const __m128i*>(shuffles.table[twoBytes]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_shuffle_epi8(words, order));
        d += 8 + __builtin_popcount(unsigned(twoBytes));
        i += 8;
    }
    return d;
}

bool hasByteShuffle() {
    static const bool has = __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("popcnt");
    return has;
}
#endif

} // namespace

void appendUtf8Lossless(QByteArray& out, QStringView text) {
    const qsizetype n = text.size();
    const char16_t* s = reinterpret_cast<const char16_t*>(text.utf16());
    qsizetype pos = out.size();
    out.resize(pos + n * 3); // the worst case: three bytes per code unit
    auto* d = reinterpret_cast<unsigned char*>(out.data()) + pos;
    unsigned char* const start = d;
#ifdef GRIDORA_UTF8_SHUFFLE
    const bool shuffle = hasByteShuffle();
#endif
    for (qsizetype i = 0; i < n; ++i) {
#ifdef GRIDORA_UTF8_SHUFFLE
        if (shuffle) {
            d = encodeBelow0800(s, i, n, d);
            if (i >= n)
                break;
        }
#endif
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
