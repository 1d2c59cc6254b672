#pragma once

#include <QtGlobal>

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace gridora::text {

// Four byte values looked for at once; a set of fewer values repeats one of them.
struct ByteSet4 {
    uchar a, b, c, d;
    bool contains(uchar x) const { return x == a || x == b || x == c || x == d; }
};

// Calls visit(q) for every q of [p, end) whose byte belongs to `set`, in rising order, until visit
// returns true; returns that q, or `end`. One pass however many bytes of the set the span holds. Sixteen
// bytes are compared at a time where the processor has SSE2 (every x86-64 does), the last few in the block
// that ends at `end`; elsewhere, and for fewer than sixteen bytes, one byte at a time.
template <typename Visit>
const uchar* visitBytes(const uchar* p, const uchar* end, ByteSet4 set, Visit&& visit) {
#if defined(__SSE2__)
    if (end - p >= 16) {
        const __m128i va = _mm_set1_epi8(char(set.a));
        const __m128i vb = _mm_set1_epi8(char(set.b));
        const __m128i vc = _mm_set1_epi8(char(set.c));
        const __m128i vd = _mm_set1_epi8(char(set.d));
        const auto hits = [&](const uchar* at) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)),
                                             _mm_or_si128(_mm_cmpeq_epi8(v, vc), _mm_cmpeq_epi8(v, vd)));
            return unsigned(_mm_movemask_epi8(hit));
        };
        const auto visitMask = [&](const uchar* at, unsigned mask) -> const uchar* {
            for (; mask != 0; mask &= mask - 1)
                if (visit(at + __builtin_ctz(mask)))
                    return at + __builtin_ctz(mask);
            return nullptr;
        };
        for (; end - p >= 16; p += 16)
            if (const uchar* q = visitMask(p, hits(p)))
                return q;
        if (p == end)
            return end;
        // The block ending at `end` holds the bytes left, after some already visited.
        const uchar* const last = end - 16;
        const unsigned shift = unsigned(p - last);
        const uchar* q = visitMask(p, hits(last) >> shift);
        return q ? q : end;
    }
#endif
    for (; p < end; ++p)
        if (set.contains(*p) && visit(p))
            return p;
    return end;
}

// The first byte of [p, end) that belongs to `set`, or `end`.
inline const uchar* findFirstOf(const uchar* p, const uchar* end, ByteSet4 set) {
    return visitBytes(p, end, set, [](const uchar*) { return true; });
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
// Whether the processor runs AVX2 code; asked of it once. Vector paths built for AVX2 are taken only then.
inline bool processorHasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

#if defined(__x86_64__)
// visitUnits() sixteen units at a time: every whole step from `p` on; sets `p` where the steps ended and
// returns the place `visit` accepted, or nullptr.
template <int N, typename Visit>
__attribute__((target("avx2"))) const char16_t* visitUnitsWide(const char16_t*& p, const char16_t* end,
                                                               const char16_t* units, Visit& visit) {
    __m256i wanted[N];
    for (int k = 0; k < N; ++k)
        wanted[k] = _mm256_set1_epi16(short(units[k]));
    for (; end - p >= 16; p += 16) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        __m256i hit = _mm256_cmpeq_epi16(v, wanted[0]);
        for (int k = 1; k < N; ++k)
            hit = _mm256_or_si256(hit, _mm256_cmpeq_epi16(v, wanted[k]));
        for (unsigned mask = unsigned(_mm256_movemask_epi8(hit)); mask != 0; mask &= mask - 1) {
            const int bit = __builtin_ctz(mask);
            mask &= ~(2u << bit); // each unit gives two bits: the pair is passed at once
            if (visit(p + bit / 2))
                return p + bit / 2;
        }
    }
    return nullptr;
}
#endif

// Calls visit(q) for every q of [p, end) whose unit is one of units[0..N) (N from 1 to 4), in rising
// order, until visit returns true; returns that q, or `end`. One pass over the text however many places
// it holds: a search whose candidates are frequent pays for each candidate, not for a new scan after it.
// Sixteen units are compared at a time where the processor has AVX2, eight where it has SSE2; elsewhere
// one at a time.
template <int N, typename Visit>
const char16_t* visitUnits(const char16_t* p, const char16_t* end, const char16_t* units, Visit&& visit) {
    static_assert(N >= 1 && N <= 4);
#if defined(__x86_64__)
    if (end - p >= 16 && processorHasAvx2())
        if (const char16_t* at = visitUnitsWide<N>(p, end, units, visit))
            return at;
#endif
#if defined(__SSE2__)
    __m128i wanted[N];
    for (int k = 0; k < N; ++k)
        wanted[k] = _mm_set1_epi16(short(units[k]));
    for (; end - p >= 8; p += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i hit = _mm_cmpeq_epi16(v, wanted[0]);
        for (int k = 1; k < N; ++k)
            hit = _mm_or_si128(hit, _mm_cmpeq_epi16(v, wanted[k]));
        for (unsigned mask = unsigned(_mm_movemask_epi8(hit)); mask != 0; mask &= mask - 1) {
            const int bit = __builtin_ctz(mask);
            mask &= ~(2u << bit);
            if (visit(p + bit / 2))
                return p + bit / 2;
        }
    }
#endif
    for (; p < end; ++p)
        for (int k = 0; k < N; ++k)
            if (*p == units[k]) {
                if (visit(p))
                    return p;
                break;
            }
    return end;
}

// visitUnits() for `count` units known only at run time: up to four in one vector comparison, more one
// unit at a time.
template <typename Visit>
const char16_t* visitUnitsAmong(const char16_t* p, const char16_t* end, const char16_t* units,
                                qsizetype count, Visit&& visit) {
    switch (count) {
    case 1:
        return visitUnits<1>(p, end, units, visit);
    case 2:
        return visitUnits<2>(p, end, units, visit);
    case 3:
        return visitUnits<3>(p, end, units, visit);
    case 4:
        return visitUnits<4>(p, end, units, visit);
    default:
        for (; p < end; ++p)
            for (qsizetype k = 0; k < count; ++k)
                if (*p == units[k]) {
                    if (visit(p))
                        return p;
                    break;
                }
        return end;
    }
}

// The first unit of [p, end) that is one of units[0..N) (N from 1 to 4), or `end`.
template <int N>
const char16_t* findFirstOfUnits(const char16_t* p, const char16_t* end, const char16_t* units) {
    return visitUnits<N>(p, end, units, [](const char16_t*) { return true; });
}

} // namespace gridora::text
