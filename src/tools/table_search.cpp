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
        : grid_(grid), needle_(text::lowerCaseUnits(query.text)), match_(query.match),
          decodeEveryCell_(decodeEveryCell),
          matcher_(decodeEveryCell ? makeDecodingMatcher(needle_, match_)
                                   : makeTableSearchMatcher(needle_, match_)) {}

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

    // Column `col` from `fromRow` towards row `lastRow` (`step` 1) or row 1 (`step` -1); 0 when nothing
    // matches.
    int rows(int col, int fromRow, int step, int lastRow) {
        if (step > 0) {
            for (int r = std::max(fromRow, 1); r <= lastRow; ++r)
                if (matches(col, r, true))
                    return r;
            return 0;
        }
        for (int r = std::min(fromRow, lastRow); r >= 1; --r)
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
    return app::GETLastCellInSGColumn(grid, column);
}

} // namespace

bool tableSearchMatches(QStringView loweredNeedle, QStringView cell, TableSearchMatch match,
                        bool cellIsLowered) {
    if (match == TableSearchMatch::Full) {
        if (cell.size() != loweredNeedle.size())
            return false;
        return cellIsLowered ? cell == loweredNeedle : text::lowerCaseUnits(cell) == loweredNeedle;
    }
    if (loweredNeedle.isEmpty() || cell.size() < loweredNeedle.size())
        return false;
    return cellIsLowered ? cell.contains(loweredNeedle) : text::lowerCaseUnits(cell).contains(loweredNeedle);
}

TableSearchResult TableSearch::hit(int col, int row, bool wholeTable) {
    if (wholeTable)
        lastX_ = col;
    lastY_ = row;
    return {TableSearchStatus::Found, col, row, wholeTable};
}

TableSearchResult TableSearch::search(const app::Grid& grid, const TableSearchQuery& query) {
    return find(grid, query, Step::First);
}

TableSearchResult TableSearch::next(const app::Grid& grid, const TableSearchQuery& query) {
    return find(grid, query, Step::Next);
}

TableSearchResult TableSearch::previous(const app::Grid& grid, const TableSearchQuery& query) {
    return find(grid, query, Step::Previous);
}

// A whole-table search goes through the columns in turn, each from its top (or, backwards, its bottom); a
// column search through its one column. Next and previous start beside the last hit (a last hit at the end
// of a column moves the whole-table search on to the next column) and wrap once to the first column's
// start.
TableSearchResult TableSearch::find(const app::Grid& grid, const TableSearchQuery& query, Step step) {
    if (query.column < 0)
        return {};
    const bool wholeTable = query.column == 0;
    const int lastRow = wholeTable ? app::GETLastRow(grid) : columnEnd(grid, query.column);
    if (!wholeTable && lastRow == 0)
        return {TableSearchStatus::EmptyColumn};
    const int minCol = wholeTable ? 1 : query.column;
    const int maxCol = wholeTable ? lastUsedColumnOnAllThreads(grid) : query.column;
    Scanner scan(grid, query, decodeEveryCell_);
    if (wholeTable)
        scan.markRows(lastRow, maxCol);
    else
        scan.markColumn(query.column, lastRow);

    const int dir = step == Step::Previous ? -1 : 1;
    const int firstCol = dir > 0 ? minCol : maxCol;
    const int startRow = dir > 0 ? 1 : lastRow; // where the scan of a column starts
    const int endRow = dir > 0 ? lastRow : 1;
    const auto within = [](int value, int low, int high) { return value >= low && value <= high; };
    int col = firstCol;
    int row = startRow;
    if (step == Step::First) {
        col = wholeTable ? std::max(query.startField, 1) : query.column;
        row = wholeTable ? 1 : query.startField;
    } else {
        if (wholeTable && lastY_ == endRow) {
            lastY_ = startRow - dir;
            lastX_ += dir;
        }
        if (wholeTable && within(lastX_, minCol, maxCol))
            col = lastX_;
        if (within(lastY_ + dir, 1, lastRow))
            row = lastY_ + dir;
    }

    const auto sweep = [&](int fromCol, int fromRow) {
        for (int c = fromCol; within(c, minCol, maxCol); c += dir)
            if (const int r = scan.rows(c, c == fromCol ? fromRow : startRow, dir, lastRow))
                return hit(c, r, wholeTable);
        return TableSearchResult{TableSearchStatus::NotFound, 0, 0, wholeTable};
    };
    TableSearchResult result = sweep(col, row);
    if (result.status == TableSearchStatus::NotFound && step != Step::First)
        result = sweep(firstCol, startRow);
    return result;
}

int stepSearchColumn(int column, int gridColumnCount, bool right) {
    if (right) {
        if (column > gridColumnCount)
            column = 1;
        return column + 1;
    }
    return column > 0 ? column - 1 : column;
}

} // namespace gridora::tools
