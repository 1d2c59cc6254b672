/*
 * Computes row marks on demand: asking for an unknown row fills a run of unknown neighbours in the
 * direction of travel, split across threads, and keeps the answers for later calls.
 */
#include "tools/row_marks.h"

#include <algorithm>
#include <thread>

namespace gridora::tools {

namespace {
constexpr char kUnknown = 2;
}

int RowMarkThreads(int rows) {
    const int cores = std::max(1, int(std::thread::hardware_concurrency()));
    return std::clamp(rows / RowMarks::kRowsPerThread, 1, cores);
}

RowMarks::RowMarks(int lastRow, Fill fill)
    : lastRow_(std::max(lastRow, 0)), fill_(std::move(fill)), marks_(size_t(lastRow_) + 1, kUnknown) {}

bool RowMarks::marked(int row, bool downwards) {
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
        // Doubles the run for the next miss, bounded by the table: with lastRow_ 100, a stretch of
        // 80 becomes min(80, 51) * 2 = 102, enough to span every row.
        stretch_ = std::min(stretch_, lastRow_ / 2 + 1) * 2;
        fill(first, last);
    }
    return marks_[size_t(row)] == 1;
}

void RowMarks::fill(int first, int last) {
    const int rows = last - first + 1;
    const int threads = RowMarkThreads(rows);
    std::vector<std::thread> workers;
    workers.reserve(size_t(threads) - 1);
    const int per = rows / threads;
    int from = first;
    for (int t = 0; t < threads - 1; ++t, from += per)
        workers.emplace_back([this, from, per] { fill_(from, from + per - 1, marks_); });
    // The calling thread takes the last share with the remainder: 10 rows over 3 threads split
    // into 3, 3 and 4.
    fill_(from, last, marks_);
    for (std::thread& w : workers)
        w.join();
}

} // namespace gridora::tools
