#include "rules/regex_start_scan.h"

#include "text/byte_scan.h"

#include <algorithm>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace gridora::rules {

namespace {

// Every unit that may be Unicode whitespace: the controls up to space, NEL, no-break space, the Ogham
// and Mongolian separators, the general punctuation spaces (with the zero-width one) and separators, the
// ideographic space and the byte-order mark. More than whitespace is fine: the pattern decides. (The
// dashes and quotes of general punctuation are left out: product text is full of them.)
bool maybeSpace(char16_t u) {
    return u <= 0x20 || u == 0x85 || u == 0xA0 || u == 0x1680 || u == 0x180E ||
           (u >= 0x2000 && u <= 0x200B) || u == 0x2028 || u == 0x2029 || u == 0x202F || u == 0x205F ||
           u == 0x3000 || u == 0xFEFF;
}

// Every unit that may be a decimal digit: ASCII digits, the blocks from U+0660 (the first digits outside
// ASCII) to U+1C59 (the last before U+A620), and anything from U+A620 on except the low halves of
// surrogate pairs, where no match begins (the high halves may begin a digit beyond the BMP).
bool maybeDigit(char16_t u) {
    return (u >= u'0' && u <= u'9') || (u >= 0x660 && u <= 0x1C59) ||
           (u >= 0xA620 && !(u >= 0xDC00 && u <= 0xDFFF));
}

bool maybeIn(StartRun::Kind kind, char16_t u) {
    return kind == StartRun::Kind::Space ? maybeSpace(u) : maybeDigit(u);
}

// Whether a unit may be the second of a run that begins one unit before it: also the low half of a digit
// beyond the BMP, whose high half began the run.
bool mayContinue(StartRun::Kind kind, char16_t u) {
    return maybeIn(kind, u) || (kind == StartRun::Kind::Digit && u >= 0xDC00 && u <= 0xDFFF);
}

#ifdef __SSE2__
// Lanes of `units` inside [low, high] (unsigned), as all-ones lanes.
inline __m128i inRange(__m128i units, char16_t low, char16_t high) {
    const __m128i shifted = _mm_sub_epi16(units, _mm_set1_epi16(short(low)));
    return _mm_cmpeq_epi16(_mm_subs_epu16(shifted, _mm_set1_epi16(short(high - low))), _mm_setzero_si128());
}

inline __m128i equals(__m128i units, char16_t value) {
    return _mm_cmpeq_epi16(units, _mm_set1_epi16(short(value)));
}

// The lanes maybeSpace() / mayContinue() accept, and a few more (every unit from U+1680 on for
// whitespace, from U+0660 on for digits), which the caller sorts out one by one: product text rarely
// holds any of them.
inline __m128i candidates(__m128i u, StartRun::Kind kind) {
    if (kind == StartRun::Kind::Space) {
        const __m128i m = _mm_or_si128(inRange(u, 0, 0x20), inRange(u, 0x1680, 0xFFFF));
        return _mm_or_si128(m, _mm_or_si128(equals(u, 0x85), equals(u, 0xA0)));
    }
    return _mm_or_si128(inRange(u, u'0', u'9'), inRange(u, 0x660, 0xFFFF));
}
#endif

// Whether the group opened at `open` is followed by a quantifier that may leave it out ("*", "?", or a
// count, taken as unsure), or does not close at all.
bool mayBeSkipped(QStringView p, qsizetype open) {
    const qsizetype n = p.size();
    int depth = 0;
    for (qsizetype i = open; i < n; ++i) {
        const QChar c = p[i];
        if (c == u'\\') {
            ++i;
        } else if (c == u'[') {
            // A class: "]" right after "[" or "[^" belongs to it.
            ++i;
            if (i < n && p[i] == u'^')
                ++i;
            if (i < n && p[i] == u']')
                ++i;
            while (i < n && p[i] != u']')
                i += p[i] == u'\\' ? 2 : 1;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')' && --depth == 0) {
            const QChar after = i + 1 < n ? p[i + 1] : QChar();
            return after == u'*' || after == u'?' || after == u'{';
        }
    }
    return true;
}

// The first of the places a vector step let through (two mask bits per lane from `i` on) where the run
// really begins, checked unit by unit; -1 when none.
qsizetype firstRunAmong(const char16_t* t, qsizetype i, unsigned starts, const StartRun& run) {
    while (starts) {
        const int lane = __builtin_ctz(starts) / 2;
        const qsizetype at = i + lane;
        if (maybeIn(run.kind, t[at]) && (run.length == 1 || mayContinue(run.kind, t[at + 1])))
            return at;
        starts &= ~(3u << (2 * lane));
    }
    return -1;
}

#if defined(__x86_64__)
// inRange() and candidates() sixteen units at a time, for processors with AVX2.
__attribute__((target("avx2"))) inline __m256i inRangeWide(__m256i units, char16_t low, char16_t high) {
    const __m256i shifted = _mm256_sub_epi16(units, _mm256_set1_epi16(short(low)));
    return _mm256_cmpeq_epi16(_mm256_subs_epu16(shifted, _mm256_set1_epi16(short(high - low))),
                              _mm256_setzero_si256());
}

__attribute__((target("avx2"))) inline __m256i candidatesWide(__m256i u, StartRun::Kind kind) {
    if (kind == StartRun::Kind::Space) {
        const __m256i m = _mm256_or_si256(inRangeWide(u, 0, 0x20), inRangeWide(u, 0x1680, 0xFFFF));
        return _mm256_or_si256(m, _mm256_or_si256(_mm256_cmpeq_epi16(u, _mm256_set1_epi16(0x85)),
                                                  _mm256_cmpeq_epi16(u, _mm256_set1_epi16(0xA0))));
    }
    return _mm256_or_si256(inRangeWide(u, u'0', u'9'), inRangeWide(u, 0x660, 0xFFFF));
}

// The scan of findStartRun() sixteen units at a time: the whole steps from `i` on; returns the place found
// (>= 0), or -1 with `i` where the steps ended.
__attribute__((target("avx2"))) qsizetype findStartRunWide(const char16_t* t, qsizetype n, qsizetype& i,
                                                           const StartRun& run) {
    const qsizetype need = run.length;
    while (i + 16 <= n) {
        const unsigned mask = unsigned(_mm256_movemask_epi8(
            candidatesWide(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + i)), run.kind)));
        unsigned starts = need == 1 ? mask : mask & (mask >> 2);
        if (need == 2 && (mask & 0x80000000u) && i + 16 < n)
            starts |= 0x40000000u; // lane 15, to be checked with the unit after it
        if (starts != 0)
            if (const qsizetype at = firstRunAmong(t, i, starts, run); at >= 0)
                return at;
        i += 16;
    }
    return -1;
}
#endif

} // namespace

StartRun startRunOf(QStringView p) {
    StartRun none;
    // Alternatives may begin otherwise; quoted text and POSIX class names would need a fuller reading.
    if (p.contains(u'|') || p.contains(u"\\Q") || p.contains(u"[:"))
        return none;
    qsizetype i = 0;
    const qsizetype n = p.size();
    while (i < n && p[i] == u'(') {
        if (i + 1 < n && (p[i + 1] == u'?' || p[i + 1] == u'*'))
            return none;
        if (mayBeSkipped(p, i))
            return none;
        ++i;
    }
    if (i + 1 >= n || p[i] != u'\\' || (p[i + 1] != u's' && p[i + 1] != u'd'))
        return none;
    const QChar letter = p[i + 1];
    StartRun run;
    run.kind = letter == u's' ? StartRun::Kind::Space : StartRun::Kind::Digit;
    i += 2;
    // The quantifier after the class: its least count is the run's length.
    int least = 1;
    if (i < n) {
        const QChar q = p[i];
        if (q == u'*' || q == u'?')
            return none;
        if (q == u'{') {
            least = 0;
            qsizetype k = i + 1;
            while (k < n && p[k].isDigit() && p[k].unicode() < 0x80)
                least = std::min(least * 10 + (p[k++].unicode() - u'0'), 1000);
            if (k == i + 1 || k >= n || (p[k] != u',' && p[k] != u'}'))
                return none; // not a count: the engine reads "{" as text
            if (least == 0)
                return none;
        } else if (q == u'+') {
            // one or more
        } else if (q == u'\\' && i + 1 < n && p[i + 1] == letter) {
            // "\s\s+" and the like: the second class counts when no quantifier makes it optional.
            const QChar after = i + 2 < n ? p[i + 2] : QChar();
            if (after != u'*' && after != u'?' && after != u'{')
                least = 2;
        }
    }
    run.length = least >= 2 ? 2 : 1;
    return run;
}

qsizetype findStartRun(QStringView text, qsizetype from, const StartRun& run) {
    const auto* t = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype n = text.size();
    const qsizetype need = run.length;
    qsizetype i = from < 0 ? 0 : from;
#if defined(__x86_64__)
    if (text::processorHasAvx2())
        if (const qsizetype at = findStartRunWide(t, n, i, run); at >= 0)
            return at;
#endif
#ifdef __SSE2__
    // Eight units at a time; a lane counts where it and the `need - 1` units after it are candidates
    // (two mask bits per lane: a lane and the next one are both set in `mask & mask >> 2`; the last lane
    // is paired with the unit after the block). Each place found is checked unit by unit, as the vector
    // test lets a few more units through.
    while (i + 8 <= n) {
        const unsigned mask = unsigned(_mm_movemask_epi8(
            candidates(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i)), run.kind)));
        unsigned starts = need == 1 ? mask : mask & (mask >> 2);
        if (need == 2 && (mask & 0x8000) && i + 8 < n)
            starts |= 0x4000; // lane 7, to be checked with the unit after it
        if (starts != 0)
            if (const qsizetype at = firstRunAmong(t, i, starts, run); at >= 0)
                return at;
        i += 8;
    }
#endif
    for (; i + need <= n; ++i)
        if (maybeIn(run.kind, t[i]) && (need == 1 || mayContinue(run.kind, t[i + 1])))
            return i;
    return -1;
}

bool mayHoldStartRun(QByteArrayView utf8, const StartRun& run, bool atStart) {
    if (!run.isSet())
        return true;
    const bool space = run.kind == StartRun::Kind::Space;
    // A byte that stands for an ASCII unit of the class, and a first byte of a longer sequence whose
    // character may be in it: for whitespace the sequences of U+0080..U+00BF (NEL, no-break space),
    // U+1000..U+3FFF (Ogham, Mongolian, general punctuation, ideographic space) and U+F000..U+FFFF
    // (byte-order mark); for digits everything from U+0640 on.
    auto asciiMember = [space](uchar b) { return space ? b <= 0x20 : (b >= '0' && b <= '9'); };
    auto wideMember = [space](uchar b) {
        return space ? (b == 0xC2 || b == 0xE1 || b == 0xE2 || b == 0xE3 || b == 0xEF) : b >= 0xD9;
    };
    const auto* const bytes = reinterpret_cast<const uchar*>(utf8.data());
    const qsizetype n = utf8.size();
    if (atStart)
        return n > 0 && (asciiMember(bytes[0]) || wideMember(bytes[0]));
    qsizetype i = 0;
    int streak = 0; // ASCII members just before byte i
#ifdef __SSE2__
    // Sixteen bytes at a time: a wide member answers at once; a run of ASCII members is found from the
    // bit mask of the block and the member that ended the block before.
    const __m128i spaceTop = _mm_set1_epi8(0x20);
    while (i + 16 <= n) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        __m128i ascii, wide;
        if (space) {
            ascii = _mm_cmpeq_epi8(_mm_min_epu8(v, spaceTop), v); // b <= 0x20
            // 0xC2, 0xE1..0xE3 ((b - 0xE1) <= 2 unsigned), 0xEF
            const __m128i e = _mm_sub_epi8(v, _mm_set1_epi8(char(0xE1)));
            wide = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(char(0xC2))),
                                _mm_cmpeq_epi8(_mm_min_epu8(e, _mm_set1_epi8(2)), e));
            wide = _mm_or_si128(wide, _mm_cmpeq_epi8(v, _mm_set1_epi8(char(0xEF))));
        } else {
            const __m128i d = _mm_sub_epi8(v, _mm_set1_epi8('0'));
            ascii = _mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(9)), d);         // '0'..'9'
            wide = _mm_cmpeq_epi8(_mm_max_epu8(v, _mm_set1_epi8(char(0xD9))), v); // b >= 0xD9
        }
        if (_mm_movemask_epi8(wide) != 0)
            return true;
        const unsigned mask = unsigned(_mm_movemask_epi8(ascii));
        if (run.length <= 1 ? mask != 0 : ((mask & (mask >> 1)) != 0 || (streak > 0 && (mask & 1))))
            return true;
        streak = (mask >> 15) & 1;
        i += 16;
    }
#endif
    for (; i < n; ++i) {
        const uchar b = bytes[i];
        if (wideMember(b))
            return true;
        streak = asciiMember(b) ? streak + 1 : 0;
        if (streak >= run.length)
            return true;
    }
    return false;
}

} // namespace gridora::rules
