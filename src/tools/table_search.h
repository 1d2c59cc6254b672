#pragma once

#include <QString>

namespace gridora::app {
class Grid;
}

namespace gridora::tools {

enum class TableSearchMatch { Partial, Full };

// What the search panel holds when a search runs.
struct TableSearchQuery {
    QString text;
    int column = 0;     // 0: the whole table; below 0: nothing is searched
    int startField = 1; // the first row of a column search, the first column of a whole-table search
    TableSearchMatch match = TableSearchMatch::Partial;
};

enum class TableSearchStatus { Found, NotFound, EmptyColumn, NotSearched };

struct TableSearchResult {
    TableSearchStatus status = TableSearchStatus::NotSearched;
    int col = 0;
    int row = 0;
    bool wholeTable = false; // a whole-table hit scrolls both ways, a column hit only vertically
};

inline const QString kEmptySearchColumnMessage =
    QStringLiteral("Выбранная колонка является пустой. Выберите другую колонку для поиска!");

// Letter case is ignored unit by unit; neither text is trimmed. A partial search for "" finds nothing, a
// full search for "" finds an empty cell.
bool tableSearchMatches(QStringView loweredNeedle, QStringView cell, TableSearchMatch match,
                        bool cellIsLowered = false);

// The search panel's finder: the first hit, the next and the previous one with one wrap-around. The last
// hit is kept between searches (and tabs) and changes only with a hit and with the move to the next or
// previous column that starts a whole-table next/previous.
class TableSearch {
public:
    TableSearchResult search(const app::Grid& grid, const TableSearchQuery& query);
    TableSearchResult next(const app::Grid& grid, const TableSearchQuery& query);
    TableSearchResult previous(const app::Grid& grid, const TableSearchQuery& query);

    // Decodes every cell on one thread instead of folding the UTF-8 and marking rows on all threads: the
    // plain scan that the fast one must agree with.
    void setDecodeEveryCell(bool on) { decodeEveryCell_ = on; }

    int lastX() const { return lastX_; }
    int lastY() const { return lastY_; }
    void setLast(int x, int y) {
        lastX_ = x;
        lastY_ = y;
    }

private:
    // The first hit from the query's start field, or the hit after or before the last one.
    enum class Step { First, Next, Previous };
    TableSearchResult find(const app::Grid& grid, const TableSearchQuery& query, Step step);
    TableSearchResult hit(int col, int row, bool wholeTable);

    int lastX_ = 0;
    int lastY_ = 0;
    bool decodeEveryCell_ = false;
};

// The column field after Ctrl+Right (`right`) or Ctrl+Left in the search text.
int stepSearchColumn(int column, int gridColumnCount, bool right);

} // namespace gridora::tools
