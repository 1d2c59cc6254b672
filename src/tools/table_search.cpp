#include "tools/table_search.h"

#include "app/grid.h"
#include "app/grid_primitives.h"
#include "text/string_core.h"
#include "tools/candidate_rows.h"
#include "tools/parallel_rows.h"
#include "tools/table_search_matchers.h"

#include <optional>
#include <vector>

namespace gridora::tools {

namespace {

// Matches cells against one lowered search text. A scan over rows that are worked out ahead (CandidateRows,
// filled on all threads) looks only at the rows marked: in a column the marks are the matching cells, in
// the whole table the rows that may hold one.
class Scanner {
public:
    Scanner(const app::Grid& grid, const TableSearchQuery& query, bool decodeEveryCell)
        : grid_(grid), needle_(text::LowerCaseUnits(query.text)), match_(query.match),
          decodeEveryCell_(decodeEveryCell),
          matcher_(decodeEveryCell ? MakeDecodingMatcher(needle_, match_)
                                   : MakeTableSearchMatcher(needle_, match_)) {}

    void markColumn(int col, int lastRow) {
        if (decodeEveryCell_ || nothingMatches())
            return;
        exactMarks_ = true;
        marks_.emplace(lastRow, [this, col](int first, int last, std::vector<char>& marks) {
            const std::unique_ptr<TableSearchMatcher> m = matcher_->clone();
            for (int r = first; r <= last; ++r)
                marks[size_t(r)] = m->cell(grid_.row(r).utf8(col - 1));
        });
    }
    void markRows(int lastRow, int lastCol) {
        if (decodeEveryCell_ || nothingMatches())
            return;
        exactMarks_ = false;
        marks_.emplace(lastRow, [this, lastCol](int first, int last, std::vector<char>& marks) {
            const std::unique_ptr<TableSearchMatcher> m = matcher_->clone();
            for (int r = first; r <= last; ++r)
                marks[size_t(r)] = m->rowMayMatch(grid_.row(r), lastCol);
        });
    }

    bool matches(int col, int row, bool downwards) {
        if (nothingMatches())
            return false;
        if (marks_ && row >= 1 && row <= marks_->lastRow()) {
            if (!marks_->marked(row, downwards))
                return false;
            if (exactMarks_)
                return true;
        }
        return matcher_->cell(grid_.row(row).utf8(col - 1));
    }

    // Down column `col` from `fromRow` to `toRow`; 0 when nothing matches.
    int down(int col, int fromRow, int toRow) {
        for (int r = std::max(fromRow, 1); r <= toRow; ++r)
            if (matches(col, r, true))
                return r;
        return 0;
    }
    int up(int col, int fromRow) {
        for (int r = fromRow; r >= 1; --r)
            if (matches(col, r, false))
                return r;
        return 0;
    }

private:
    bool nothingMatches() const { return match_ == TableSearchMatch::Partial && needle_.isEmpty(); }

    const app::Grid& grid_;
    const QString needle_;
    const TableSearchMatch match_;
    const bool decodeEveryCell_;
    const std::unique_ptr<TableSearchMatcher> matcher_;
    std::optional<CandidateRows> marks_;
    bool exactMarks_ = false;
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
    Scanner scan(grid, query, decodeEveryCell_);
    if (query.column == 0) {
        const int lastRow = app::GETLastRow(grid);
        const int lastCol = WidestRowLength(grid);
        scan.markRows(lastRow, lastCol);
        for (int c = std::max(query.startField, 1); c <= lastCol; ++c)
            if (const int r = scan.down(c, 1, lastRow))
                return hit(c, r, true);
        return {TableSearchStatus::NotFound, 0, 0, true};
    }
    const int end = columnEnd(grid, query.column);
    if (end == 0)
        return {TableSearchStatus::EmptyColumn};
    scan.markColumn(query.column, end);
    if (const int r = scan.down(query.column, query.startField, end))
        return hit(query.column, r, false);
    return {TableSearchStatus::NotFound};
}

TableSearchResult TableSearch::next(const app::Grid& grid, const TableSearchQuery& query) {
    if (query.column < 0)
        return {};
    Scanner scan(grid, query, decodeEveryCell_);
    if (query.column == 0) {
        const int lastRow = app::GETLastRow(grid);
        const int lastCol = WidestRowLength(grid);
        scan.markRows(lastRow, lastCol);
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
    scan.markColumn(query.column, end);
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
    Scanner scan(grid, query, decodeEveryCell_);
    if (query.column == 0) {
        const int lastRow = app::GETLastRow(grid);
        const int lastCol = WidestRowLength(grid);
        scan.markRows(lastRow, lastCol);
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
    scan.markColumn(query.column, end);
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
