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

const char* fold(QByteArrayView utf8, std::vector<char>& scratch, qsizetype& n) {
    if (scratch.size() < size_t(utf8.size()))
        scratch.resize(size_t(utf8.size()) + 256);
    n = FoldUtf8(utf8, scratch.data());
    return scratch.data();
}

} // namespace

std::optional<FoldedUtf8Needle> FoldedUtf8Needle::fromLowered(QStringView lowered) {
    if (!IsBasicFoldText(lowered))
        return std::nullopt;
    return FoldedUtf8Needle(text::toUtf8Lossless(lowered));
}

FoldedUtf8Needle::FoldedUtf8Needle(QByteArray needle) : needle_(std::move(needle)) {
    const qsizetype m = needle_.size();
    if (m < 2)
        return;
    const auto cap = [](qsizetype s) { return std::uint8_t(std::min<qsizetype>(s, 255)); };
    pairShift_.assign(1 << 16, cap(m - 1));
    const char* p = needle_.constData();
    for (qsizetype i = 1; i + 1 < m; ++i)
        pairShift_[pairAt(p + i - 1)] = cap(m - 1 - i);
    const unsigned last = pairAt(p + m - 2);
    shiftOnMatch_ = pairShift_[last];
    pairShift_[last] = 0;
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
    // Folding never makes a text longer.
    if (needle_.isEmpty() || utf8.size() < needle_.size())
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
    if (m == 0)
        return true;
    qsizetype n = 0;
    const char* folded = fold(utf8, scratch, n);
    return n == m && std::memcmp(folded, needle_.constData(), size_t(m)) == 0;
}

} // namespace gridora::tools
