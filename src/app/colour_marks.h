#pragma once

#include <QByteArray>
#include <QList>

namespace gridora::app {

// The colour-mark codes of a tab's cells, one byte per cell, in rows of any length: 0 is no mark,
// 1 to 7 a mark. Marks belong to row and column numbers, not to cell contents, so moving or inserting
// rows leaves them where they are.
class ColourMarks {
public:
    int code(int row, int col) const;
    void setCode(int row, int col, int code); // grows the matrix as needed
    // Columns first .. last of a row get one code (one growth of the row, not one per cell).
    void setCodes(int row, int first, int last, int code);
    int rowCount() const { return int(rows_.size()); }
    int rowLength(int row) const { return row >= 0 && row < rowCount() ? int(rows_[row].size()) : 0; }
    void clear() { rows_.clear(); }
    bool isEmpty() const { return rows_.isEmpty(); }

private:
    QList<QByteArray> rows_;
};

} // namespace gridora::app
