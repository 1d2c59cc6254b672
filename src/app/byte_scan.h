/*
 * Counts a byte value in a buffer, 16 bytes at a time with SSE2, and brings the text layer's byte
 * search into gridora::app.
 */
#pragma once

#include "text/byte_scan.h"

#include <QtGlobal>

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gridora::app {

using text::ByteSet4;
using text::findFirstOf;

// How many bytes of [p, end) equal `value`.
inline qsizetype countByte(const uchar* p, const uchar* end, uchar value) {
    qsizetype count = 0;
#if defined(__SSE2__)
    const __m128i v = _mm_set1_epi8(char(value));
    while (end - p >= 16) {
        // One mask bit per equal byte, so the popcount is the number of matches.
        const int mask =
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), v));
        count += __builtin_popcount(unsigned(mask));
        p += 16;
    }
#endif
    // The last 0 to 15 bytes, or everything without SSE2.
    for (; p < end; ++p)
        count += *p == value;
    return count;
}

} // namespace gridora::app
