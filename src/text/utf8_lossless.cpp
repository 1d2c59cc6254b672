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

// For every set of continuation bytes among eight (bit k: byte k is 10xxxxxx), the byte shuffles that
// put each character's first byte, and its second byte if it has one, into the low byte of its 16-bit
// lane; unused lanes and missing second bytes read as zero.
struct UnpackShuffles {
    alignas(16) unsigned char first[256][16];
    alignas(16) unsigned char second[256][16];
    UnpackShuffles() {
        for (int mask = 0; mask < 256; ++mask) {
            std::memset(first[mask], 0x80, 16);
            std::memset(second[mask], 0x80, 16);
            int lane = 0;
            for (int k = 0; k < 8; ++k) {
                if (mask & (1 << k))
                    continue;
                first[mask][2 * lane] = static_cast<unsigned char>(k);
                if (k + 1 < 8 && (mask & (1 << (k + 1))))
                    second[mask][2 * lane] = static_cast<unsigned char>(k + 1);
                ++lane;
            }
        }
    }
};

// Decodes eight bytes at a time while they hold only ASCII and two-byte characters (Latin and Cyrillic
// text with its markup), from s[i] on, into d; returns the new end of the output and moves `i` past what
// it decoded. Stops before a block with anything else, or with a misplaced continuation byte, for the
// caller to take one character at a time. Reads sixteen bytes and writes eight units past each step.
__attribute__((target("ssse3,popcnt"))) char16_t* decodeBelow0800(const unsigned char* s, qsizetype& i,
                                                                  qsizetype n, char16_t* d) {
    static const UnpackShuffles shuffles;
    while (i + 16 <= n) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const unsigned high = unsigned(_mm_movemask_epi8(v)) & 0xFF;
        if (high == 0) {
            // Eight ASCII bytes.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_unpacklo_epi8(v, _mm_setzero_si128()));
            d += 8;
            i += 8;
            continue;
        }
        const __m128i top3 = _mm_and_si128(v, _mm_set1_epi8(char(0xE0)));
        const unsigned lead =
            unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(top3, _mm_set1_epi8(char(0xC0))))) & 0xFF;
        const unsigned cont = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(
                                  _mm_and_si128(v, _mm_set1_epi8(char(0xC0))), _mm_set1_epi8(char(0x80))))) &
                              0xFF;
        // C0 and C1 would be overlong forms of ASCII.
        const unsigned overlong =
            unsigned(_mm_movemask_epi8(
                _mm_cmpeq_epi8(_mm_and_si128(v, _mm_set1_epi8(char(0xFE))), _mm_set1_epi8(char(0xC0))))) &
            0xFF;
        // Every continuation byte follows a lead and every lead but one in the last byte is followed by
        // one; that one's character is left for the next block, which starts with it.
        if (((lead | cont) & high) != high || overlong != 0 || ((lead << 1) & 0xFF) != cont)
            break;
        const unsigned take = lead & 0x80 ? 7 : 8;
        const unsigned within = (1u << take) - 1;
        // The lane made of a lead left over is written but not kept.
        const __m128i first =
            _mm_shuffle_epi8(v, _mm_load_si128(reinterpret_cast<const __m128i*>(shuffles.first[cont])));
        const __m128i second =
            _mm_shuffle_epi8(v, _mm_load_si128(reinterpret_cast<const __m128i*>(shuffles.second[cont])));
        const __m128i two = _mm_cmpgt_epi16(second, _mm_setzero_si128());
        const __m128i joined = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(first, _mm_set1_epi16(0x1F)), 6),
                                            _mm_and_si128(second, _mm_set1_epi16(0x3F)));
        const __m128i units = _mm_or_si128(_mm_and_si128(two, joined), _mm_andnot_si128(two, first));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), units);
        d += take - unsigned(__builtin_popcount(cont & within));
        i += take;
    }
    return d;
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

// Decodes text whose every character takes one to three bytes in well-formed UTF-8 into `out`, which
// has room for `size` units. Returns the units written, or -1 at the first byte it does not take (a
// four-byte character, an encoded surrogate, anything malformed): the full decoders then start over, so
// every such text decodes as it always has.
qsizetype decodeCommon(const unsigned char* s, qsizetype n, char16_t* out) {
    char16_t* d = out;
    qsizetype i = 0;
#ifdef GRIDORA_UTF8_SHUFFLE
    const bool shuffle = hasByteShuffle();
#endif
    auto continuation = [&](qsizetype k) { return (s[k] & 0xC0) == 0x80; };
    while (i < n) {
#ifdef GRIDORA_UTF8_SHUFFLE
        if (shuffle) {
            d = decodeBelow0800(s, i, n, d);
            if (i >= n)
                break;
        }
#endif
        const unsigned b = s[i];
        if (b < 0x80) {
            *d++ = char16_t(b);
            ++i;
        } else if (b >= 0xC2 && b < 0xE0) {
            if (i + 1 >= n || !continuation(i + 1))
                return -1;
            *d++ = char16_t(((b & 0x1F) << 6) | (s[i + 1] & 0x3F));
            i += 2;
        } else if ((b & 0xF0) == 0xE0) {
            if (i + 2 >= n || !continuation(i + 1) || !continuation(i + 2))
                return -1;
            const unsigned c = ((b & 0x0F) << 12) | ((s[i + 1] & 0x3Fu) << 6) | (s[i + 2] & 0x3Fu);
            if (c < 0x800 || (c >= 0xD800 && c < 0xE000))
                return -1;
            *d++ = char16_t(c);
            i += 3;
        } else {
            return -1;
        }
    }
    return d - out;
}

} // namespace

QString fromUtf8Lossless(const char* data, qsizetype size) {
    if (size <= 0)
        return QString();
    {
        // Room for the units and for the eight the vector step writes past the last one it keeps.
        QString out(size + 8, Qt::Uninitialized);
        const qsizetype units = decodeCommon(reinterpret_cast<const unsigned char*>(data), size,
                                             reinterpret_cast<char16_t*>(out.data()));
        if (units >= 0) {
            out.truncate(units);
            return out;
        }
    }
    // Encoded surrogates start with 0xED; without that byte the fast strict decoder is exact, except
    // that it drops a leading byte-order mark, which in a cell is text like any other.
    const bool leadingBom = size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0;
    if (!leadingBom && !std::memchr(data, 0xED, static_cast<size_t>(size)))
        return QString::fromUtf8(data, size);
    return decodeWithSurrogates(reinterpret_cast<const unsigned char*>(data), size);
}

} // namespace gridora::text
