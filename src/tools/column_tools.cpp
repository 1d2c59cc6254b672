#include "tools/column_tools.h"

#include "app/grid_primitives.h"
#include "app/notifier.h"
#include "text/string_core.h"
#include "tools/table_tool_rows.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <optional>
#include <vector>

namespace gridora::tools {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString trimmed(const QString& text) {
    return text::ClearStringTails(text);
}

QString headerName(const QString& text) {
    return text::lowerCaseUnits(text::ClearStringTails(QStringView(text)));
}

} // namespace

bool joinColumns(TableToolRun& run, const JoinColumnsSettings& settings) {
    const app::Grid& grid = run.grid();
    const QString separator = withLineBreaks(settings.separator);
    const QList<int> listed = expandColumnList(settings.columns, grid);
    if (listed.size() < 2) {
        run.notifier().show(kJoinNeedsTwoColumnsMessage, app::MessageKind::Information);
        return false;
    }
    const int lastRow = app::GETLastRow(grid);
    const int lastCol = app::GETLastColumn(grid);
    const int target = listed.first();
    const QList<int> sources = listed.mid(1);
    // The source columns that go when the joined columns are deleted.
    std::vector<bool> goes(size_t(lastCol) + 1, false);
    for (int c : sources)
        goes[size_t(c)] = true;
    // A source column with text between the header and the first joined row keeps its place: deleting it
    // would lose that text, which was joined nowhere.
    int heldAbove = 0;
    if (settings.deleteColumns) {
        for (int c : sources) {
            for (int r = 2; r < settings.firstRow && r <= lastRow; ++r) {
                if (!grid.row(r).cellIsEmpty(c - 1)) {
                    goes[size_t(c)] = false;
                    ++heldAbove;
                    break;
                }
            }
        }
    }
    const bool deletes = settings.deleteColumns && heldAbove < int(sources.size());
    if (heldAbove > 0)
        run.addEndNote(QStringLiteral("Не удалено присоединённых столбцов с данными выше строки %1: %2")
                           .arg(settings.firstRow)
                           .arg(heldAbove));

    // The row with the values of the sources joined into the target (and the sources left out when
    // `deleting`), or nothing when it stays as it is; `joinedValue` tells whether a value was joined.
    app::GridRowBuilder builder;
    const auto joinedRow = [&](int r, bool deleting, bool& joinedValue) -> std::optional<app::GridRow> {
        const app::GridRow& cells = grid.row(r);
        const bool joins = r >= settings.firstRow;
        joinedValue = false;
        if (!joins && !deleting)
            return std::nullopt;
        QString joined = cells.text(target - 1);
        if (joins) {
            for (int c : sources) {
                const QString value = trimmed(cells.text(c - 1));
                if (value.isEmpty())
                    continue;
                joined = trimmed(joined).isEmpty() ? value : joined + separator + value;
                joinedValue = true;
            }
        }
        if (!joinedValue && !deleting)
            return std::nullopt;
        const int length = std::max(cells.length(), target);
        for (int i = 0; i < length; ++i) {
            const int col = i + 1;
            if (col == target)
                builder.append(joined);
            else if (deleting && col <= lastCol && goes[size_t(col)])
                continue;
            else
                builder.appendUtf8(cells.utf8(i));
        }
        return builder.build();
    };

    ToolRows& out = run.rows(1, lastRow);
    // Without a value joined, rows that only lose the joined columns are held back: a run stopped before the
    // first value was joined leaves the table as it was.
    std::vector<app::GridRow> heldBack;
    bool anyJoined = false;
    for (int r = 1; r <= lastRow; ++r) {
        if (!run.rowDone(r)) {
            run.markStopped();
            break;
        }
        bool joinedValue = false;
        std::optional<app::GridRow> row = joinedRow(r, deletes, joinedValue);
        if (!anyJoined && joinedValue) {
            anyJoined = true;
            for (size_t i = 0; i < heldBack.size(); ++i)
                out.add(std::move(heldBack[i]), int(i) + 1);
            heldBack = {};
        }
        if (!row)
            out.keep(r);
        else if (anyJoined || !deletes)
            out.add(std::move(*row), r);
        else
            heldBack.push_back(std::move(*row));
    }
    if (run.stopped()) {
        // The rows joined before the stop stay joined; the columns go only when every row was joined, so that
        // the rows not reached stay under their headers.
        if (deletes) {
            for (int i = 0; i < out.count(); ++i) {
                bool joinedValue = false;
                std::optional<app::GridRow> row = joinedRow(i + 1, false, joinedValue);
                out.replace(i, row ? std::move(*row) : grid.row(i + 1));
            }
        }
        return out.changes();
    }
    for (size_t i = 0; i < heldBack.size(); ++i)
        out.add(std::move(heldBack[i]), int(i) + 1);
    if (deletes) {
        std::vector<int> keptColumns;
        for (int c = 1; c <= lastCol; ++c)
            if (!goes[size_t(c)])
                keptColumns.push_back(c);
        run.reshapeColumns(1, std::move(keptColumns), lastCol + 1);
    }
    return out.changes();
}

bool joinSameNamedColumns(TableToolRun& run, const JoinSameNamedSettings& settings) {
    const app::Grid& grid = run.grid();
    const QString separator = withLineBreaks(settings.separator);
    const int lastRow = app::GETLastRow(grid);
    const int lastCol = app::GETLastColumn(grid);
    const int firstColumn = std::max(settings.firstColumn, 1);

    // The columns that stay, in order, and where each merged column goes.
    std::vector<int> kept;
    std::vector<std::pair<int, int>> merged; // (column, index in kept)
    QHash<QString, int> keptByName;
    for (int c = 1; c <= lastCol; ++c) {
        if (!run.stepDone(c, lastCol)) {
            run.markStopped();
            return false;
        }
        const QString name = c < firstColumn ? QString() : headerName(grid.cellAtColRow(c, 1));
        if (name.isEmpty() || c < firstColumn) {
            kept.push_back(c);
            continue;
        }
        const auto it = keptByName.constFind(name);
        if (it == keptByName.cend()) {
            keptByName.insert(name, int(kept.size()));
            kept.push_back(c);
        } else {
            merged.emplace_back(c, *it);
        }
    }
    if (merged.empty())
        return true;

    ToolRows& out = run.rows(1, lastRow);
    app::GridRowBuilder builder;
    for (int r = 1; r <= lastRow; ++r) {
        const app::GridRow& cells = grid.row(r);
        QStringList texts;
        texts.reserve(qsizetype(kept.size()));
        for (int c : kept)
            texts.append(cells.text(c - 1));
        if (r >= 2) {
            for (const auto& [col, into] : merged) {
                const QString value = trimmed(cells.text(col - 1));
                if (value.isEmpty())
                    continue;
                const QString target = trimmed(texts[into]);
                texts[into] = target.isEmpty() ? value : target + separator + value;
            }
        }
        for (const QString& t : std::as_const(texts))
            builder.append(t);
        out.add(builder.build(), r);
    }
    run.reshapeColumns(1, std::move(kept), lastCol + 1);
    return true;
}

QStringList splitCellParts(const QString& text, const QString& separator, int maxParts, bool keepEmptyParts) {
    QStringList parts;
    if (maxParts < 1)
        return parts;
    qsizetype from = 0;
    while (from < text.size() && parts.size() < maxParts) {
        const qsizetype at = separator.isEmpty() ? -1 : text.indexOf(separator, from);
        const qsizetype end = at < 0 ? text.size() : at;
        const QString part = text::ClearStringTails(QStringView(text).mid(from, end - from)).toString();
        if (keepEmptyParts || !part.isEmpty())
            parts.append(part);
        if (at < 0)
            break;
        from = at + separator.size();
    }
    return parts;
}

int splitColumn(TableToolRun& run, const SplitColumnSettings& settings) {
    const app::Grid& grid = run.grid();
    const int col = run.column();
    if (col < 1 || col >= grid.colCount())
        return 0;
    const QString separator = settings.separator == QStringLiteral("{br}") ? kCrLf : settings.separator;
    const int first = run.startRow();
    int last = run.lastRow();
    std::vector<QStringList> parts;
    parts.reserve(size_t(std::max(0, last - first + 1)));
    int widest = 0;
    for (int r = first; r <= last; ++r) {
        if (!run.rowDone(r)) {
            // Stopped: the rows read so far are split; the others keep their cell and move with it.
            run.markStopped();
            last = r - 1;
            break;
        }
        parts.push_back(
            splitCellParts(grid.cellAtColRow(col, r), separator, settings.maxParts, settings.keepEmptyParts));
        widest = std::max(widest, int(parts.back().size()));
    }
    if (widest == 0)
        return 0;
    // The rows are read; rebuilding and writing the table runs to its end.
    run.finishing();
    const int added = widest - 1;
    // Every row of the table moves its cells right of the column, also the rows after an end row, so
    // that they stay under their headers.
    const int tableLast = std::max(app::GETLastRow(grid), last);
    ToolRows& out = run.rows(1, tableLast);
    app::GridRowBuilder builder;
    for (int r = 1; r <= tableLast; ++r) {
        const app::GridRow& cells = grid.row(r);
        const bool processed = r >= first && r <= last;
        if (!processed && (added == 0 || cells.length() < col) && !(r == 1 && first > 1 && added > 0)) {
            out.keep(r);
            continue;
        }
        for (int i = 0; i < col - 1; ++i)
            builder.appendUtf8(cells.utf8(i));
        if (processed) {
            const QStringList& mine = parts[size_t(r - first)];
            for (int k = 0; k < widest; ++k)
                builder.append(k < mine.size() ? QStringView(mine[k]) : QStringView());
        } else {
            builder.appendUtf8(cells.utf8(col - 1));
            if (r == 1 && first > 1) {
                QString header = trimmed(cells.text(col - 1));
                if (header.isEmpty())
                    header = QStringLiteral("Unnamed");
                for (int k = 2; k <= widest; ++k)
                    builder.append(header + QLatin1Char(' ') + QString::number(k));
            } else {
                for (int k = 0; k < added; ++k)
                    builder.appendEmpty();
            }
        }
        for (int i = col; i < cells.length(); ++i)
            builder.appendUtf8(cells.utf8(i));
        out.add(builder.build(), r);
    }
    // The parts after the first go to new columns; the cells right of the column only move.
    if (added > 0)
        run.reshapeColumns(col + 1, std::vector<int>(size_t(added), 0), col + 1);
    return widest;
}

QStringList columnNames(const ColumnNamesSettings& settings, int& adjustedLast, bool& tooMany) {
    tooMany = false;
    QString pattern = settings.pattern;
    if (text::ClearStringTails(QStringView(pattern)).isEmpty())
        pattern = QStringLiteral("[VALUE]");
    const QStringList lines = pattern.split(QStringLiteral("[CSVCS]"));
    const qint64 step = settings.step == 0 ? 1 : settings.step;
    const qint64 first = settings.first;
    qint64 last = settings.last;
    if (step > 0 && last < first)
        last = first;
    if (step < 0 && last > first)
        last = first;
    adjustedLast = int(last);
    const qint64 values = (step > 0 ? last - first : first - last) / (step > 0 ? step : -step) + 1;
    if (values * lines.size() > kColumnNamesMax) {
        tooMany = true;
        return {};
    }
    QStringList names;
    for (qint64 k = 0, v = first; k < values; ++k, v += step) {
        const QString value = QString::number(v);
        for (const QString& line : lines)
            names.append(QString(line).replace(QStringLiteral("[VALUE]"), value));
    }
    return names;
}

int generateColumnNames(TableToolRun& run, const ColumnNamesSettings& settings) {
    int adjustedLast = settings.last;
    bool tooMany = false;
    const QStringList names = columnNames(settings, adjustedLast, tooMany);
    if (tooMany) {
        run.notifier().show(kTooManyColumnNamesMessage, app::MessageKind::Warning);
        return adjustedLast;
    }
    const int col = std::max(run.column(), 1);
    const int count = int(names.size());
    if (count == 0)
        return adjustedLast;
    const app::Grid& grid = run.grid();
    const auto named = [&](const app::GridRow& header) {
        std::vector<app::GridRow::CellText> changes;
        changes.reserve(size_t(count));
        for (int k = 0; k < count; ++k)
            changes.push_back({col - 1 + k, names[k]});
        return header.withTexts(changes.data(), qsizetype(changes.size()));
    };
    if (settings.insertColumns) {
        // Every row of the table gets the new empty columns, so that its cells stay under their headers.
        run.reshapeColumns(col, std::vector<int>(size_t(count), 0), col);
        const int tableLast = std::max(app::GETLastRow(grid), 1);
        ToolRows& out = run.rows(1, tableLast);
        out.add(named(grid.row(1).withInsertedCells(col - 1, count)), 1);
        for (int r = 2; r <= tableLast; ++r) {
            if (grid.row(r).length() < col)
                out.keep(r);
            else
                out.add(grid.row(r).withInsertedCells(col - 1, count), r);
        }
    } else {
        run.rows(1, 1).add(named(grid.row(1)), 1);
    }
    return adjustedLast;
}

int deleteEmptyColumns(TableToolRun& run) {
    const app::Grid& grid = run.grid();
    const int firstCol = std::max(run.column(), 1);
    const int lastCol = app::GETLastColumn(grid);
    if (firstCol > lastCol)
        return 0;
    // Which columns have a cell with text in the tested rows.
    std::vector<bool> filled(size_t(lastCol) + 1, false);
    int filledCount = 0;
    const auto markFilled = [&](const app::GridRow& cells) {
        const int end = std::min(cells.length(), lastCol);
        for (int i = firstCol - 1; i < end; ++i) {
            if (!filled[size_t(i + 1)] && !cells.cellIsEmpty(i)) {
                filled[size_t(i + 1)] = true;
                ++filledCount;
            }
        }
    };
    const int columns = lastCol - firstCol + 1;
    for (int r = run.startRow(); r <= run.lastRow() && filledCount < columns; ++r) {
        if (!run.rowDone(r)) {
            // Stopped before every row was looked at: no column is known to be empty.
            run.markStopped();
            return 0;
        }
        markFilled(grid.row(r));
    }
    const int emptyInRows = columns - filledCount;
    if (emptyInRows == 0)
        return 0;
    // A column empty in the tested rows that holds text in a data row outside them (above the start row,
    // below the end row) stays: deleting it would take that text with it. The header row is the column's
    // name, not data, unless the tested rows start with it.
    const int tableLast = app::GETLastRow(grid);
    const int testedFrom = std::max(run.startRow(), 1);
    const int testedTo = std::max(run.lastRow(), testedFrom - 1);
    for (const auto& [from, to] : {std::pair(2, testedFrom - 1), std::pair(testedTo + 1, tableLast)})
        for (int r = from; r <= to && filledCount < columns; ++r)
            markFilled(grid.row(r));
    const int deleted = columns - filledCount;
    const int kept = emptyInRows - deleted;
    if (kept > 0)
        run.addEndNote(keptColumnsNote(kept, testedFrom, testedTo));
    if (deleted == 0)
        return 0;
    // Every row of the table moves with its columns; the deleted ones are empty in every data row.
    ToolRows& out = run.rows(1, tableLast);
    app::GridRowBuilder builder;
    for (int r = 1; r <= tableLast; ++r) {
        const app::GridRow& cells = grid.row(r);
        for (int i = 0; i < cells.length(); ++i) {
            const int c = i + 1;
            if (c >= firstCol && c <= lastCol && !filled[size_t(c)])
                continue;
            builder.appendUtf8(cells.utf8(i));
        }
        out.add(builder.build(), r);
    }
    std::vector<int> keptColumns;
    for (int c = 1; c <= lastCol; ++c)
        if (c < firstCol || filled[size_t(c)])
            keptColumns.push_back(c);
    run.reshapeColumns(1, std::move(keptColumns), lastCol + 1);
    return deleted;
}

QString keptColumnsNote(int kept, int firstRow, int lastRow) {
    const QString rows = firstRow == lastRow ? QStringLiteral("строке %1").arg(firstRow)
                                             : QStringLiteral("строках %1–%2").arg(firstRow).arg(lastRow);
    return QStringLiteral("Оставлено столбцов, пустых в %1, но с данными в других строках: %2")
        .arg(rows)
        .arg(kept);
}

} // namespace gridora::tools
