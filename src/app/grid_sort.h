#pragma once

#include "app/grid.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <functional>
#include <optional>

// Sorting the rows of a table by the text of one key column. Four modes sort (alphabetically or by
// number, up or down); seven select: the rows whose key matches a value are gathered at the top of the
// range, sorted alphabetically, followed by the other rows and then by the rows with a blank key.
namespace gridora::app {

class Workspace;

enum class SortMode {
    AZ = 1,
    ZA,
    Ascending,  // by the number in the key, "1-9"
    Descending, // "9-1"
    StartsWith,
    Equals,
    Contains,
    EndsWith,
    NotEquals,
    NotContains,
    SimilarTitle, // names the same product as the value, by the title comparison
};

// Tells whether a key (trimmed and lower-cased) names the same product as the value a matcher was
// made for.
using KeyMatcher = std::function<bool(const QString& key)>;
using TitleMatcherFactory = std::function<KeyMatcher(const QString& value)>;

struct SortRequest {
    int keyColumn = 0;
    int startRow = 2;
    SortMode mode = SortMode::AZ;
    QString value; // for the selecting modes
};

// The rows of the last sort's result, shared by all tabs: `first` is -1 before the first sort.
struct SortRange {
    int first = -1;
    int last = -1;
};

inline const QString kSortRangeCaption = QStringLiteral("Диапазон номеров строк полученной выборки: ");
// "Диапазон номеров строк полученной выборки: " with "N/A" or "first-last".
QString sortRangeLabel(const SortRange& range);

// Sorts the rows of the tab's table as `request` says: from its start row to the last data row, or, with
// `usePrevRange`, within the rows of the last sort's result (nothing before any sort). The key column is
// clamped to the table and the range starts at row 1 at the earliest (row 1 included, for a table without a
// header row). The sort is stable, undoable and marks the tab modified; `range` becomes the result's rows.
// Returns false when nothing was sorted: an empty value in a selecting mode, no range yet, a busy tab.
// Without `titleMatcher` the title mode does nothing.
bool SortSGByColumn(Workspace& workspace, int slot, const SortRequest& request, bool usePrevRange,
                    SortRange& range, const TitleMatcherFactory& titleMatcher = {});

// Comparators of two keys (negative, 0, positive). SGSortAZ compares text with the ASCII letters a-z
// read as A-Z and every other character by its UTF-16 code, a prefix first.
int SGSortAZ(QStringView key1, QStringView key2);
int SGSortZA(QStringView key1, QStringView key2);
int SGSort01(QStringView key1, QStringView key2);
int SGSort10(QStringView key1, QStringView key2);

// The number a key stands for: "." reads as ",", everything but digits, "-" and "," is dropped, a "-"
// just before the first digit makes it negative and the first "," between two digits is the decimal
// comma. Nothing when the key holds no digit.
std::optional<double> sortKeyNumber(QStringView str);
// The same on a key as the grid stores it (UTF-8).
std::optional<double> sortKeyNumber(QByteArrayView storedUtf8);
// The same with 2147483647 (ascending) or -2147483647 (descending) for a key without a number, so such
// keys come last either way.
double GETFloatFromString(QStringView str, bool isAscending);

} // namespace gridora::app
