/*
 * Splits the text of one column into name and value pairs and gives each distinct name a column of
 * its own to the right of the table. Rows are read from the second on; a hash from the lower-cased
 * name to its column is shared by all of them, while the new cells of a row are gathered in a
 * small list and merged into that row by writeRow. The header row comes last, when the names are
 * known. On a tab the work is done on a copy of the grid, which then replaces the table in a
 * single edit.
 */
#include "product/characteristics_columns.h"

#include "app/grid_primitives.h"
#include "app/notifier.h"
#include "app/workspace.h"
#include "text/string_core.h"

#include <QHash>

#include <algorithm>
#include <utility>
#include <vector>

namespace gridora::product {

namespace {

// One row's new cells: (column, value), a later value of a column replacing the earlier one.
void putCell(std::vector<std::pair<int, QString>>& cells, int column, QString value) {
    // A linear search is enough for the few cells of one row. The list keeps the order of arrival;
    // writeRow sorts it.
    for (auto& cell : cells) {
        if (cell.first == column) {
            cell.second = std::move(value);
            return;
        }
    }
    cells.emplace_back(column, std::move(value));
}

void writeRow(app::Grid& grid, int row, std::vector<std::pair<int, QString>>& cells,
              app::GridRowBuilder& builder) {
    if (cells.empty())
        return;
    // The merge below walks the columns once from left to right, so the new cells must be in
    // column order, with no column twice (putCell sees to that).
    std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const app::GridRow& old = grid.row(row);
    // The row grows to its last new cell. With 3 old cells and one new cell in column 5 the count
    // is 5, and column 4 is appended too, so that the new value lands in its place.
    const int count = std::max(old.length(), cells.back().first);
    size_t next = 0;
    for (int col = 1; col <= count; ++col) {
        if (next < cells.size() && cells[next].first == col)
            builder.append(cells[next++].second);
        else
            builder.appendUtf8(old.utf8(col - 1));
    }
    grid.setRow(row, builder.build());
    // The caller reuses the list for the next row; cells left in it would be written there as
    // well.
    cells.clear();
}

} // namespace

CharacteristicsOutcome extractCharacteristicsToColumns(app::Grid& grid,
                                                       const CharacteristicsSettings& settings) {
    CharacteristicsOutcome outcome;
    const QString nameSeparator =
        settings.nameSeparator.isEmpty() ? QStringLiteral(":") : settings.nameSeparator;
    QString pairSeparator = settings.pairSeparator;
    pairSeparator.replace(QLatin1String("{br}"), QLatin1String("\r\n"));
    if (pairSeparator.isEmpty())
        pairSeparator = QStringLiteral("\r\n");
    const bool pairsByLines =
        pairSeparator.contains(QLatin1Char('\r')) || pairSeparator.contains(QLatin1Char('\n'));

    int lastRow = 0;
    int lastColumn = 0;
    app::GETLastCell(grid, lastRow, lastColumn);
    // Filled in before the checks, so the outcome names the last row and the first free column
    // even when nothing is extracted.
    outcome.firstNewColumn = lastColumn + 1;
    outcome.lastRow = lastRow;
    const int source = settings.sourceColumn;
    // The column count takes in column 0, so the highest usable column is colCount() - 1.
    if (source < 1 || source >= grid.colCount())
        return outcome;

    QHash<QString, int> columnOfName; // lower-cased name -> its column
    std::vector<std::pair<int, QString>> header;
    std::vector<std::pair<int, QString>> cells;
    app::GridRowBuilder builder;
    for (int row = 2; row <= lastRow; ++row) {
        if (grid.row(row).cellIsEmpty(source - 1))
            continue;
        QString rest = grid.cellAtColRow(source, row);
        // A cell's lines may end in a lone LF or CR when it came from elsewhere.
        if (pairsByLines)
            rest = text::lineBreaksToCrLf(rest);
        // The pair, the name and the value are views into `rest`, which must stay unchanged while
        // the loop runs; toString makes the copies that are kept.
        QStringView remaining(rest);
        while (!remaining.isEmpty()) {
            const qsizetype cut = remaining.indexOf(pairSeparator);
            const QStringView pair = cut < 0 ? remaining : remaining.left(cut);
            // After the last pair the view becomes empty, which ends the loop.
            remaining = cut < 0 ? QStringView() : remaining.mid(cut + pairSeparator.size());
            const qsizetype split = pair.indexOf(nameSeparator);
            if (split < 0)
                continue;
            QStringView name = text::ClearStringTails(pair.left(split));
            const QStringView value = text::ClearStringTails(pair.mid(split + nameSeparator.size()));
            // Matters when the separator is not a colon: with "=" the pair "Color:=red" gives the
            // name "Color", the same column as "Color=red".
            if (name.endsWith(QLatin1Char(':')))
                name = text::ClearStringTails(name.chopped(1));
            // Checked before a column is assigned, so a name that has no value in any row gets no
            // column.
            if (name.isEmpty() || value.isEmpty())
                continue;
            const QString key = text::lowerCaseUnits(name);
            auto it = columnOfName.constFind(key);
            if (it == columnOfName.constEnd()) {
                // The size is taken before the insertion: with the last filled column 4, the first
                // name gets column 5 and the second 6.
                it = columnOfName.insert(key, lastColumn + 1 + int(columnOfName.size()));
                header.emplace_back(it.value(), name.toString());
                ++outcome.newColumns;
            }
            putCell(cells, it.value(), value.toString());
            ++outcome.valuesWritten;
        }
        // The grid is widened before the row is written, as a new name may lie beyond its present
        // columns.
        for (const auto& cell : cells)
            if (cell.first >= grid.colCount())
                grid.setColCount(cell.first + 1);
        writeRow(grid, row, cells, builder);
    }
    if (!header.empty()) {
        // Two names after column 4 take columns 5 and 6, so the count must be at least 7, column 0
        // included.
        grid.setColCount(std::max(grid.colCount(), lastColumn + 1 + int(columnOfName.size())));
        writeRow(grid, 1, header, builder);
    }
    return outcome;
}

std::optional<CharacteristicsOutcome> extractCharacteristicsInTab(app::Workspace& workspace, int slot,
                                                                  const CharacteristicsSettings& settings,
                                                                  app::Notifier& notifier) {
    if (!workspace.isAlive(slot))
        return std::nullopt;
    if (workspace.isBusy(slot)) {
        notifier.show(app::kTableBusyMessage, app::MessageKind::Warning);
        return std::nullopt;
    }
    // Worked out on a copy (rows shared until written), so that the views can be told the new columns
    // before the table changes.
    app::Grid result = workspace.sheet(slot).grid();
    const CharacteristicsOutcome outcome = extractCharacteristicsToColumns(result, settings);
    // A stored value always has a column made in this same run, so no new columns means no values,
    // and the table gets no edit.
    if (outcome.newColumns > 0)
        workspace.editTable(slot,
                            app::TableExtent::block(outcome.firstNewColumn, 1,
                                                    outcome.firstNewColumn + outcome.newColumns - 1,
                                                    std::max(1, outcome.lastRow)),
                            [&result](app::Grid& grid) {
                                // The whole grid is replaced, though the announced block covers
                                // just the new columns. `result` is captured by reference, so the
                                // edit has to run before this function returns.
                                grid = std::move(result);
                                return true;
                            });
    return outcome;
}

} // namespace gridora::product
