#pragma once

#include <QString>

namespace gridora::tools {

class TableToolRun;

// Converting a table's characteristics between three layouts. The characteristics start at a column;
// the columns left of it are never changed. Each method runs inside the table tool frame (busy guard,
// one snapshot, progress and stop, the tab marked modified) and writes its rows in batches. The gauge shows
// the data rows done (rows 2 to the last row), in the order they are done, so that at a stop it shows what
// the table keeps.

struct RestructuringSettings {
    int startColumn = 2;
    QString nameHeader = QStringLiteral("Имя характеристики");
    QString valueHeader = QStringLiteral("Значение характеристики");
    QString separator = QStringLiteral("="); // "{br}" is a line break
    friend bool operator==(const RestructuringSettings&, const RestructuringSettings&) = default;
};

inline constexpr int kRestructuringColumnMax = 100000;

// A: one column per characteristic, named in the header, becomes name/value pairs: each source column
// from the start column to the last header column becomes two columns holding its header and the row's
// value (both empty when either is empty), and the header row gets the two header texts alternately.
// The columns right of the source columns move right to make room. Nothing is written before every
// row was read (a table half in one layout and half in the other would lose its headers), so a stop
// changes nothing and puts the gauge back to 0.
void headerNamesToPairs(TableToolRun& run, const RestructuringSettings& settings);

// B: name/value pairs in neighbouring columns become one column per characteristic. The pairs of each
// row are emptied; characteristics are matched ignoring case in the order they are first met; a row's
// values of one characteristic are joined with "," (a value repeated ignoring case is dropped) and
// written from the start column on. At the end the header gets the names as first met. A stop keeps the
// rows done but leaves the header as it was.
void pairsToHeaderNames(TableToolRun& run, const RestructuringSettings& settings);

// C: every value cell from the start column to the last header column becomes header + separator +
// value (both trimmed line by line) when both are non-empty; the header row stays.
void headerNamesIntoCells(TableToolRun& run, const RestructuringSettings& settings);

} // namespace gridora::tools
