/*
 * Merges rows by key, multiplies rows by the values of a list cell, and finds, deletes or marks
 * duplicates. The rebuilding tools leave the grid as it is while they read it and tell the run's
 * ToolRows, in output order, which rows to keep, drop, add or replace; the frame writes the
 * result. Merging, multiplying and deleting by key keep the work done before a stop, while
 * deleting by title discards it. Exact duplicates are found through row keys, similar titles by
 * comparing pairs. Marking works outside a run and edits the workspace itself.
 */
#include "tools/row_tools.h"

#include "app/grid_primitives.h"
#include "app/notifier.h"
#include "product/prepared_title.h"
#include "text/string_core.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <optional>

namespace gridora::tools {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
constexpr int kCompareStepsBetweenChecks = 100;

void say(TableToolRun& run, const QString& text) {
    run.notifier().show(text, app::MessageKind::Information);
}

QString trimmedLower(const QString& text) {
    return text::lowerCaseUnits(text::ClearStringTails(QStringView(text)));
}

// A row kept by the merge, with the texts of the cells merged into it once any was.
struct MergedRow {
    app::GridRow row;
    int origin; // the row of the table it stands for
    // Stays unset until the first setCell(); from then on cell() and built() read it and row is
    // out of date.
    std::optional<QStringList> texts;

    QString cell(int col) const {
        if (texts)
            return col - 1 < texts->size() ? texts->at(col - 1) : QString();
        return row.text(col - 1);
    }
    void setCell(int col, const QString& value) {
        if (!texts)
            texts = row.texts();
        // Columns count from 1 and the list from 0, and a row may hold fewer texts than col: with
        // 2 texts, writing column 5 pads the list to 5 and sets index 4.
        while (texts->size() < col)
            texts->append(QString());
        (*texts)[col - 1] = value;
    }
    app::GridRow built() const { return texts ? app::GridRow::fromTexts(*texts) : row; }
};

// Kept rows by the lower-cased (untrimmed) text of their key cell, each list in row order, so that the
// first kept row of a key is found in one lookup.
class KeptRowsByKey {
public:
    // Keeps the list ascending even when a row comes back under a new key: adding 6 to {4, 9}
    // gives {4, 6, 9}, so front() is still the earliest kept row.
    void add(const QString& key, int index) {
        if (key.isEmpty())
            return;
        std::vector<int>& list = map_[key];
        list.insert(std::upper_bound(list.begin(), list.end(), index), index);
    }
    void remove(const QString& key, int index) {
        auto it = map_.find(key);
        if (it == map_.end())
            return;
        std::erase(*it, index);
        if (it->empty())
            map_.erase(it);
    }
    int first(const QString& key) const {
        const auto it = map_.constFind(key);
        return it == map_.cend() || it->empty() ? -1 : it->front();
    }

private:
    QHash<QString, std::vector<int>> map_;
};

} // namespace

int mergeRowsByKey(TableToolRun& run, const MergeRowsSettings& settings) {
    const app::Grid& grid = run.grid();
    const int colCount = grid.colCount();
    const int keyColumn = run.column();
    QList<int> mergeColumns;
    if (!settings.extraColumns.isEmpty()) {
        for (int c : expandColumnList(settings.extraColumns, grid))
            if (c != settings.mergeColumn)
                mergeColumns.append(c);
    }
    // The key column is gathered only if extraColumns names it and mergeColumn is another column.
    // The merge column is filtered out above, so it is not gathered twice: key 1, merge 2 and
    // extras "2, 5" give 2, 5.
    if (settings.mergeColumn != keyColumn)
        mergeColumns.prepend(settings.mergeColumn);
    QString separator = settings.separator;
    separator.replace(QStringLiteral("{br}"), kCrLf).replace(QStringLiteral("{b2}"), kCrLf);

    int merged = 0;
    if (run.startRow() <= run.lastRow()) {
        // The kept rows, in the order they are handed to the frame.
        ToolRows& out = run.rows();
        std::vector<MergedRow> kept;
        KeptRowsByKey byKey;
        for (int row = run.startRow(); row <= run.lastRow(); ++row) {
            if (!run.rowDone(row)) {
                // Stopped: the rows read so far are merged, the others follow as they are.
                run.markStopped();
                break;
            }
            const QString key = trimmedLower(grid.cellAtColRow(keyColumn, row));
            const int target = key.isEmpty() ? -1 : byKey.first(key);
            if (target < 0) {
                // One push here goes with one out.keep(), so an index into kept is also the row's
                // position in out, on which the replace() calls at the end rely.
                kept.push_back({grid.row(row), row, std::nullopt});
                out.keep(row);
                // The index is stored under the untrimmed text but looked up trimmed. With " abc",
                // "abc", " abc" in rows 2 to 4, row 3 misses row 2 and is kept, and row 4 merges
                // into row 3.
                byKey.add(text::lowerCaseUnits(kept.back().cell(keyColumn)), int(kept.size()) - 1);
                continue;
            }
            out.drop(row);
            MergedRow& into = kept[size_t(target)];
            for (int col : std::as_const(mergeColumns)) {
                if (col >= colCount)
                    continue;
                const QString value = grid.cellAtColRow(col, row);
                if (text::ClearStringTails(QStringView(value)).isEmpty())
                    continue;
                const QString before = into.cell(col);
                // Blank values were skipped, so "a", "" and "b" give "a,b" with a comma separator;
                // an empty kept cell takes the value without a separator in front.
                into.setCell(col, before.isEmpty() ? value : before + separator + value);
                // Three rows with key "a" show the effect: the second turns the first one's key
                // cell into "a,a", so the third finds no "a" and starts a new kept row.
                if (col == keyColumn) {
                    // The key cell grew: the row is now found under its new text.
                    byKey.remove(text::lowerCaseUnits(before), target);
                    byKey.add(text::lowerCaseUnits(into.cell(col)), target);
                }
            }
            ++merged;
        }
        for (size_t i = 0; i < kept.size(); ++i)
            if (kept[i].texts)
                out.replace(int(i), kept[i].built());
    }
    say(run, QStringLiteral("Объединено строк: ") + QString::number(merged));
    return merged;
}

QStringList cutListValues(const QString& text, const QString& separator) {
    if (text.isEmpty() || separator.isEmpty())
        return {text::ALLSpacesClear(text)};
    QStringList parts = text.split(separator, Qt::KeepEmptyParts);
    // Drops one empty part at the end but keeps at least one part: "a,b,," is cut into a, b and
    // two empties, of which one stays and later yields a row with an empty list cell.
    if (parts.size() > 1 && parts.last().isEmpty())
        parts.removeLast();
    for (QString& part : parts)
        part = text::ALLSpacesClear(part);
    return parts;
}

int multiplyRows(TableToolRun& run, const MultiplyRowsSettings& settings) {
    if (run.startRow() > run.lastRow())
        return 0;
    const app::Grid& grid = run.grid();
    const int listColumn = run.column();
    QString separator = settings.separator;
    separator.replace(QStringLiteral("{br}"), kCrLf);
    ToolRows& out = run.rows();
    int written = 0;
    for (int r = run.startRow(); r <= run.lastRow(); ++r) {
        if (!run.rowDone(r)) {
            // Stopped: the rows done so far are multiplied, the others stay as they are.
            run.markStopped();
            // The untouched rows still count as written, once each: stopping at row 7 of 10 adds
            // 4.
            written += run.lastRow() - r + 1;
            break;
        }
        const app::GridRow& source = grid.row(r);
        // A list column outside the grid reads as an empty value, which gives one part, so the row
        // is kept once as it is.
        const bool inGrid = listColumn >= 1 && listColumn < grid.colCount();
        const QString value = inGrid ? source.text(listColumn - 1) : QString();
        const QStringList parts = cutListValues(value, separator);
        for (const QString& part : parts) {
            ++written;
            if (!inGrid || part == value)
                out.keep(r);
            else
                out.add(source.withText(listColumn - 1, part), r);
        }
    }
    return written;
}

DuplicateKeyBuilder::DuplicateKeyBuilder(const app::Grid& grid, int keyColumn, const QString& extraKeyColumns,
                                         bool preReplace, const QString& preReplaceRules) {
    const int lastColumn = app::GETLastColumn(grid);
    QList<int> wanted{keyColumn};
    for (int c : expandColumnList(extraKeyColumns, grid))
        if (c != keyColumn)
            wanted.append(c);
    // Columns out of range are dropped; if none is left, filled stays false for every row and no
    // row counts as a duplicate. With 6 filled columns, key 3 and extras "5, 9" leave 3 and 5.
    for (int c : std::as_const(wanted))
        if (c > 0 && c <= lastColumn)
            columns_.append(c);
    rewrite_ = preReplace && !preReplaceRules.isEmpty();
    if (rewrite_)
        rules_ = rules::PreparedRules::prepare(preReplaceRules, true); // rule files read again, once
}

// The mark in front of each value keeps "ab" + "c" apart from "a" + "bc", which would otherwise
// both read "abc".
QString DuplicateKeyBuilder::key(const app::Grid& grid, int row, bool& filled) const {
    filled = false;
    QString key;
    for (int col : columns_) {
        key += kKeySeparatorMark;
        appendValue(key, grid.cellAtColRow(col, row), filled);
    }
    return key;
}

// Not interchangeable with key(): a single column yields the bare value, so a set must hold keys
// from one of the two methods.
QString DuplicateKeyBuilder::comparableKey(const app::Grid& grid, int row, bool& filled) const {
    if (columns_.size() != 1)
        return key(grid, row, filled);
    filled = false;
    QString key;
    appendValue(key, grid.cellAtColRow(columns_.front(), row), filled);
    return key;
}

void DuplicateKeyBuilder::appendValue(QString& key, const QString& cell, bool& filled) const {
    if (rewrite_) {
        const QString value = rules_.run(trimmedLower(cell), true);
        // Judged after the rules have run, so a cell they rewrite to nothing does not make the key
        // filled.
        filled = filled || !value.isEmpty();
        key += value;
        return;
    }
    // Lowered straight into the key: one string per row, not three.
    const QStringView value = text::ClearStringTails(QStringView(cell));
    filled = filled || !value.isEmpty();
    // The resize comes before data(), as it may move the buffer. After one mark, at is 6; a value
    // of 3 characters grows the key to 9 and fills places 6 to 8.
    const qsizetype at = key.size();
    key.resize(at + value.size());
    QChar* out = key.data() + at;
    for (QChar c : value)
        *out++ = text::lowerUnit(c);
}

int deleteDuplicateRows(TableToolRun& run, const DuplicateRowsSettings& settings,
                        const QString& preReplaceRules) {
    int deleted = 0;
    if (run.startRow() <= run.lastRow()) {
        const app::Grid& grid = run.grid();
        const DuplicateKeyBuilder keys(grid, run.column(), settings.extraKeyColumns, settings.preReplace,
                                       preReplaceRules);
        QSet<QString> seen;
        seen.reserve(run.lastRow() - run.startRow() + 1);
        ToolRows& out = run.rows();
        for (int row = run.startRow(); row <= run.lastRow(); ++row) {
            if (!run.rowDone(row)) {
                // Stopped: the duplicates among the rows read so far go, the other rows stay.
                run.markStopped();
                break;
            }
            bool filled = false;
            QString key = keys.comparableKey(grid, row, filled);
            if (filled) {
                // QSet::insert() does not tell whether the value was new; an unchanged size does,
                // and saves a second lookup. Rows with an unfilled key skip this and are kept.
                const qsizetype before = seen.size();
                seen.insert(std::move(key));
                if (seen.size() == before) {
                    out.drop(row);
                    ++deleted;
                    continue;
                }
            }
            out.keep(row);
        }
    }
    say(run, QStringLiteral("Удалено: ") + QString::number(deleted) + QStringLiteral("!"));
    return deleted;
}

int DuplicateGroups::rowCount() const {
    int count = 0;
    for (const DuplicateGroup& g : groups_)
        count += int(g.rows.size());
    return count;
}

QList<int> DuplicateGroups::allRows() const {
    QList<int> rows;
    rows.reserve(rowCount());
    for (const DuplicateGroup& g : groups_)
        rows.append(g.rows);
    return rows;
}

// Cuts by length without checking, so it needs a key from key(). Marks between further columns
// stay: "[DSEP]a[DSEP]b" shows as "a[DSEP]b".
QString DuplicateGroups::displayKey(const QString& key) {
    return key.mid(kKeySeparatorMark.size());
}

QString DuplicateGroups::summary() const {
    return QStringLiteral("Разных дублей/всего дублей: ") + QString::number(groupCount()) +
           QStringLiteral("/") + QString::number(rowCount()) + QStringLiteral(" >>>");
}

DuplicateGroups findDuplicateGroups(TableToolRun& run, const DuplicateRowsSettings& settings,
                                    const QString& preReplaceRules) {
    DuplicateGroups result;
    if (run.startRow() > run.lastRow())
        return result;
    const app::Grid& grid = run.grid();
    const DuplicateKeyBuilder keys(grid, run.column(), settings.extraKeyColumns, settings.preReplace,
                                   preReplaceRules);
    // The first row of each key; a key's group is made when its second row comes.
    QHash<QString, int> firstRow;
    QHash<QString, int> groupOf;
    for (int row = run.startRow(); row <= run.lastRow(); ++row) {
        run.rowDone(row);
        bool filled = false;
        const QString key = keys.key(grid, row, filled);
        if (!filled)
            continue;
        const auto first = firstRow.constFind(key);
        if (first == firstRow.cend()) {
            firstRow.insert(key, row);
            continue;
        }
        const auto group = groupOf.constFind(key);
        if (group != groupOf.cend()) {
            result.groups()[size_t(*group)].rows.append(row);
            continue;
        }
        // The group's index is read before the push, when the count equals its future position.
        // Keys a, b, a, a in rows 2 to 5 end as one group with rows 2, 4, 5.
        groupOf.insert(key, result.groupCount());
        result.groups().push_back({key, {*first, row}});
    }
    return result;
}

TitleDuplicatesOutcome deleteTitleDuplicates(TableToolRun& run, const product::AscSettings& asc) {
    TitleDuplicatesOutcome outcome;
    const app::Grid& grid = run.grid();
    const int first = run.startRow();
    const int last = run.lastRow();
    // Clamped because a start row well beyond the last would give a negative count, which becomes
    // a huge vector size once cast.
    const int count = std::max(0, last - first + 1);
    // Every title is prepared once; a pair then costs a comparison of word lists.
    product::TitleComparer comparer(product::loadAscRules(asc));
    std::vector<QString> titles(static_cast<size_t>(count));
    std::vector<product::PreparedTitle> prepared(static_cast<size_t>(count));
    for (int i = 0; i < count && !outcome.stopped; ++i) {
        // The preparation of a large table takes seconds: the window answers and Stop works meanwhile.
        if (i % 1024 == 0) {
            run.pumpProgress();
            outcome.stopped = run.stopRequested();
        }
        titles[size_t(i)] = text::ClearStringTails(grid.cellAtColRow(run.column(), first + i));
        if (!titles[size_t(i)].isEmpty())
            prepared[size_t(i)] = comparer.prepare(titles[size_t(i)]);
    }
    // Verdicts are gathered here rather than in run.rows(), so a stop during the comparisons can
    // discard them all.
    std::vector<char> keep(static_cast<size_t>(count), 1);
    qint64 steps = 0;
    for (int i = 0; i < count && !outcome.stopped; ++i) {
        if (!run.rowDone(first + i)) {
            outcome.stopped = true;
            break;
        }
        // Empty titles were not prepared and must not reach compare(); the inner loop skips them
        // too. keep[i] is not asked: a row already marked for deletion still removes later rows
        // similar to it.
        if (titles[size_t(i)].isEmpty())
            continue;
        for (int j = i + 1; j < count; ++j) {
            // Counts pairs over the whole run, so checks keep coming even when few rows remain
            // below i. The break ends the inner loop; the outer one ends through outcome.stopped.
            if (++steps % kCompareStepsBetweenChecks == 0) {
                run.pumpProgress();
                if (run.stopRequested()) {
                    outcome.stopped = true;
                    break;
                }
            }
            if (!keep[size_t(j)] || titles[size_t(j)].isEmpty())
                continue;
            if (comparer.compare(prepared[size_t(i)], prepared[size_t(j)], asc.wordsMatchType,
                                 asc.skuMatchType, asc.minWordsToMatch)) {
                keep[size_t(j)] = 0;
                outcome.log += QStringLiteral("[CSVLB]") + titles[size_t(i)] + QStringLiteral("[CSVCS]") +
                               titles[size_t(j)];
            }
        }
    }
    if (outcome.stopped) {
        outcome.log.clear();
        run.markStopped();
        say(run, QStringLiteral("Прервано пользователем!"));
        return outcome;
    }
    // Past the last point where the run could stop: the rows are handed to the frame, which writes them.
    ToolRows& out = run.rows();
    for (int i = 0; i < count; ++i) {
        if (keep[size_t(i)]) {
            out.keep(first + i);
        } else {
            out.drop(first + i);
            ++outcome.deleted;
        }
    }
    say(run,
        QStringLiteral("Удалено: ") + QString::number(outcome.deleted) + QStringLiteral(" (смотрите лог)!"));
    return outcome;
}

bool markDuplicatesOf(app::Workspace& workspace, int slot, const QList<int>& rows, int chosenRow,
                      int sourceColumn, int targetColumn, app::Notifier& notifier) {
    if (!workspace.isAlive(slot))
        return false;
    if (workspace.isBusy(slot)) {
        notifier.show(app::kTableBusyMessage, app::MessageKind::Warning);
        return false;
    }
    const app::Grid& grid = workspace.sheet(slot).grid();
    // Having nothing to mark counts as success here and below; false is left for a closed or busy
    // tab.
    if (targetColumn < 1 || targetColumn >= grid.colCount())
        return true;
    const QString source = grid.cellAtColRow(sourceColumn, chosenRow);
    if (source.isEmpty())
        return true;
    QList<int> targets;
    for (int row : rows)
        if (row != chosenRow && row >= 1 && row < grid.rowCount())
            targets.append(row);
    if (targets.isEmpty())
        return true;
    // The targets may come in any order, so the block is spanned from their extremes: 9, 4 and 12
    // give rows 4 to 12, of which three are written. Dereferencing needs the non-empty list
    // checked above.
    const auto [low, high] = std::minmax_element(targets.cbegin(), targets.cend());
    const QString text = QStringLiteral("Дубль с: ") + source;
    workspace.editTable(slot, app::TableExtent::block(targetColumn, *low, targetColumn, *high),
                        [&](app::Grid& g) {
                            for (int row : std::as_const(targets))
                                g.setCellAtColRow(targetColumn, row, text);
                            return true;
                        });
    return true;
}

} // namespace gridora::tools
