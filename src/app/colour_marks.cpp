/*
 * Keeps colour codes in rows of bytes that grow only when written, so reading beyond what was
 * stored gives 0.
 */
#include "app/colour_marks.h"

#include <algorithm>

namespace gridora::app {

int ColourMarks::code(int row, int col) const {
    if (row < 0 || col < 0 || row >= rowCount() || col >= rows_[row].size())
        return 0;
    // Without the unsigned step, a code above 127 could come back negative.
    return static_cast<unsigned char>(rows_[row][col]);
}

void ColourMarks::setCode(int row, int col, int code) {
    if (row < 0 || col < 0)
        return;
    if (row >= rowCount())
        rows_.resize(row + 1);
    QByteArray& r = rows_[row];
    // The gap up to the new column is filled with 0, meaning no mark.
    if (col >= r.size())
        r.append(col + 1 - r.size(), '\0');
    r[col] = static_cast<char>(code);
}

void ColourMarks::setCodes(int row, int first, int last, int code) {
    if (row < 0 || first < 0 || last < first)
        return;
    if (row >= rowCount())
        rows_.resize(row + 1);
    QByteArray& r = rows_[row];
    if (last >= r.size())
        r.append(last + 1 - r.size(), '\0');
    std::fill(r.begin() + first, r.begin() + last + 1, static_cast<char>(code));
}

} // namespace gridora::app
