#pragma once

#include <QSet>
#include <optional>

namespace gridora::app {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

// The colour of a colour-mark code; codes outside 1..7 have none.
std::optional<Rgb> ColourMarkRgb(int code);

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
