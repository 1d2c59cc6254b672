/*
 * Keeps a mark per row and computes unknown ones in stretches when first asked, so repeated
 * questions about a row cost only a lookup.
 */
#include "tools/candidate_rows.h"

#include "tools/parallel_rows.h"

#include <algorithm>

namespace gridora::tools {

namespace {
constexpr char kUnknown = 2;
}

CandidateRows::CandidateRows(int lastRow, Fill fill)
    : lastRow_(std::max(lastRow, 0)), fill_(std::move(fill)), marks_(size_t(lastRow_) + 1, kUnknown) {}

bool CandidateRows::marked(int row, bool downwards) {
    if (marks_[size_t(row)] == kUnknown) {
        int first = row;
        int last = row;
        if (downwards) {
            const int end = std::min(lastRow_, row + stretch_ - 1);
            while (last < end && marks_[size_t(last) + 1] == kUnknown)
                ++last;
        } else {
            const int end = std::max(1, row - stretch_ + 1);
            while (first > end && marks_[size_t(first) - 1] == kUnknown)
                --first;
        }
        // The cap stops the doubling once a stretch covers the table: with 10000 rows it goes
        // 4096, 8192, 10002 and then stays there.
        stretch_ = std::min(stretch_, lastRow_ / 2 + 1) * 2;
        fill(first, last);
    }
    return marks_[size_t(row)] == 1;
}

void CandidateRows::fill(int first, int last) {
    splitRows(first, last, [this](int, int from, int to) { fill_(from, to, marks_); });
}

} // namespace gridora::tools
