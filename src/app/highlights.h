#pragma once

#include "app/sheet.h"

#include <QSet>
#include <QString>
#include <optional>

namespace gridora::app {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

// The colour of a colour-mark code; codes outside 1..7 have none.
std::optional<Rgb> colourMarkRgb(int code);

// The mark colour the painter gives a cell: only for data cells (row and column 1 on) of a tab that has
// colour marks, and only for codes 1..7.
std::optional<Rgb> cellMarkColour(const Sheet& sheet, int col, int row);
// A marked cell shows at most this many characters of its text, on one line.
constexpr int kMarkedCellTextLimit = 123;
// A cell's text as the grid shows it: one line (line breaks, also Unicode line and paragraph separators,
// become blanks), at most `limit` characters.
QString cellDisplayLine(QStringView text, int limit);

// Rows a table tool asked to highlight. The painter asks once per painted cell, so this is a set, not
// the list the tool built (a row listed twice looks like a row listed once).
class RowHighlight {
public:
    void set(const QList<int>& rows) { rows_ = QSet<int>(rows.begin(), rows.end()); }
    void reset() { rows_.clear(); }
    bool isOn() const { return !rows_.isEmpty(); }
    bool contains(int row) const { return rows_.contains(row); }

private:
    QSet<int> rows_;
};

} // namespace gridora::app
