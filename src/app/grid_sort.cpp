#include "app/grid_sort.h"

#include "app/grid_primitives.h"
#include "app/workspace.h"
#include "text/string_core.h"
#include "text/utf8_lossless.h"

#include <QVarLengthArray>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace gridora::app {

namespace {

char32_t unitValue(QChar c) {
    return c.unicode();
}
char32_t unitValue(char c) {
    return uchar(c);
}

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

bool isBlankUtf8(QByteArrayView cell) {
    for (qsizetype i = 0; i < cell.size(); ++i) {
        const uchar c = uchar(cell[i]);
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        if (c == 0xC2 && i + 1 < cell.size() && uchar(cell[i + 1]) == 0xA0) {
            ++i;
            continue;
        }
        return false;
    }
    return true;
}

uchar foldAsciiByte(uchar c) {
    return (c >= 'a' && c <= 'z') ? uchar(c - 32) : c;
}

// The code point (or lone surrogate) of the stored character that starts at `at`.
char32_t decodeAt(QByteArrayView s, qsizetype at) {
    const uchar lead = uchar(s[at]);
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    char32_t cp = extra == 3 ? lead & 0x07 : extra == 2 ? lead & 0x0F : extra == 1 ? lead & 0x1F : lead;
    for (qsizetype i = at + 1; extra > 0 && i < s.size(); --extra, ++i)
        cp = (cp << 6) | (uchar(s[i]) & 0x3F);
    return cp;
}

// Orders two different characters as their UTF-16 units do (a character beyond U+FFFF as its
// surrogate pair, so before U+E000..U+FFFF).
int compareAsUtf16(char32_t a, char32_t b) {
    const auto firstUnit = [](char32_t cp) {
        return cp < 0x10000 ? cp : char32_t(0xD800 + ((cp - 0x10000) >> 10));
    };
    const char32_t ua = firstUnit(a);
    const char32_t ub = firstUnit(b);
    if (ua != ub)
        return ua < ub ? -1 : 1;
    return a < b ? -1 : (a > b ? 1 : 0); // same high surrogate: the low ones follow the code points
}

// SGSortAZ on two keys kept as UTF-8 with their ASCII letters folded: where they first differ in a
// character beyond ASCII, that character of each is decoded and compared as UTF-16 units.
int compareFoldedExactly(QByteArrayView a, QByteArrayView b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const uchar x = uchar(a[i]);
        const uchar y = uchar(b[i]);
        if (x == y)
            continue;
        if (x < 0x80 && y < 0x80)
            return x < y ? -1 : 1;
        qsizetype start = i;
        while (start > 0 && (uchar(a[start]) & 0xC0) == 0x80)
            --start;
        return compareAsUtf16(decodeAt(a, start), decodeAt(b, start));
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The keys of the rows to sort, copied once into one buffer as UTF-8 with their ASCII letters folded, each
// with its first sixteen bytes as two numbers. UTF-8 bytes follow code points, and code points follow
// UTF-16 units below U+E000: keys without a character from there up ("plain") compare as bytes, most of
// them by the two numbers alone.
struct TextKey {
    quint64 head0;
    quint64 head1;
    qsizetype offset;
    qsizetype size;
    int row;
    bool plain;
};

class TextKeys {
public:
    TextKey add(QByteArrayView stored, int row) {
        TextKey key{0, 0, pool_.size(), stored.size(), row, true};
        for (qsizetype i = 0; i < stored.size(); ++i) {
            const uchar c = foldAsciiByte(uchar(stored[i]));
            key.plain = key.plain && c < 0xEE;
            pool_.append(char(c));
        }
        for (int i = 0; i < 16; ++i) {
            const quint64 c = i < stored.size() ? uchar(pool_[key.offset + i]) : 0;
            (i < 8 ? key.head0 : key.head1) = ((i < 8 ? key.head0 : key.head1) << 8) | c;
        }
        return key;
    }
    QByteArrayView bytes(const TextKey& key) const {
        return QByteArrayView(pool_).sliced(key.offset, key.size);
    }
    int compare(const TextKey& x, const TextKey& y) const {
        if (x.plain && y.plain) {
            if (x.head0 != y.head0)
                return x.head0 < y.head0 ? -1 : 1;
            if (x.head1 != y.head1)
                return x.head1 < y.head1 ? -1 : 1;
            const qsizetype n = std::min(x.size, y.size);
            const int c = n > 16 ? std::memcmp(pool_.constData() + x.offset + 16,
                                               pool_.constData() + y.offset + 16, size_t(n - 16))
                                 : 0;
            if (c != 0)
                return c < 0 ? -1 : 1;
            return x.size == y.size ? 0 : (x.size < y.size ? -1 : 1);
        }
        return compareFoldedExactly(bytes(x), bytes(y));
    }
    void reserve(qsizetype size) { pool_.reserve(size); }

private:
    QByteArray pool_;
};

// Sorts the matching rows (offsets into the range) by their stored keys, stably.
void sortMatching(std::vector<int>& rows, const Grid& table, int first, int keyColumn, SortMode mode) {
    const auto keyOf = [&](int r) { return table.row(first + r).utf8(keyColumn - 1); };
    if (mode == SortMode::Ascending || mode == SortMode::Descending) {
        // Keys without a number follow all numbers, in both directions, by a flag rather than a
        // stand-in value that a large number (a barcode) could pass.
        struct NumberKey {
            bool none;
            double value;
            int row;
        };
        std::vector<NumberKey> keys;
        keys.reserve(rows.size());
        for (int r : rows) {
            const std::optional<double> n = sortKeyNumber(keyOf(r));
            keys.push_back({!n, n.value_or(0), r});
        }
        const bool up = mode == SortMode::Ascending;
        std::stable_sort(keys.begin(), keys.end(), [up](const NumberKey& x, const NumberKey& y) {
            if (x.none || y.none)
                return !x.none && y.none;
            return up ? x.value < y.value : x.value > y.value;
        });
        for (size_t i = 0; i < keys.size(); ++i)
            rows[i] = keys[i].row;
        return;
    }
    TextKeys pool;
    std::vector<TextKey> keys;
    keys.reserve(rows.size());
    for (int r : rows)
        keys.push_back(pool.add(keyOf(r), r));
    const bool down = mode == SortMode::ZA;
    std::stable_sort(keys.begin(), keys.end(), [down, &pool](const TextKey& x, const TextKey& y) {
        const int c = pool.compare(x, y);
        return down ? c > 0 : c < 0;
    });
    for (size_t i = 0; i < keys.size(); ++i)
        rows[i] = keys[i].row;
}

} // namespace

QString sortRangeLabel(const SortRange& range) {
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
    first = std::max(first, 1); // row 1 too: a table without a header row sorts whole
    last = std::min(last, table.rowCount() - 1);

    const bool selecting = request.mode >= SortMode::StartsWith;
    QString value;
    KeyMatcher titleMatch;
    if (selecting) {
        value = text::lowerCaseUnits(text::ClearStringTails(request.value));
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
    std::vector<int> matching;
    std::vector<int> others;
    std::vector<int> blank;
    matching.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const QByteArrayView stored = table.row(first + i).utf8(keyColumn - 1);
        if (isBlankUtf8(stored)) {
            blank.push_back(i);
            continue;
        }
        if (selecting) {
            const QString key = text::fromUtf8Lossless(stored);
            if (!keyMatches(request.mode, text::lowerCaseUnits(text::ClearStringTails(QStringView(key))),
                            value, titleMatch)) {
                others.push_back(i);
                continue;
            }
        }
        matching.push_back(i);
    }
    sortMatching(matching, table, first, keyColumn, request.mode);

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

namespace {

// The number of a key from its characters; only ASCII digits, "-", "," and "." take part, so the key may
// be given as UTF-16 units or as UTF-8 bytes.
template <class Text> std::optional<double> keyNumber(const Text& text) {
    // Only digits, "-" and "," (a "." reads as ",") take part.
    QVarLengthArray<char, 64> kept;
    for (auto unit : text) {
        const auto u = unitValue(unit);
        const char c = u == '.' ? ',' : char(u);
        if (u < 0x80 && ((c >= '0' && c <= '9') || c == '-' || c == ','))
            kept.append(c);
    }
    QVarLengthArray<char, 64> number;
    bool negative = false;
    bool seenDigit = false;
    bool seenComma = false;
    for (qsizetype i = 0; i < kept.size(); ++i) {
        const char c = kept[i];
        const bool digitFollows = i + 1 < kept.size() && kept[i + 1] >= '0' && kept[i + 1] <= '9';
        if (c >= '0' && c <= '9') {
            number.append(c);
            seenDigit = true;
        } else if (c == '-' && !seenDigit && digitFollows) {
            negative = true;
        } else if (c == ',' && seenDigit && !seenComma && digitFollows) {
            number.append('.');
            seenComma = true;
        }
    }
    if (!seenDigit)
        return std::nullopt;
    number.append('\0');
    const double value = std::strtod(number.constData(), nullptr);
    return negative ? -value : value;
}

} // namespace

std::optional<double> sortKeyNumber(QStringView str) {
    return keyNumber(str);
}

std::optional<double> sortKeyNumber(QByteArrayView storedUtf8) {
    return keyNumber(storedUtf8);
}

double GETFloatFromString(QStringView str, bool isAscending) {
    return sortKeyNumber(str).value_or(isAscending ? 2147483647.0 : -2147483647.0);
}

} // namespace gridora::app
