/*
 * Looks for a lowered text in UTF-8 in two stages. The constructor prepares one shift table for
 * folded bytes and one for raw bytes read through the loose map. foundIn first runs mayBeIn, which
 * needs no copy of the haystack, and only for a candidate folds the bytes into the caller's
 * scratch buffer and searches them exactly. The searches are const and write to nothing but that
 * buffer.
 */
#include "tools/folded_utf8_search.h"

#include "text/utf8_lossless.h"
#include "tools/folded_utf8.h"

#include <algorithm>
#include <cstring>

namespace gridora::tools {

namespace {

inline unsigned pairAt(const char* p) {
    return unsigned(static_cast<unsigned char>(p[0])) << 8 | static_cast<unsigned char>(p[1]);
}

// The result points into scratch, so it lasts only until that buffer is resized or refilled. n
// receives the folded length; bytes beyond it are leftovers.
const char* fold(QByteArrayView utf8, std::vector<char>& scratch, qsizetype& n) {
    if (scratch.size() < size_t(utf8.size()))
        scratch.resize(size_t(utf8.size()) + 256);
    n = foldUtf8(utf8, scratch.data());
    return scratch.data();
}

bool containsBytes(QByteArrayView hay, QByteArrayView what) {
    const char* p = hay.data();
    // One past the last possible start: 10 bytes of hay and 3 of what allow starts 0 to 7. what
    // must not be empty, as its first byte is read.
    const char* const end = p + hay.size() - what.size() + 1;
    while (p < end) {
        p = static_cast<const char*>(std::memchr(p, what[0], size_t(end - p)));
        if (!p)
            return false;
        if (std::memcmp(p, what.data(), size_t(what.size())) == 0)
            return true;
        ++p;
    }
    return false;
}

// Horspool shifts over the byte pairs that end a window, and the shift after a full compare.
qsizetype pairShifts(QByteArrayView needle, std::vector<std::uint8_t>& shift) {
    const qsizetype m = needle.size();
    const auto cap = [](qsizetype s) { return std::uint8_t(std::min<qsizetype>(s, 255)); };
    // A pair not in the needle shifts by m - 1, not m, because its second byte may still be the
    // needle's first. Capping at 255 to fit a byte only shortens a jump, so no match is lost.
    shift.assign(1 << 16, cap(m - 1));
    const char* p = needle.data();
    for (qsizetype i = 1; i + 1 < m; ++i)
        shift[pairAt(p + i - 1)] = cap(m - 1 - i);
    // Zero is kept for the needle's last pair and means "compare now". For "abcab" the table holds
    // ab 3, bc 2, ca 1 and 4 elsewhere; then ab becomes 0 and its 3 is returned as the shift after
    // a compare. Needs m >= 2.
    const unsigned last = pairAt(p + m - 2);
    const qsizetype onMatch = shift[last];
    shift[last] = 0;
    return onMatch;
}

} // namespace

// The text must really be lowered: 'A' passes the basic test like any ASCII unit, but folded bytes
// never hold it, so such a needle would not be found.
std::optional<FoldedUtf8Needle> FoldedUtf8Needle::fromLowered(QStringView lowered) {
    if (!isBasicFoldText(lowered))
        return std::nullopt;
    return FoldedUtf8Needle(text::toUtf8Lossless(lowered));
}

FoldedUtf8Needle::FoldedUtf8Needle(QByteArray needle) : needle_(std::move(needle)) {
    const qsizetype m = needle_.size();
    const unsigned char* loose = looseFoldBytes();
    for (const ResizedFold& f : resizedFolds())
        if (needle_.contains(text::toUtf8Lossless(QStringView(&f.lower, 1))))
            resizedInNeedle_.push_back(f.utf8);
    if (m == 1) {
        for (int b = 0; b < 256; ++b)
            if (loose[b] == loose[static_cast<unsigned char>(needle_[0])])
                looseNeedle_.append(char(b));
        return;
    }
    if (m == 0)
        return;
    shiftOnMatch_ = pairShifts(needle_, pairShift_);

    looseNeedle_ = needle_;
    for (char& b : looseNeedle_)
        b = char(loose[static_cast<unsigned char>(b)]);
    std::vector<std::uint8_t> byLoosePair;
    looseShiftOnMatch_ = pairShifts(looseNeedle_, byLoosePair);
    looseShift_.resize(1 << 16);
    // Indexing by raw pairs folds the class lookup into the table, so the search loop does one
    // lookup per window.
    for (unsigned pair = 0; pair < (1u << 16); ++pair)
        looseShift_[pair] = byLoosePair[unsigned(loose[pair >> 8]) << 8 | loose[pair & 0xFF]];
}

bool FoldedUtf8Needle::mayBeIn(QByteArrayView utf8) const {
    const qsizetype m = needle_.size();
    const qsizetype n = utf8.size();
    if (m == 0 || n < m)
        return false;
    for (const QByteArray& resized : resizedInNeedle_)
        if (containsBytes(utf8, resized))
            return true;
    const char* hay = utf8.data();
    if (m == 1) {
        for (const char b : looseNeedle_)
            if (std::memchr(hay, b, size_t(n)))
                return true;
        return false;
    }
    const unsigned char* loose = looseFoldBytes();
    const std::uint8_t* shift = looseShift_.data();
    const char* p = looseNeedle_.constData();
    // j is the window's last byte; it starts at m - 1 >= 1, so the pair read at j - 1 stays inside
    // the text.
    for (qsizetype j = m - 1; j < n;) {
        const std::uint8_t s = shift[pairAt(hay + j - 1)];
        if (s) {
            j += s;
            continue;
        }
        const char* w = hay + j - m + 1;
        qsizetype k = 0;
        while (k < m && char(loose[static_cast<unsigned char>(w[k])]) == p[k])
            ++k;
        if (k == m)
            return true;
        j += looseShiftOnMatch_;
    }
    return false;
}

bool FoldedUtf8Needle::foundInFolded(const char* hay, qsizetype n) const {
    const qsizetype m = needle_.size();
    if (m == 0 || n < m)
        return false;
    const char* p = needle_.constData();
    if (m == 1)
        return std::memchr(hay, p[0], size_t(n)) != nullptr;
    const std::uint8_t* shift = pairShift_.data();
    for (qsizetype j = m - 1; j < n;) {
        const std::uint8_t s = shift[pairAt(hay + j - 1)];
        if (s) {
            j += s;
            continue;
        }
        if (std::memcmp(hay + j - m + 1, p, size_t(m)) == 0)
            return true;
        j += shiftOnMatch_;
    }
    return false;
}

bool FoldedUtf8Needle::foundIn(QByteArrayView utf8, std::vector<char>& scratch) const {
    if (!mayBeIn(utf8))
        return false;
    qsizetype n = 0;
    const char* folded = fold(utf8, scratch, n);
    return foundInFolded(folded, n);
}

bool FoldedUtf8Needle::isWhole(QByteArrayView utf8, std::vector<char>& scratch) const {
    const qsizetype m = needle_.size();
    // A character folds to no fewer than a third of its bytes.
    if (utf8.size() < m || utf8.size() > 3 * m)
        return false;
    // Only empty input passes the size check for an empty text, so it counts as whole, while
    // foundIn answers false.
    if (m == 0)
        return true;
    qsizetype n = 0;
    const char* folded = fold(utf8, scratch, n);
    return n == m && std::memcmp(folded, needle_.constData(), size_t(m)) == 0;
}

} // namespace gridora::tools
