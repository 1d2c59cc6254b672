#pragma once

#include <QtGlobal>

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gridora::text {

// Four byte values looked for at once; a set of fewer values repeats one of them.
struct ByteSet4 {
    uchar a, b, c, d;
    bool contains(uchar x) const { return x == a || x == b || x == c || x == d; }
};

// The first byte of [p, end) that belongs to `set`, or `end`. Sixteen bytes are compared at a time where
// the processor has SSE2 (every x86-64 does); elsewhere one byte at a time.
inline const uchar* findFirstOf(const uchar* p, const uchar* end, ByteSet4 set) {
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi8(char(set.a));
    const __m128i vb = _mm_set1_epi8(char(set.b));
    const __m128i vc = _mm_set1_epi8(char(set.c));
    const __m128i vd = _mm_set1_epi8(char(set.d));
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)),
                                         _mm_or_si128(_mm_cmpeq_epi8(v, vc), _mm_cmpeq_epi8(v, vd)));
        const int mask = _mm_movemask_epi8(hit);
        if (mask != 0)
            return p + __builtin_ctz(unsigned(mask));
        p += 16;
    }
#endif
    while (p < end && !set.contains(*p))
        ++p;
    return p;
}

// The first unit of [p, end) that is one of units[0..N) (N from 1 to 4), or `end`. Eight units are compared
// at a time where the processor has SSE2; elsewhere one unit at a time.
template <int N>
const char16_t* findFirstOfUnits(const char16_t* p, const char16_t* end, const char16_t* units) {
    static_assert(N >= 1 && N <= 4);
#if defined(__SSE2__)
    __m128i wanted[N];
    for (int k = 0; k < N; ++k)
        wanted[k] = _mm_set1_epi16(short(units[k]));
    while (end - p >= 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i hit = _mm_cmpeq_epi16(v, wanted[0]);
        for (int k = 1; k < N; ++k)
            hit = _mm_or_si128(hit, _mm_cmpeq_epi16(v, wanted[k]));
        const int mask = _mm_movemask_epi8(hit);
        if (mask != 0)
            return p + __builtin_ctz(unsigned(mask)) / 2;
        p += 8;
    }
#endif
    for (; p < end; ++p)
        for (int k = 0; k < N; ++k)
            if (*p == units[k])
                return p;
    return end;
}

} // namespace gridora::text
