#pragma once

#include <QBitArray>

namespace gridora::app {

// The marked rows of one tab, a bit per grid row. The array only grows, on demand; rows beyond it are
// unmarked. Row 0, the numbering, is never marked. Marks belong to row numbers, not to the rows' texts.
class RowMarks {
public:
    int length() const { return int(bits_.size()); }
    bool isEmpty() const { return bits_.isEmpty(); }
    bool isMarked(int row) const;
    int count() const { return int(bits_.count(true)); }

    // Lengthens the array to `length` entries, the new ones unmarked; a longer array stays.
    void extendTo(int length);
    // Inverts the mark of a row, lengthening the array to cover it. Returns the new state.
    bool toggle(int row);
    // Marks or unmarks rows top..bottom (row 0 is skipped).
    void setRange(int top, int bottom, bool marked);
    // Unmarks every row, keeping the length.
    void unmarkAll() { bits_.fill(false); }
    // The first marked row after `row`, or before it; -1 when there is none.
    int nextMarked(int row) const;
    int previousMarked(int row) const;

private:
    QBitArray bits_;
};

} // namespace gridora::app
