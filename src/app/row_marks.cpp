/*
 * Reads check bounds and writes lengthen the array first, so bit access stays within it; the
 * searches skip row 0 and do not wrap.
 */
#include "app/row_marks.h"

#include <algorithm>

namespace gridora::app {

bool RowMarks::isMarked(int row) const {
    return row >= 1 && row < length() && bits_.testBit(row);
}

void RowMarks::extendTo(int length) {
    if (length > this->length())
        bits_.resize(length);
}

bool RowMarks::toggle(int row) {
    if (row < 1)
        return false;
    extendTo(row + 1);
    bits_.toggleBit(row);
    return bits_.testBit(row);
}

void RowMarks::setRange(int top, int bottom, bool marked) {
    top = std::max(top, 1);
    if (bottom < top)
        return;
    extendTo(bottom + 1);
    // The end is exclusive: rows 2 to 4 become fill(marked, 2, 5), which needs length 5.
    bits_.fill(marked, top, bottom + 1);
}

int RowMarks::nextMarked(int row) const {
    for (int r = std::max(row + 1, 1); r < length(); ++r)
        if (bits_.testBit(r))
            return r;
    return -1;
}

int RowMarks::previousMarked(int row) const {
    // A start past the end is pulled back to the last bit.
    for (int r = std::min(row - 1, length() - 1); r >= 1; --r)
        if (bits_.testBit(r))
            return r;
    return -1;
}

} // namespace gridora::app
