#include "tools/table_restructuring.h"

#include "app/grid_primitives.h"
#include "app/grid_row.h"
#include "text/string_core.h"
#include "tools/table_tool_frame.h"

#include <QHash>

#include <algorithm>
#include <utility>
#include <vector>

namespace gridora::tools {

namespace {

constexpr int kBatchRows = 1024;

// Rows rewritten by a method, written through the frame in batches of consecutive rows.
class RowBatch {
public:
    RowBatch(TableToolRun& run, int firstColumn) : run_(run), firstColumn_(firstColumn) {}
    ~RowBatch() = default;

    void put(int row, QStringList cells) {
        if (!rows_.empty() && row != firstRow_ + int(rows_.size()))
            flush();
        if (rows_.empty())
            firstRow_ = row;
        rows_.push_back(std::move(cells));
        if (int(rows_.size()) >= kBatchRows)
            flush();
    }

    void flush() {
        if (rows_.empty())
            return;
        // The extent covers the new cells and the old ones the shorter rows leave empty.
        int widest = 0;
        int oldWidest = 0;
        const app::Grid& table = run_.grid();
        for (int i = 0; i < int(rows_.size()); ++i) {
            widest = std::max(widest, int(rows_[size_t(i)].size()));
            if (firstRow_ + i < table.rowCount())
                oldWidest = std::max(oldWidest, table.row(firstRow_ + i).length());
        }
        const int lastRow = firstRow_ + int(rows_.size()) - 1;
        run_.editCells(app::TableExtent::block(firstColumn_, firstRow_,
                                               std::max({firstColumn_, widest, oldWidest}), lastRow),
                       [&](app::Grid& grid) {
                           if (grid.colCount() <= widest)
                               grid.setColCount(widest + 1);
                           int row = firstRow_;
                           for (const QStringList& cells : rows_)
                               grid.setRowTexts(row++, cells);
                           return true;
                       });
        rows_.clear();
    }

private:
    TableToolRun& run_;
    int firstColumn_;
    int firstRow_ = 0;
    std::vector<QStringList> rows_;
};

// A row's texts padded with empty cells up to `count`.
QStringList paddedRow(const app::Grid& grid, int row, int count) {
    QStringList cells = grid.rowTexts(row);
    while (cells.size() < count)
        cells.append(QString());
    return cells;
}

// Drops the empty cells at the end of a row (a row is stored up to its last filled cell).
void dropEmptyTail(QStringList& cells) {
    while (!cells.isEmpty() && cells.last().isEmpty())
        cells.removeLast();
}

} // namespace

void headerNamesToPairs(TableToolRun& run, const RestructuringSettings& settings) {
    const app::Grid& table = run.grid();
    const int s = settings.startColumn;
    const int e = app::GETLastCellInSGRow(table, 1);
    const int width = e - s + 1;
    if (s < 1 || width <= 0)
        return;
    const int lastRow = app::GETLastRow(table);
    const QStringList header = paddedRow(table, 1, e);

    // All rows are read before one cell is written.
    std::vector<QStringList> rebuilt;
    rebuilt.reserve(size_t(std::max(0, lastRow - 1)));
    const int rows = std::max(0, lastRow - 1);
    for (int row = 2; row <= lastRow; ++row) {
        if (!run.stepDone(row - 2, rows)) {
            // Nothing was written: the gauge goes back to what the table keeps.
            run.stepDone(0, rows);
            run.markStopped();
            return;
        }
        QStringList cells = paddedRow(table, row, e);
        QStringList out = cells.mid(0, s - 1);
        for (int col = s; col <= e; ++col) {
            const QString& name = header[col - 1];
            const QString& value = cells[col - 1];
            const bool pair = !name.isEmpty() && !value.isEmpty();
            out.append(pair ? name : QString());
            out.append(pair ? value : QString());
        }
        out.append(cells.mid(e));
        dropEmptyTail(out);
        rebuilt.push_back(std::move(out));
    }

    run.finishing();
    QStringList headerOut = header.mid(0, s - 1);
    for (int k = 0; k < width; ++k) {
        headerOut.append(settings.nameHeader);
        headerOut.append(settings.valueHeader);
    }
    RowBatch batch(run, s);
    batch.put(1, headerOut);
    int row = 2;
    for (QStringList& cells : rebuilt)
        batch.put(row++, std::move(cells));
    batch.flush();
}

void pairsToHeaderNames(TableToolRun& run, const RestructuringSettings& settings) {
    const app::Grid& table = run.grid();
    const int s = settings.startColumn;
    const int e = app::GETLastCellInSGRow(table, 1);
    if (s < 1 || e < 1)
        return;
    const int lastRow = app::GETLastRow(table);

    struct Characteristic {
        QString name;             // as first met
        QStringList values;       // of the current row
        QStringList foldedValues; // the same in lower case
    };
    std::vector<Characteristic> characteristics;
    QHash<QString, int> indexOfKey; // the name in lower case -> its place

    RowBatch batch(run, s);
    bool stopped = false;
    const int rows = std::max(0, lastRow - 1);
    for (int row = 2; row <= lastRow && !stopped; ++row) {
        // The gauge shows the rows done, which a stop keeps.
        if (!run.stepDone(row - 2, rows)) {
            stopped = true;
            break;
        }
        QStringList cells = paddedRow(run.grid(), row, e);
        for (int x = s; x < e; x += 2) {
            const QString name = text::ClearStringTails(cells[x - 1]);
            const QString value = text::ClearStringTails(cells[x]);
            cells[x - 1].clear();
            cells[x].clear();
            if (name.isEmpty() || value.isEmpty())
                continue;
            const QString key = text::lowerCaseUnits(name);
            auto it = indexOfKey.constFind(key);
            if (it == indexOfKey.constEnd()) {
                it = indexOfKey.insert(key, int(characteristics.size()));
                characteristics.push_back({name, {}, {}});
            }
            Characteristic& c = characteristics[size_t(it.value())];
            const QString folded = text::lowerCaseUnits(value);
            if (!c.foldedValues.contains(folded)) {
                c.values.append(value);
                c.foldedValues.append(folded);
            }
        }
        // The row's characteristics from the start column on; the row grows when there are more of them
        // than the pairs took.
        const int needed = s - 1 + int(characteristics.size());
        while (cells.size() < needed)
            cells.append(QString());
        for (size_t j = 0; j < characteristics.size(); ++j) {
            Characteristic& c = characteristics[j];
            cells[s - 1 + int(j)] = c.values.join(QLatin1Char(','));
            c.values.clear();
            c.foldedValues.clear();
        }
        dropEmptyTail(cells);
        batch.put(row, std::move(cells));
    }
    if (!stopped)
        run.finishing();
    batch.flush();
    if (stopped) {
        run.markStopped();
        return;
    }

    QStringList header = paddedRow(run.grid(), 1, s - 1).mid(0, s - 1);
    for (const Characteristic& c : characteristics)
        header.append(c.name);
    dropEmptyTail(header);
    const int lastColumn = std::max(run.grid().colCount() - 1, s);
    run.editCells(app::TableExtent::block(s, 1, lastColumn, 1), [&](app::Grid& grid) {
        const int columns = s + int(characteristics.size());
        if (grid.colCount() < columns)
            grid.setColCount(columns);
        grid.setRowTexts(1, header);
        return true;
    });
}

void headerNamesIntoCells(TableToolRun& run, const RestructuringSettings& settings) {
    const app::Grid& table = run.grid();
    const int s = settings.startColumn;
    const int e = app::GETLastCellInSGRow(table, 1);
    if (s < 1 || e < s)
        return;
    const int lastRow = app::GETLastRow(table);
    QString separator = settings.separator;
    separator.replace(QLatin1String("{br}"), QLatin1String("\r\n"));
    QStringList headers;
    for (int col = s; col <= e; ++col)
        headers.append(text::ALLSpacesClear(table.cellAtColRow(col, 1)));

    RowBatch batch(run, s);
    const int rows = std::max(0, lastRow - 1);
    for (int row = 2; row <= lastRow; ++row) {
        // The gauge shows the rows done, which a stop keeps.
        if (!run.stepDone(row - 2, rows)) {
            run.markStopped();
            break;
        }
        const app::Grid& grid = run.grid();
        QStringList cells;
        bool changed = false;
        for (int col = s; col <= e; ++col) {
            const QString& header = headers[col - s];
            if (header.isEmpty() || grid.cellIsEmptyAtColRow(col, row))
                continue;
            const QString value = text::ALLSpacesClear(grid.cellAtColRow(col, row));
            if (value.isEmpty())
                continue;
            if (!changed) {
                cells = grid.rowTexts(row);
                changed = true;
            }
            cells[col - 1] = header + separator + value;
        }
        if (changed)
            batch.put(row, std::move(cells));
    }
    batch.flush();
}

} // namespace gridora::tools
