#pragma once

#include "app/grid_row.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

namespace gridora::files {

// One row of an in-memory table: its cells packed into one shared buffer, and the number of fields its
// line had. The packed row does not store trailing empty cells, so the field count is kept beside it:
// a line "a;b;" is a row of three cells, the last one empty, and is written back the same way.
struct CsvRow {
    app::GridRow cells;
    int width = 0;

    QByteArrayView utf8(int index) const { return index < width ? cells.utf8(index) : QByteArrayView(); }
    QString text(int index) const { return index < width ? cells.text(index) : QString(); }
    // True when no cell holds any text.
    bool isBlank() const { return cells.isEmpty(); }
    QStringList texts() const;
    static CsvRow fromTexts(const QStringList& texts);
};

// A CSV file read into memory: row 0 is the header, data start at row 1; rows are ragged and a cell
// beyond a row's end reads as empty.
class CsvTable {
public:
    int rowCount() const { return int(rows_.size()); }
    bool isEmpty() const { return rows_.isEmpty(); }
    const CsvRow& row(int index) const { return rows_.at(index); }
    CsvRow& mutableRow(int index) { return rows_[index]; }
    // True when the table would be written as an empty text: no rows, or one row of one empty cell.
    bool textIsEmpty() const {
        return rows_.isEmpty() || (rows_.size() == 1 && rows_.first().width <= 1 && rows_.first().isBlank());
    }
    QString cell(int row, int col) const;
    QByteArrayView cellUtf8(int row, int col) const;
    void appendRow(CsvRow row) { rows_.append(std::move(row)); }
    // Writes a cell, lengthening its row when needed (the row must exist).
    void setCell(int row, int col, const QString& text);
    void clear() { rows_.clear(); }

private:
    QList<CsvRow> rows_;
};

} // namespace gridora::files
