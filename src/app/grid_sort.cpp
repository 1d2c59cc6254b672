#include "app/grid_sort.h"

#include "app/grid_primitives.h"
#include "app/workspace.h"
#include "text/string_core.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace gridora::app {

namespace {

char16_t foldAsciiLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
}

bool keyMatches(SortMode mode, const QString& key, const QString& value, const KeyMatcher& titleMatch) {
    switch (mode) {
    case SortMode::StartsWith:
        return key.startsWith(value);
    case SortMode::Equals:
        return key == value;
    case SortMode::Contains:
        return key.contains(value);
    case SortMode::EndsWith:
        return key.endsWith(value);
    case SortMode::NotEquals:
        return key != value;
    case SortMode::NotContains:
        return !key.contains(value);
    case SortMode::SimilarTitle:
        return titleMatch(key);
    default:
        return true;
    }
}

// Sorts the matching rows (offsets into the range) by their keys, stably.
void sortMatching(std::vector<int>& rows, std::vector<QString>& cells, SortMode mode) {
    if (mode == SortMode::Ascending || mode == SortMode::Descending) {
        // Keys without a number follow all numbers, in both directions, by a flag rather than a
        // stand-in value that a large number (a barcode) could pass.
        struct NumberKey {
            bool none;
            double value;
        };
        std::vector<NumberKey> keys(cells.size());
        for (int r : rows) {
            const std::optional<double> n = SortKeyNumber(cells[size_t(r)]);
            keys[size_t(r)] = {!n, n.value_or(0)};
        }
        const bool up = mode == SortMode::Ascending;
        std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
            const NumberKey& x = keys[size_t(a)];
            const NumberKey& y = keys[size_t(b)];
            if (x.none || y.none)
                return !x.none && y.none;
            return up ? x.value < y.value : x.value > y.value;
        });
        return;
    }
    // Every ASCII letter a-z as A-Z, so that plain UTF-16 order is the alphabetical order of the sort.
    for (int r : rows)
        for (QChar& c : cells[size_t(r)])
            c = QChar(foldAsciiLetter(c.unicode()));
    const bool down = mode == SortMode::ZA;
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        const int c = QStringView(cells[size_t(a)]).compare(QStringView(cells[size_t(b)]));
        return down ? c > 0 : c < 0;
    });
}

} // namespace

QString SortRangeLabel(const SortRange& range) {
    if (range.first == -1)
        return kSortRangeCaption + QStringLiteral("N/A");
    return kSortRangeCaption + QString::number(range.first) + u'-' + QString::number(range.last);
}

bool SortSGByColumn(Workspace& workspace, int slot, const SortRequest& request, bool usePrevRange,
                    SortRange& range, const TitleMatcherFactory& titleMatcher) {
    if (!workspace.isAlive(slot) || workspace.isBusy(slot))
        return false;
    if (usePrevRange && range.first == -1)
        return false;
    const Grid table = workspace.sheet(slot).grid(); // a shared copy: rows are written back from it
    const int keyColumn = std::clamp(request.keyColumn, 1, std::max(1, table.colCount() - 1));
    int first = usePrevRange ? range.first : request.startRow;
    int last = usePrevRange ? range.last : GETLastRow(table);
    first = std::max(first, 2);
    last = std::min(last, table.rowCount() - 1);

    const bool selecting = request.mode >= SortMode::StartsWith;
    QString value;
    KeyMatcher titleMatch;
    if (selecting) {
        value = text::LowerCaseUnits(text::ClearStringTails(request.value));
        if (value.isEmpty())
            return false;
        if (request.mode == SortMode::SimilarTitle) {
            if (!titleMatcher)
                return false;
            titleMatch = titleMatcher(value);
        }
    }
    if (first > last)
        return false;

    // Every row of the range goes to the matching rows, the other rows or the rows with a blank key.
    const int count = last - first + 1;
    std::vector<QString> keys(static_cast<size_t>(count));
    std::vector<int> matching;
    std::vector<int> others;
    std::vector<int> blank;
    matching.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        QString key = table.row(first + i).text(keyColumn - 1);
        const QStringView trimmed = text::ClearStringTails(QStringView(key));
        if (trimmed.isEmpty()) {
            blank.push_back(i);
            continue;
        }
        if (selecting && !keyMatches(request.mode, text::LowerCaseUnits(trimmed), value, titleMatch)) {
            others.push_back(i);
            continue;
        }
        keys[size_t(i)] = std::move(key);
        matching.push_back(i);
    }
    sortMatching(matching, keys, request.mode);
    keys = {};

    range.first = first;
    range.last = selecting ? first + int(matching.size()) - 1 : last;

    std::vector<int> order = std::move(matching);
    order.insert(order.end(), others.begin(), others.end());
    order.insert(order.end(), blank.begin(), blank.end());
    const auto extent = TableExtent::block(1, first, std::max(1, table.colCount() - 1), last);
    workspace.editTable(slot, extent, [&](Grid& grid) {
        for (int i = 0; i < count; ++i)
            if (order[size_t(i)] != i)
                grid.setRow(first + i, table.row(first + order[size_t(i)]));
        return true;
    });
    return true;
}

int SGSortAZ(QStringView key1, QStringView key2) {
    const qsizetype n = std::min(key1.size(), key2.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t a = foldAsciiLetter(key1[i].unicode());
        const char16_t b = foldAsciiLetter(key2[i].unicode());
        if (a != b)
            return a < b ? -1 : 1;
    }
    return key1.size() == key2.size() ? 0 : (key1.size() < key2.size() ? -1 : 1);
}

int SGSortZA(QStringView key1, QStringView key2) {
    return -SGSortAZ(key1, key2);
}

int SGSort01(QStringView key1, QStringView key2) {
    const double a = GETFloatFromString(key1, true);
    const double b = GETFloatFromString(key2, true);
    return a < b ? -1 : (a > b ? 1 : 0);
}

int SGSort10(QStringView key1, QStringView key2) {
    const double a = GETFloatFromString(key1, false);
    const double b = GETFloatFromString(key2, false);
    return a > b ? -1 : (a < b ? 1 : 0);
}

std::optional<double> SortKeyNumber(QStringView str) {
    const QStringView trimmed = text::ClearStringTails(str);
    // Only digits, "-" and "," (a "." reads as ",") take part.
    std::u16string kept;
    kept.reserve(size_t(trimmed.size()));
    for (QChar c : trimmed) {
        const char16_t u = c.unicode() == u'.' ? u',' : c.unicode();
        if ((u >= u'0' && u <= u'9') || u == u'-' || u == u',')
            kept.push_back(u);
    }
    std::string number;
    bool negative = false;
    bool seenDigit = false;
    bool seenComma = false;
    for (size_t i = 0; i < kept.size(); ++i) {
        const char16_t u = kept[i];
        const bool digitFollows = i + 1 < kept.size() && kept[i + 1] >= u'0' && kept[i + 1] <= u'9';
        if (u >= u'0' && u <= u'9') {
            number.push_back(char(u));
            seenDigit = true;
        } else if (u == u'-' && !seenDigit && digitFollows) {
            negative = true;
        } else if (u == u',' && seenDigit && !seenComma && digitFollows) {
            number.push_back('.');
            seenComma = true;
        }
    }
    if (!seenDigit)
        return std::nullopt;
    const double value = std::strtod(number.c_str(), nullptr);
    return negative ? -value : value;
}

double GETFloatFromString(QStringView str, bool isAscending) {
    return SortKeyNumber(str).value_or(isAscending ? 2147483647.0 : -2147483647.0);
}

} // namespace gridora::app
