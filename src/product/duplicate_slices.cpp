#include "product/duplicate_slices.h"

#include "text/byte_scan.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__GNUC__)
// The lane helpers are inlined into this file's counting alone: no vector crosses a call, so the note
// that 256-bit vectors pass differently without AVX does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"
#define GRIDORA_INLINE inline __attribute__((always_inline))
#else
#define GRIDORA_INLINE inline
#endif
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define GRIDORA_WIDE_LANES 1
#else
#define GRIDORA_WIDE_LANES 0
#endif

namespace gridora::product {

namespace {

// A word in at least one title of kDenseShare (and in kDenseLeast titles) gets a bit row: past that,
// comparing the titles that share it one by one costs more than its row.
constexpr int kDenseShare = 512;
constexpr int kDenseLeast = 16;
// The bit rows together stay within this many bytes; the most frequent words get them first.
constexpr qint64 kRowBytes = qint64(64) << 20;
// Titles of more words than fit in 8 count slices take the general count of up to 31 slices.
constexpr int kMostSlices = 31;
// Blocks of 64 titles handled side by side.
constexpr int kLanes = 4;

constexpr std::uint64_t bitOf(int i) {
    return std::uint64_t(1) << (i & 63);
}

int sliceCount(int words) {
    return std::max(1, int(std::bit_width(unsigned(words))));
}

// Four blocks of 64 titles side by side, so one operation serves 256 titles on cores with wide vector
// registers.
#if defined(__GNUC__)
using Lanes = std::uint64_t __attribute__((vector_size(kLanes * 8)));
#else
struct Lanes {
    std::uint64_t v[kLanes];
    std::uint64_t& operator[](int i) { return v[i]; }
    std::uint64_t operator[](int i) const { return v[i]; }
    friend Lanes operator&(Lanes a, Lanes b) {
        for (int i = 0; i < kLanes; ++i)
            a.v[i] &= b.v[i];
        return a;
    }
    friend Lanes operator|(Lanes a, Lanes b) {
        for (int i = 0; i < kLanes; ++i)
            a.v[i] |= b.v[i];
        return a;
    }
    friend Lanes operator^(Lanes a, Lanes b) {
        for (int i = 0; i < kLanes; ++i)
            a.v[i] ^= b.v[i];
        return a;
    }
    friend Lanes operator~(Lanes a) {
        for (int i = 0; i < kLanes; ++i)
            a.v[i] = ~a.v[i];
        return a;
    }
    Lanes& operator&=(Lanes b) { return *this = *this & b; }
    Lanes& operator|=(Lanes b) { return *this = *this | b; }
    Lanes& operator^=(Lanes b) { return *this = *this ^ b; }
};
#endif

GRIDORA_INLINE Lanes loadLanes(const std::uint64_t* p) {
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

GRIDORA_INLINE void storeLanes(std::uint64_t* p, Lanes v) {
    std::memcpy(p, &v, sizeof v);
}

GRIDORA_INLINE bool noLane(Lanes v) {
    std::uint64_t any = 0;
    for (int i = 0; i < kLanes; ++i)
        any |= v[i];
    return any == 0;
}

} // namespace

namespace {

// Counts one title's words in the later titles of lane groups [begin, end) and marks the codes found.
// Slices: the count's bit slices, 0 for as many as the title's word count needs (up to kMostSlices).
// Unit: every frequent word of the title occurs once in it (the usual case, counted with fixed loops).
template <int Slices, bool Unit> GRIDORA_INLINE void countGroups(const SlicedPairCounter::GroupRun& run) {
    constexpr int kSlices = Slices > 0 ? Slices : kMostSlices;
    const int na = run.na;
    const int slices = Slices > 0 ? Slices : sliceCount(na);
    const int x = run.x;
    const int firstBlock = (x + 1) >> 6;
    SlicedPairCounter::Counted& title = *run.title;
    // Local copies: the marks written below could otherwise be taken to alias them.
    const int* next = title.oneByOne.data() + title.next;
    const int* const oneByOneEnd = title.oneByOne.data() + title.oneByOne.size();
    const SlicedPairCounter::CountedRow* const rows = run.rows;
    const int rowCount = run.rowCount;
    std::uint64_t* byCode[7];
    for (int code = 1; code <= 6; ++code)
        byCode[code] = run.byCode[size_t(code)];
    Lanes found[7] = {};
    for (int g = run.begin; g < run.end; ++g) {
        const size_t at = size_t(g) * kLanes;
        Lanes valid = loadLanes(run.taking + at);
        if (g == firstBlock / kLanes || (next != oneByOneEnd && *next >> 6 < (g + 1) * kLanes)) {
            // the title itself and earlier titles, and the later titles compared one by one, left out
            std::uint64_t keep[kLanes];
            for (int l = 0; l < kLanes; ++l) {
                const int block = g * kLanes + l;
                keep[l] = block < firstBlock    ? 0
                          : block == firstBlock ? ~std::uint64_t(0) << ((x + 1) & 63)
                                                : ~std::uint64_t(0);
            }
            while (next != oneByOneEnd && *next >> 6 < (g + 1) * kLanes) {
                const int y = *next++;
                keep[(y >> 6) - g * kLanes] &= ~bitOf(y);
            }
            valid &= loadLanes(keep);
        }
        // c[s]: bit s of each later title's count of this title's words it holds
        Lanes c[kSlices] = {};
        Lanes any = {};
        for (int r = 0; r < rowCount; ++r) {
            const Lanes bits = loadLanes(rows[r].bits + at) & valid;
            any |= bits;
            if constexpr (Unit) {
                Lanes carry = bits;
                for (int s = 0; s < slices; ++s) {
                    const Lanes carried = c[s] & carry;
                    c[s] ^= carry;
                    carry = carried;
                }
                continue;
            }
            const int weight = rows[r].weight;
            for (int from = 0; from < slices; ++from) {
                if (!(weight >> from & 1))
                    continue;
                Lanes carry = bits;
                for (int s = from; s < slices; ++s) {
                    const Lanes carried = c[s] & carry;
                    c[s] ^= carry;
                    carry = carried;
                }
            }
        }
        if (noLane(any))
            continue;
        // d[s]: bit s of the words of this title each later title lacks (na - c), and whether the
        // count equals the later title's word count
        Lanes d[kSlices];
        Lanes borrow = {};
        Lanes allOfLater = loadLanes(run.below + at) & any;
        for (int s = 0; s < slices; ++s) {
            if (na >> s & 1) {
                d[s] = ~(c[s] ^ borrow);
                borrow &= c[s];
            } else {
                d[s] = c[s] ^ borrow;
                borrow |= c[s];
            }
            allOfLater &= ~(c[s] ^ loadLanes(run.lengths + size_t(s) * run.stride + at));
        }
        Lanes fewLacking = any; // at most seven words lacking
        for (int s = 3; s < slices; ++s)
            fewLacking &= ~d[s];
        const Lanes d0 = d[0];
        const Lanes d1 = slices > 1 ? d[1] : Lanes{};
        const Lanes d2 = slices > 2 ? d[2] : Lanes{};
        const Lanes atMost3 = fewLacking & ~d2;
        const Lanes atMost1 = atMost3 & ~d1;
        const Lanes allOfEarlier = atMost1 & ~d0;
        Lanes upTo[7];
        upTo[1] = allOfEarlier & allOfLater;
        upTo[2] = allOfEarlier | allOfLater;
        upTo[3] = upTo[2] | atMost1;
        upTo[4] = upTo[2] | (atMost3 & ~(d1 & d0));
        upTo[5] = upTo[2] | atMost3;
        upTo[6] = upTo[2] | (fewLacking & ~(d2 & (d1 | d0)));
        // codes 1 to 4 are rare among frequent words: marked only where found (each mask holds the
        // stronger ones)
        for (int code = noLane(upTo[4]) ? 5 : 1; code <= 6; ++code) {
            storeLanes(byCode[code] + at, loadLanes(byCode[code] + at) | upTo[code]);
            found[code] |= upTo[code];
        }
    }
    title.next = size_t(next - title.oneByOne.data());
    for (int code = 1; code <= 6; ++code)
        for (int l = 0; l < kLanes; ++l)
            title.found[size_t(code)] |= found[code][l];
}

using GroupCount = void (*)(const SlicedPairCounter::GroupRun&);

template <int Slices, bool Unit> void countGroupsPlain(const SlicedPairCounter::GroupRun& run) {
    countGroups<Slices, Unit>(run);
}

#if GRIDORA_WIDE_LANES
// The same count compiled for 256-bit vector registers, taken where the processor has them.
template <int Slices, bool Unit>
__attribute__((target("avx2"))) void countGroupsWide(const SlicedPairCounter::GroupRun& run) {
    countGroups<Slices, Unit>(run);
}
#endif

#define GRIDORA_KERNELS(name, unit)                                                                          \
    {                                                                                                        \
        name<0, unit>, name<1, unit>, name<2, unit>, name<3, unit>, name<4, unit>, name<5, unit>,            \
            name<6, unit>, name<7, unit>, name<8, unit>                                                      \
    }

// The count for a title of `slices` count slices.
GroupCount groupCount(int slices, bool unit) {
    const int at = slices <= 8 ? slices : 0;
#if GRIDORA_WIDE_LANES
    if (text::processorHasAvx2()) {
        static constexpr GroupCount kUnit[] = GRIDORA_KERNELS(countGroupsWide, true);
        static constexpr GroupCount kWeighted[] = GRIDORA_KERNELS(countGroupsWide, false);
        return unit ? kUnit[at] : kWeighted[at];
    }
#endif
    static constexpr GroupCount kUnit[] = GRIDORA_KERNELS(countGroupsPlain, true);
    static constexpr GroupCount kWeighted[] = GRIDORA_KERNELS(countGroupsPlain, false);
    return unit ? kUnit[at] : kWeighted[at];
}

#undef GRIDORA_KERNELS

} // namespace

SlicedPairCounter::SlicedPairCounter(const TitleWordTable& table)
    : t_(table), n_(table.titleCount()),
      blocks_(((table.titleCount() + 63) / 64 + kLanes - 1) / kLanes * kLanes) {
    const size_t blocks = size_t(blocks_);
    taking_.assign(blocks, 0);
    std::vector<int> frequency(size_t(t_.vocabulary), 0);
    int longest = 0;
    for (int i = 0; i < n_; ++i) {
        if (t_.skip[size_t(i)] || t_.totals[size_t(i)] == 0)
            continue;
        taking_[size_t(i) >> 6] |= bitOf(i);
        longest = std::max(longest, t_.totals[size_t(i)]);
        for (int k = t_.start[size_t(i)]; k < t_.start[size_t(i) + 1]; ++k)
            ++frequency[size_t(t_.ids[size_t(k)])];
    }

    std::vector<int> frequent;
    for (int w = 0; w < t_.vocabulary; ++w)
        if (frequency[size_t(w)] >= kDenseLeast && qint64(frequency[size_t(w)]) * kDenseShare >= n_)
            frequent.push_back(w);
    std::stable_sort(frequent.begin(), frequent.end(),
                     [&](int a, int b) { return frequency[size_t(a)] > frequency[size_t(b)]; });
    const qint64 mostRows = std::max<qint64>(1, kRowBytes / qint64(std::max<size_t>(1, blocks * 8)));
    if (qint64(frequent.size()) > mostRows)
        frequent.resize(size_t(mostRows));
    denseIndex_.assign(size_t(t_.vocabulary), -1);
    for (size_t r = 0; r < frequent.size(); ++r)
        denseIndex_[size_t(frequent[r])] = int(r);
    rows_.assign(frequent.size() * blocks, 0);

    lengthSlices_ = sliceCount(longest);
    lengths_.assign(size_t(lengthSlices_) * blocks, 0);
    below_.assign(size_t(lengthSlices_ + 1) * blocks, 0);
    for (int i = 0; i < n_; ++i) {
        if (!(taking_[size_t(i) >> 6] & bitOf(i)))
            continue;
        const size_t b = size_t(i) >> 6;
        for (int k = t_.start[size_t(i)]; k < t_.start[size_t(i) + 1]; ++k)
            if (const int row = denseIndex_[size_t(t_.ids[size_t(k)])]; row >= 0)
                rows_[size_t(row) * blocks + b] |= bitOf(i);
        const unsigned total = unsigned(t_.totals[size_t(i)]);
        for (int s = 0; s < lengthSlices_; ++s)
            if (total >> s & 1)
                lengths_[size_t(s) * blocks + b] |= bitOf(i);
        for (int s = 0; s <= lengthSlices_; ++s)
            if (s >= 32 || total < (1u << s))
                below_[size_t(s) * blocks + b] |= bitOf(i);
    }

    listStart_.assign(size_t(t_.vocabulary) + 1, 0);
    for (int w = 0; w < t_.vocabulary; ++w)
        listStart_[size_t(w) + 1] =
            listStart_[size_t(w)] + (denseIndex_[size_t(w)] < 0 ? frequency[size_t(w)] : 0);
    listTitles_.resize(size_t(listStart_.back()));
    std::vector<int> fill(listStart_.begin(), listStart_.end() - 1);
    for (int i = 0; i < n_; ++i)
        if (taking_[size_t(i) >> 6] & bitOf(i))
            for (int k = t_.start[size_t(i)]; k < t_.start[size_t(i) + 1]; ++k)
                if (const int w = t_.ids[size_t(k)]; denseIndex_[size_t(w)] < 0)
                    listTitles_[size_t(fill[size_t(w)]++)] = i;

    // One comparison per pair sharing a rare word, and the vector operations per frequent word and
    // count slice for every later lane group of a title with frequent words.
    for (int w = 0; w < t_.vocabulary; ++w)
        if (denseIndex_[size_t(w)] < 0)
            cost_ += qint64(frequency[size_t(w)]) * (frequency[size_t(w)] - 1) / 2;
    for (int i = 0; i < n_; ++i) {
        if (!(taking_[size_t(i) >> 6] & bitOf(i)))
            continue;
        int dense = 0;
        for (int k = t_.start[size_t(i)]; k < t_.start[size_t(i) + 1]; ++k)
            dense += int(denseIndex_[size_t(t_.ids[size_t(k)])] >= 0);
        if (dense > 0) {
            const int slices = sliceCount(t_.totals[size_t(i)]);
            cost_ += qint64(blocks_ - (i + 1) / 64) / kLanes * (3 * slices * dense + 14 * slices + 40) / 100;
        }
    }
}

SlicedPairCounter::Marks SlicedPairCounter::makeMarks() const {
    Marks marks;
    for (auto& codes : marks.byCode)
        codes.assign(size_t(blocks_), 0);
    marks.oneByOne.assign(size_t(blocks_), 0);
    return marks;
}

int SlicedPairCounter::markedCode(const Marks& marks, int i) {
    for (int code = 1; code <= 6; ++code)
        if (marks.byCode[size_t(code)][size_t(i) >> 6] & bitOf(i))
            return code;
    return 0;
}

void SlicedPairCounter::countFrom(int from, int to, Marks& marks, int* codes) const {
    // Each title first compares the later titles sharing one of its rare words one by one; they are
    // left out of its counting.
    marks.counted.resize(size_t(to - from));
    int firstBlock = blocks_;
    for (int x = from; x < to; ++x) {
        Counted& title = marks.counted[size_t(x - from)];
        title.rows.clear();
        title.oneByOne.clear();
        title.next = 0;
        title.found.fill(0);
        codes[x] = 0;
        if (!(taking_[size_t(x) >> 6] & bitOf(x)))
            continue;
        int best = 0;
        for (int k = t_.start[size_t(x)]; k < t_.start[size_t(x) + 1]; ++k) {
            const int w = t_.ids[size_t(k)];
            if (const int row = denseIndex_[size_t(w)]; row >= 0) {
                title.rows.push_back({rows_.data() + size_t(row) * size_t(blocks_), t_.counts[size_t(k)]});
                continue;
            }
            const int* e = listTitles_.data() + listStart_[size_t(w) + 1];
            for (const int* y = std::upper_bound(listTitles_.data() + listStart_[size_t(w)], e, x); y != e;
                 ++y) {
                std::uint64_t& seen = marks.oneByOne[size_t(*y) >> 6];
                if (seen & bitOf(*y))
                    continue;
                seen |= bitOf(*y);
                title.oneByOne.push_back(*y);
                const int code = titlePairCode(t_, x, *y);
                if (code != 0) {
                    marks.byCode[size_t(code)][size_t(*y) >> 6] |= bitOf(*y);
                    if (best == 0 || code < best)
                        best = code;
                }
            }
        }
        for (int y : title.oneByOne)
            marks.oneByOne[size_t(y) >> 6] = 0;
        std::sort(title.oneByOne.begin(), title.oneByOne.end());
        codes[x] = best;
        title.unitWeights = std::all_of(title.rows.begin(), title.rows.end(),
                                        [](const CountedRow& r) { return r.weight == 1; });
        if (!title.rows.empty())
            firstBlock = std::min(firstBlock, (x + 1) >> 6);
    }

    // Then the titles count together a stretch of later blocks at a time, so the bit rows and marks
    // of a stretch stay in the core's cache while every title of the group goes through it.
    constexpr int kStretch = 32; // lane groups
    const int groups = blocks_ / kLanes;
    GroupRun run{};
    run.taking = taking_.data();
    run.lengths = lengths_.data();
    run.stride = size_t(blocks_);
    for (int code = 1; code <= 6; ++code)
        run.byCode[size_t(code)] = marks.byCode[size_t(code)].data();
    for (int stretch = firstBlock / kLanes; stretch < groups; stretch += kStretch) {
        const int stretchEnd = std::min(groups, stretch + kStretch);
        for (int x = from; x < to; ++x) {
            Counted& title = marks.counted[size_t(x - from)];
            run.begin = std::max(stretch, ((x + 1) >> 6) / kLanes);
            if (title.rows.empty() || run.begin >= stretchEnd)
                continue;
            run.end = stretchEnd;
            run.x = x;
            run.na = t_.totals[size_t(x)];
            run.rows = title.rows.data();
            run.rowCount = int(title.rows.size());
            run.title = &title;
            const int slices = sliceCount(run.na);
            run.below = below_.data() + size_t(slices) * size_t(blocks_);
            groupCount(slices, title.unitWeights)(run);
        }
    }
    for (int x = from; x < to; ++x) {
        const Counted& title = marks.counted[size_t(x - from)];
        for (int code = 1; code <= 6; ++code)
            if (title.found[size_t(code)] != 0) {
                if (codes[x] == 0 || code < codes[x])
                    codes[x] = code;
                break;
            }
    }
}

} // namespace gridora::product
