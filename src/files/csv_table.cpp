#include "files/csv_table.h"

#include <algorithm>

namespace gridora::files {

QStringList CsvRow::texts() const {
    QStringList out;
    out.reserve(width);
    for (int i = 0; i < width; ++i)
        out.append(text(i));
    return out;
}

CsvRow CsvRow::fromTexts(const QStringList& texts) {
    return {app::GridRow::fromTexts(texts), int(texts.size())};
}

QString CsvTable::cell(int row, int col) const {
    if (row < 0 || row >= rowCount() || col < 0)
        return {};
    return rows_.at(row).text(col);
}

QByteArrayView CsvTable::cellUtf8(int row, int col) const {
    if (row < 0 || row >= rowCount() || col < 0)
        return {};
    return rows_.at(row).utf8(col);
}

void CsvTable::setCell(int row, int col, const QString& text) {
    if (row < 0 || row >= rowCount() || col < 0)
        return;
    CsvRow& r = rows_[row];
    r.cells = r.cells.withText(col, text);
    r.width = std::max(r.width, col + 1);
}

} // namespace gridora::files
