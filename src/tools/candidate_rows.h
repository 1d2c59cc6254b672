#pragma once

#include <functional>
#include <vector>

namespace gridora::tools {

// Marks of rows 1..lastRow, worked out on demand a stretch at a time: the stretch starts at the row asked
// about and runs on in the direction of the walk, twice as long as the one before, so a hit near the start
// costs little and a walk over the whole table is split over all processor threads.
class CandidateRows {
public:
    // Fills marks[r] for r in [first, last] with 0 or 1; called from several threads at once, each with
    // its own range, so it must keep its scratch state per call.
    using Fill = std::function<void(int first, int last, std::vector<char>& marks)>;

    CandidateRows(int lastRow, Fill fill);

    int lastRow() const { return lastRow_; }
    // Row `row` (1..lastRow) is marked; `downwards` is the direction of the walk.
    bool marked(int row, bool downwards);

    static constexpr int kFirstStretch = 4096;

private:
    void fill(int first, int last);

    int lastRow_;
    Fill fill_;
    std::vector<char> marks_; // 0, 1, or kUnknown
    int stretch_ = kFirstStretch;
};

} // namespace gridora::tools
