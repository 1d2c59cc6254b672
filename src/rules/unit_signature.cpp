/*
 * Builds a 256-bit summary of the UTF-16 units in a text and the matching demands of a rule line,
 * so that mayHold() can compare the two with a few word operations. take() marks one byte per
 * bucket and then packs the bytes into four words; bucketsOf() and needsOf() set bits directly.
 * Each path has to compute the same bucket as UnitSignature::bucket(), or a unit that is present
 * could be reported missing and its line passed over.
 */
#include "rules/unit_signature.h"

#include "text/byte_scan.h"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace gridora::rules {

namespace {

void setBit(UnitSignature::Bits& bits, unsigned bucket) {
    // The upper bits choose the word, the lower six the bit: bucket 81 is bit 17 of word 1.
    bits[bucket >> 6] |= std::uint64_t(1) << (bucket & 63);
}

#if defined(__x86_64__)
// markBuckets() sixteen units at a time, for processors with AVX2: the whole steps from `i` on.
__attribute__((target("avx2"))) void markBucketsWide(const char16_t* u, qsizetype n, qsizetype& i,
                                                     unsigned char (&seen)[256]) {
    const __m256i zero = _mm256_setzero_si256();
    for (; i + 16 <= n; i += 16) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(u + i));
        // Range test in unsigned arithmetic: units below "A" wrap to large values, and the
        // saturating subtraction of 25 leaves zero only for offsets 0 to 25. "C" gives 2, then 0;
        // "@" gives 0xFFFF, then 0xFFE6.
        const __m256i latin = _mm256_cmpeq_epi16(
            _mm256_subs_epu16(_mm256_sub_epi16(v, _mm256_set1_epi16(short(u'A'))), _mm256_set1_epi16(25)),
            zero);
        const __m256i cyrillic = _mm256_cmpeq_epi16(
            _mm256_subs_epu16(_mm256_sub_epi16(v, _mm256_set1_epi16(short(0x410))), _mm256_set1_epi16(31)),
            zero);
        const __m256i folded =
            _mm256_add_epi16(v, _mm256_and_si256(_mm256_or_si256(latin, cyrillic), _mm256_set1_epi16(0x20)));
        // U+0410 was folded to 0x430; its high byte 4 shifted left by 5 adds 0x80, and the low
        // byte of 0x4B0 is bucket 0xB0.
        const __m256i buckets =
            _mm256_and_si256(_mm256_add_epi16(folded, _mm256_slli_epi16(_mm256_srli_epi16(folded, 8), 5)),
                             _mm256_set1_epi16(0xFF));
        alignas(32) std::uint16_t lanes[16];
        _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), buckets);
        for (std::uint16_t b : lanes)
            seen[b] = 1;
    }
}
#endif

// Marks the buckets of `units` in `seen` (a byte per bucket: independent stores, where setting bits
// would chain every unit to the one before).
void markBuckets(const char16_t* u, qsizetype n, unsigned char (&seen)[256]) {
    qsizetype i = 0;
#if defined(__x86_64__)
    // The wide steps advance i, so the loops below take only what is left, fewer than sixteen
    // units.
    if (text::processorHasAvx2())
        markBucketsWide(u, n, i, seen);
#endif
#ifdef __SSE2__
    // Eight units at a time: the same folding and bucket as UnitSignature::bucket().
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u + i));
        const __m128i latin = _mm_cmpeq_epi16(
            _mm_subs_epu16(_mm_sub_epi16(v, _mm_set1_epi16(short(u'A'))), _mm_set1_epi16(25)), zero);
        const __m128i cyrillic = _mm_cmpeq_epi16(
            _mm_subs_epu16(_mm_sub_epi16(v, _mm_set1_epi16(short(0x410))), _mm_set1_epi16(31)), zero);
        const __m128i folded =
            _mm_add_epi16(v, _mm_and_si128(_mm_or_si128(latin, cyrillic), _mm_set1_epi16(0x20)));
        const __m128i buckets = _mm_and_si128(
            _mm_add_epi16(folded, _mm_slli_epi16(_mm_srli_epi16(folded, 8), 5)), _mm_set1_epi16(0xFF));
        alignas(16) std::uint16_t lanes[8];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), buckets);
        for (std::uint16_t b : lanes)
            seen[b] = 1;
    }
#endif
    for (; i < n; ++i)
        seen[UnitSignature::bucket(u[i])] = 1;
}

} // namespace

void UnitSignature::take(QStringView text) {
    unsigned char seen[256] = {};
    markBuckets(reinterpret_cast<const char16_t*>(text.utf16()), text.size(), seen);
#ifdef __SSE2__
    for (int w = 0; w < 4; ++w) {
        std::uint64_t word = 0;
        for (int k = 0; k < 4; ++k) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(seen + 64 * w + 16 * k));
            // The compare flags the zero bytes, so the mask is inverted to show the marked ones
            // and cut to sixteen bits. Bucket 81 is read with w 1 and k 1 and lands on bit 17 of
            // word 1.
            const unsigned held =
                unsigned(~_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128()))) & 0xFFFFu;
            word |= std::uint64_t(held) << (16 * k);
        }
        bits_[size_t(w)] = word;
    }
#else
    bits_ = {};
    for (unsigned b = 0; b < 256; ++b)
        if (seen[b])
            setBit(bits_, b);
#endif
}

UnitSignature::Bits UnitSignature::bucketsOf(QStringView units) {
    Bits bits{};
    for (QChar u : units)
        setBit(bits, bucket(u.unicode()));
    return bits;
}

UnitSignature::Needs UnitSignature::needsOf(const text::RequiredText& required) {
    Needs needs;
    for (const QVarLengthArray<char16_t, 4>& forms : required.characterForms()) {
        Bits group{};
        int buckets = 0;
        unsigned only = 0;
        for (char16_t u : forms) {
            const unsigned b = bucket(u);
            // Forms that share a bucket count once: "a" and "A" both give 0x61, a single bucket
            // that goes into all.
            if (!(group[b >> 6] >> (b & 63) & 1)) {
                setBit(group, b);
                ++buckets;
                only = b;
            }
        }
        // A character with no forms adds nothing, since an empty group in anyOf would make
        // mayHold() refuse every text.
        if (buckets == 1)
            setBit(needs.all, only);
        else if (buckets > 1)
            needs.anyOf.push_back(group);
    }
    return needs;
}

} // namespace gridora::rules
