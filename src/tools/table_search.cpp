#include "tools/table_search.h"

#include "app/grid.h"
#include "app/grid_primitives.h"
#include "text/string_core.h"
#include "text/utf8_lossless.h"

#include <QStringDecoder>

#include <cstring>
#include <vector>

namespace gridora::tools {

namespace {

// Matches cells against one lowered search text, decoding each cell into a buffer kept between cells
// so that a scan of a million cells allocates nothing per cell.
class Scanner {
public:
    Scanner(const app::Grid& grid, const TableSearchQuery& query)
        : grid_(grid), needle_(text::LowerCaseUnits(query.text)), match_(query.match) {}

    bool matches(int col, int row) {
        if (match_ == TableSearchMatch::Partial && needle_.isEmpty())
            return false;
        const QByteArrayView bytes = grid_.row(row).utf8(col - 1);
        // A UTF-8 cell never has fewer bytes than UTF-16 units.
        if (bytes.size() < needle_.size())
            return false;
        const QStringView cell = decode(bytes);
        if (match_ == TableSearchMatch::Full && cell.size() != needle_.size())
            return false;
        return TableSearchMatches(needle_, cell, match_, true);
    }

    // Down column `col` from `fromRow` to `toRow`; 0 when nothing matches.
    int down(int col, int fromRow, int toRow) {
        for (int r = std::max(fromRow, 1); r <= toRow; ++r)
            if (matches(col, r))
                return r;
        return 0;
    }
    int up(int col, int fromRow) {
        for (int r = fromRow; r >= 1; --r)
            if (matches(col, r))
                return r;
        return 0;
    }

private:
    // The cell lowered unit by unit.
    QStringView decode(QByteArrayView bytes) {
        if (bytes.isEmpty())
            return {};
        if (std::memchr(bytes.data(), 0xED, size_t(bytes.size()))) {
            // Encoded surrogates: the lossless decoder keeps them as they are.
            slow_ = text::fromUtf8Lossless(bytes);
            lowerInPlace(reinterpret_cast<char16_t*>(slow_.data()), slow_.size());
            return slow_;
        }
        if (qsizetype(buffer_.size()) < bytes.size())
            buffer_.resize(size_t(bytes.size()));
        QChar* end = decoder_.appendToBuffer(reinterpret_cast<QChar*>(buffer_.data()), bytes);
        const qsizetype n = end - reinterpret_cast<QChar*>(buffer_.data());
        lowerInPlace(buffer_.data(), n);
        return QStringView(buffer_.data(), n);
    }

    static void lowerInPlace(char16_t* units, qsizetype n) {
        for (qsizetype i = 0; i < n; ++i)
            units[i] = text::LowerUnit(units[i]);
    }

    const app::Grid& grid_;
    const QString needle_;
    const TableSearchMatch match_;
    QStringDecoder decoder_{QStringDecoder::Utf8,
                            QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom};
    std::vector<char16_t> buffer_;
    QString slow_;
};

int columnEnd(const app::Grid& grid, int column) {
    return app::getlastcellinrow(grid, column);
}

} // namespace

bool TableSearchMatches(QStringView loweredNeedle, QStringView cell, TableSearchMatch match,
                        bool cellIsLowered) {
    if (match == TableSearchMatch::Full) {
        if (cell.size() != loweredNeedle.size())
            return false;
        return cellIsLowered ? cell == loweredNeedle : text::LowerCaseUnits(cell) == loweredNeedle;
    }
    if (loweredNeedle.isEmpty() || cell.size() < loweredNeedle.size())
        return false;
    return cellIsLowered ? cell.contains(loweredNeedle) : text::LowerCaseUnits(cell).contains(loweredNeedle);
}

TableSearchResult TableSearch::hit(int col, int row, bool wholeTable) {
    if (wholeTable)
        lastX_ = col;
    lastY_ = row;
    return {TableSearchStatus::Found, col, row, wholeTable};
}

TableSearchResult TableSearch::search(const app::Grid& grid, const TableSearchQuery& query) {
    if (query.column < 0)
        return {};
    Scanner scan(grid, query);
    if (query.column == 0) {
        const int lastRow = app::GETLastRow(grid);
        const int lastCol = app::GETLastColumn(grid);
        for (int c = std::max(query.startField, 1); c <= lastCol; ++c)
            if (const int r = scan.down(c, 1, lastRow))
                return hit(c, r, true);
        return {TableSearchStatus::NotFound, 0, 0, true};
    }
    const int end = columnEnd(grid, query.column);
    if (end == 0)
        return {TableSearchStatus::EmptyColumn};
    if (const int r = scan.down(query.column, query.startField, end))
        return hit(query.column, r, false);
    return {TableSearchStatus::NotFound};
}

TableSearchResult TableSearch::next(const app::Grid& grid, const TableSearchQuery& query) {
    if (query.column < 0)
        return {};
    Scanner scan(grid, query);
    if (query.column == 0) {
        const int lastRow = app::GETLastRow(grid);
        const int lastCol = app::GETLastColumn(grid);
        if (lastY_ == lastRow) {
            lastY_ = 0;
            ++lastX_;
        }
        const int x = lastX_ < 1 || lastX_ > lastCol ? 1 : lastX_;
        const int y = lastY_ + 1 < 1 || lastY_ + 1 > lastRow ? 1 : lastY_ + 1;
        for (int c = x; c <= lastCol; ++c)
            if (const int r = scan.down(c, c == x ? y : 1, lastRow))
                return hit(c, r, true);
        for (int c = 1; c <= lastCol; ++c)
            if (const int r = scan.down(c, 1, lastRow))
                return hit(c, r, true);
        return {TableSearchStatus::NotFound, 0, 0, true};
    }
    const int end = columnEnd(grid, query.column);
    if (end == 0)
        return {TableSearchStatus::EmptyColumn};
    const int y = lastY_ + 1 < 1 || lastY_ + 1 > end ? 1 : lastY_ + 1;
    if (const int r = scan.down(query.column, y, end))
        return hit(query.column, r, false);
    if (const int r = scan.down(query.column, 1, end))
        return hit(query.column, r, false);
    return {TableSearchStatus::NotFound};
}

TableSearchResult TableSearch::previous(const app::Grid& grid, const TableSearchQuery& query) {
    if (query.column < 0)
        return {};
    Scanner scan(grid, query);
    if (query.column == 0) {
        const int lastRow = app::GETLastRow(grid);
        const int lastCol = app::GETLastColumn(grid);
        if (lastY_ == 1) {
            lastY_ = lastRow + 1;
            --lastX_;
        }
        const int x = lastX_ < 1 || lastX_ > lastCol ? lastCol : lastX_;
        const int y = lastY_ - 1 < 1 || lastY_ - 1 > lastRow ? lastRow : lastY_ - 1;
        for (int c = x; c >= 1; --c)
            if (const int r = scan.up(c, c == x ? y : lastRow))
                return hit(c, r, true);
        for (int c = lastCol; c >= 1; --c)
            if (const int r = scan.up(c, lastRow))
                return hit(c, r, true);
        return {TableSearchStatus::NotFound, 0, 0, true};
    }
    const int end = columnEnd(grid, query.column);
    if (end == 0)
        return {TableSearchStatus::EmptyColumn};
    const int y = lastY_ - 1 < 1 || lastY_ - 1 > end ? end : lastY_ - 1;
    if (const int r = scan.up(query.column, y))
        return hit(query.column, r, false);
    if (const int r = scan.up(query.column, end))
        return hit(query.column, r, false);
    return {TableSearchStatus::NotFound};
}

int StepSearchColumn(int column, int gridColumnCount, bool right) {
    if (right) {
        if (column > gridColumnCount)
            column = 1;
        return column + 1;
    }
    return column > 0 ? column - 1 : column;
}

} // namespace gridora::tools
