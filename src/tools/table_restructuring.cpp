#include "tools/table_restructuring.h"

#include "app/grid_primitives.h"
#include "app/grid_row.h"
#include "text/string_core.h"
#include "tools/table_tool_frame.h"

#include <QHash>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace gridora::tools {

namespace {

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
    std::vector<app::GridRow> rebuilt;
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
        rebuilt.push_back(app::GridRow::fromTexts(out));
    }

    // Past the last stop point: the rows are handed to the frame, which writes them when the method returns.
    QStringList headerOut = header.mid(0, s - 1);
    for (int k = 0; k < width; ++k) {
        headerOut.append(settings.nameHeader);
        headerOut.append(settings.valueHeader);
    }
    ToolRows& out = run.rows(1, std::max(lastRow, 1));
    out.add(app::GridRow::fromTexts(headerOut), 1);
    int row = 2;
    for (app::GridRow& cells : rebuilt)
        out.add(std::move(cells), row++);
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

    // The rows are written as they are done; the gauge shows the rows done, which a stop keeps.
    const bool finished =
        rewriteRows(run, 2, lastRow, true, [&](int, const app::GridRow& row) -> std::optional<app::GridRow> {
            QStringList cells = row.texts();
            while (cells.size() < e)
                cells.append(QString());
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
            // The row's characteristics from the start column on; the row grows when there are more of
            // them than the pairs took.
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
            return app::GridRow::fromTexts(cells);
        });
    if (!finished)
        return;

    QStringList header = paddedRow(run.grid(), 1, s - 1).mid(0, s - 1);
    for (const Characteristic& c : characteristics)
        header.append(c.name);
    dropEmptyTail(header);
    run.rows(1, 1).add(app::GridRow::fromTexts(header), 1);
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

    // The rows are written as they are done; the gauge shows the rows done, which a stop keeps.
    rewriteRows(run, 2, lastRow, true, [&](int, const app::GridRow& row) -> std::optional<app::GridRow> {
        QStringList cells;
        bool changed = false;
        for (int col = s; col <= e; ++col) {
            const QString& header = headers[col - s];
            if (header.isEmpty() || row.cellIsEmpty(col - 1))
                continue;
            const QString value = text::ALLSpacesClear(row.text(col - 1));
            if (value.isEmpty())
                continue;
            if (!changed) {
                cells = row.texts();
                changed = true;
            }
            cells[col - 1] = header + separator + value;
        }
        if (!changed)
            return std::nullopt;
        return app::GridRow::fromTexts(cells);
    });
}

} // namespace gridora::tools
