#include "text/byte_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace gridora::text;

namespace {

// The first of `units` in [from, end) one unit at a time.
template <int N>
qsizetype reference(const std::vector<char16_t>& text, qsizetype from, const char16_t* units) {
    for (qsizetype i = from; i < qsizetype(text.size()); ++i)
        if (std::count(units, units + N, text[size_t(i)]))
            return i;
    return qsizetype(text.size());
}

template <int N> void checkEveryPlacement() {
    const char16_t units[4] = {u'ж', u'Ж', u'<', 0xFFFF};
    for (qsizetype length = 0; length < 70; ++length)
        for (qsizetype at = 0; at <= length; ++at)
            for (qsizetype from : {qsizetype(0), qsizetype(1), qsizetype(7), qsizetype(17)}) {
                if (from > length)
                    continue;
                // Units that match none of the searched ones, one searched unit at `at` (none at the end),
                // and a second one further on.
                std::vector<char16_t> text(size_t(length), u'a');
                if (at < length)
                    text[size_t(at)] = units[at % N];
                if (at + 20 < length)
                    text[size_t(at + 20)] = units[0];
                const char16_t* found = findFirstOfUnits<N>(text.data() + from, text.data() + length, units);
                ASSERT_EQ(found - text.data(), reference<N>(text, from, units))
                    << N << " units, length " << length << ", at " << at << ", from " << from;
            }
}

} // namespace

// Every length around the eight- and sixteen-unit steps, the unit found in every place of a step and
// after it, from several starts.
TEST(FindFirstOfUnits, FindsTheFirstOfTheUnitsWhereverItStands) {
    checkEveryPlacement<1>();
    checkEveryPlacement<2>();
    checkEveryPlacement<3>();
    checkEveryPlacement<4>();
}

namespace {

template <int N> void checkEveryVisit() {
    const char16_t units[4] = {u'ж', u'Ж', u'<', 0xFFFF};
    for (qsizetype length = 0; length < 70; ++length)
        for (qsizetype at = 0; at <= length; ++at)
            for (int accept : {1, 2, 4}) {
                // Searched units at `at`, right after it, and every ninth place after that.
                std::vector<char16_t> text(size_t(length), u'a');
                for (qsizetype i = at; i < length; i += i == at ? 1 : 9)
                    text[size_t(i)] = units[i % N];
                std::vector<qsizetype> expected;
                for (qsizetype i = 0; i < length; ++i)
                    if (std::count(units, units + N, text[size_t(i)]))
                        expected.push_back(i);
                std::vector<qsizetype> visited;
                const char16_t* found =
                    visitUnits<N>(text.data(), text.data() + length, units, [&](const char16_t* q) {
                        visited.push_back(q - text.data());
                        return int(visited.size()) == accept;
                    });
                // Every place in order up to the accepted one, which is returned; all of them when none is.
                if (int(expected.size()) > accept)
                    expected.resize(size_t(accept));
                ASSERT_EQ(visited, expected) << N << " units, length " << length << ", at " << at;
                ASSERT_EQ(found - text.data(), int(expected.size()) == accept ? expected.back() : length);
            }
}

} // namespace

// The places of the units visited in order at every length around the vector steps, the visit ended by
// the first, second or fourth place.
TEST(VisitUnits, VisitsEveryPlaceInOrderUntilOneIsAccepted) {
    checkEveryVisit<1>();
    checkEveryVisit<2>();
    checkEveryVisit<3>();
    checkEveryVisit<4>();
}

// Every length around the sixteen-byte steps, the byte found in every place and after it, from several
// starts, for sets of one to four byte values.
TEST(FindFirstOf, FindsTheFirstByteOfTheSetWhereverItStands) {
    const ByteSet4 sets[] = {{0xB1, 0xB1, 0xB1, 0xB1}, {'<', 0x0D, '<', '<'}, {0xD0, 0x80, 'x', 0xFF}};
    for (const ByteSet4& set : sets)
        for (qsizetype length = 0; length < 70; ++length)
            for (qsizetype at = 0; at <= length; ++at)
                for (qsizetype from : {qsizetype(0), qsizetype(1), qsizetype(7), qsizetype(17)}) {
                    if (from > length)
                        continue;
                    std::vector<uchar> text(size_t(length), uchar('a'));
                    if (at < length)
                        text[size_t(at)] = set.b;
                    if (at + 20 < length)
                        text[size_t(at + 20)] = set.d;
                    qsizetype expected = length;
                    for (qsizetype i = from; i < length && expected == length; ++i)
                        if (set.contains(text[size_t(i)]))
                            expected = i;
                    const uchar* found = findFirstOf(text.data() + from, text.data() + length, set);
                    ASSERT_EQ(found - text.data(), expected)
                        << "length " << length << ", at " << at << ", from " << from;
                }
}

// The bytes of the set visited in order at every length around the sixteen-byte steps, the visit ended by
// the first, second or fourth of them.
TEST(VisitBytes, VisitsEveryByteOfTheSetInOrderUntilOneIsAccepted) {
    const ByteSet4 set{0xB1, '<', 0x0D, 0xFF};
    for (qsizetype length = 0; length < 70; ++length)
        for (qsizetype at = 0; at <= length; ++at)
            for (int accept : {1, 2, 4}) {
                std::vector<uchar> text(size_t(length), uchar('a'));
                for (qsizetype i = at; i < length; i += i == at ? 1 : 9)
                    text[size_t(i)] = i % 2 ? set.a : set.c;
                std::vector<qsizetype> expected;
                for (qsizetype i = 0; i < length; ++i)
                    if (set.contains(text[size_t(i)]))
                        expected.push_back(i);
                std::vector<qsizetype> visited;
                const uchar* found = visitBytes(text.data(), text.data() + length, set, [&](const uchar* q) {
                    visited.push_back(q - text.data());
                    return int(visited.size()) == accept;
                });
                if (int(expected.size()) > accept)
                    expected.resize(size_t(accept));
                ASSERT_EQ(visited, expected) << "length " << length << ", at " << at;
                ASSERT_EQ(found - text.data(), int(expected.size()) == accept ? expected.back() : length);
            }
}
