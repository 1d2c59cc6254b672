/*
 * Tests table cells against one condition and returns the rows that qualify, deletes them, or
 * empties the cells. The matcher sorts the entries by kind once, in its constructor; both entry
 * points then ask it about one cell text at a time. Both leave on an empty table and refuse a
 * filter that lacks the entries its condition needs. The deleting run then takes the busy guard
 * and a snapshot, scans the grid without changing it, and writes what it collected in one step at
 * the end.
 */
#include "tools/row_filter.h"

#include "app/grid_primitives.h"
#include "app/notifier.h"
#include "app/progress.h"
#include "product/prepared_title.h"
#include "rules/regex.h"
#include "text/string_core.h"
#include "tools/closed_up_rows.h"
#include "tools/substring_set.h"

#include <QSet>

namespace gridora::tools {

namespace {

constexpr int kProgressRows = 100;

bool isBlank(const QString& text) {
    return text::ClearStringTails(QStringView(text)).isEmpty();
}

} // namespace

// The mode decides what is filled: with asc just titles and titleEntries, otherwise patterns plus
// either fullEntries or substrings. A cell matches as soon as one entry does.
struct RowFilterMatcher::State {
    RowFilterSettings settings;
    bool foldCase = false; // cell texts and plain entries are lower-cased
    bool hasEntries = false;
    // ASC: the entries prepared as titles.
    std::unique_ptr<product::TitleComparer> titles;
    std::vector<product::PreparedTitle> titleEntries;
    product::AscSettings asc;
    // "re:" entries, compiled once.
    std::vector<rules::Regex> patterns;
    // Plain entries: trimmed for the full match, as typed for the substring match.
    QSet<QString> fullEntries;
    SubstringSet substrings;

    // Entries and cells must pass through the same folding, or a lookup fails: entry "ABC" is
    // stored as "abc", so the cell "Abc" has to arrive as "abc" too.
    QString folded(const QString& cell) const { return foldCase ? text::lowerCaseUnits(cell) : cell; }

    bool entryMatches(const QString& cell) const {
        if (settings.asc) {
            const product::PreparedTitle title = titles->prepare(cell);
            for (const product::PreparedTitle& entry : titleEntries)
                if (titles->compare(title, entry, asc.wordsMatchType, asc.skuMatchType, asc.minWordsToMatch))
                    return true;
            return false;
        }
        for (const rules::Regex& pattern : patterns)
            if (pattern.matches(cell))
                return true;
        // The set holds trimmed entries, so the cell is trimmed alike. The substring search below
        // takes both untrimmed: the entry "ab " occurs in "ab c" but not in "ab".
        if (settings.full)
            return fullEntries.contains(text::ClearStringTails(cell));
        return substrings.containsAny(cell);
    }
};

RowFilterMatcher::RowFilterMatcher(const RowFilterSettings& settings, const product::AscSettings& asc)
    : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.settings = settings;
    s.asc = asc;
    // Titles go to the comparer as they stand on both sides, so folding is off there even without
    // matchCase.
    s.foldCase = !settings.matchCase && !settings.asc;
    QStringList plain;
    if (settings.asc)
        s.titles = std::make_unique<product::TitleComparer>(product::loadAscRules(asc));
    for (const QString& line : text::splitLines(settings.entries)) {
        // A line of blanks is an empty line: it neither counts as an entry nor matches.
        if (isBlank(line))
            continue;
        s.hasEntries = true;
        if (settings.asc) {
            s.titleEntries.push_back(s.titles->prepare(line));
        } else if (text::IsStrRegExpr(line)) {
            // Takes what follows the first "re:", so "re:^ab" gives "^ab". The pattern is not
            // lower-cased, since that would turn "\D" into "\d" and reverse its meaning; the
            // option handles case instead.
            const QString pattern = line.mid(line.indexOf(u"re:") + 3);
            s.patterns.emplace_back(pattern, settings.matchCase ? rules::Regex::NoOptions
                                                                : rules::Regex::CaseInsensitive);
        } else if (settings.full) {
            s.fullEntries.insert(text::ClearStringTails(s.folded(line)));
        } else {
            plain.append(s.folded(line));
        }
    }
    s.substrings = SubstringSet(plain);
}

// Defined here because the unique_ptr needs the complete State to delete it.
RowFilterMatcher::~RowFilterMatcher() = default;

bool RowFilterMatcher::needsEntries() const {
    const RowFilterCondition c = state_->settings.condition;
    return (c == RowFilterCondition::Contains || c == RowFilterCondition::NotContains) && !state_->hasEntries;
}

// Expects needsEntries() to have been ruled out: with an empty full-match list nothing matches, so
// NotContains would qualify every non-blank cell.
bool RowFilterMatcher::qualifies(const QString& cell) const {
    const State& s = *state_;
    const QString t = s.folded(cell);
    switch (s.settings.condition) {
    case RowFilterCondition::Empty:
        return isBlank(t);
    case RowFilterCondition::NotEmpty:
        return !isBlank(t);
    case RowFilterCondition::Contains:
        return s.entryMatches(t);
    case RowFilterCondition::NotContains:
        if (s.settings.skipEmpty && isBlank(t))
            return false;
        return !s.entryMatches(t);
    }
    return false;
}

QList<int> findFilteredRows(const app::Grid& grid, const RowFilterSettings& settings,
                            const product::AscSettings& asc, app::Notifier& notifier, bool* ok) {
    if (ok)
        *ok = true;
    QList<int> rows;
    const int last = app::GETLastRow(grid);
    if (last == 0)
        return rows;
    const RowFilterMatcher matcher(settings, asc);
    if (matcher.needsEntries()) {
        notifier.show(kRowFilterNoEntriesMessage, app::MessageKind::Warning);
        if (ok)
            *ok = false;
        return rows;
    }
    // Rows count from 1, so a first row of 0 or less starts at 1; one beyond the last row gives an
    // empty list with ok still true.
    for (int row = std::max(1, settings.firstRow); row <= last; ++row)
        if (matcher.qualifies(grid.cellAtColRow(settings.column, row)))
            rows.append(row);
    return rows;
}

RowFilterOutcome runRowFilterDelete(app::Workspace& workspace, int slot, const RowFilterSettings& settings,
                                    const product::AscSettings& asc, app::ProgressSink& progress,
                                    app::Notifier& notifier) {
    RowFilterOutcome outcome;
    if (!workspace.isAlive(slot))
        return outcome;
    const app::Grid& grid = workspace.sheet(slot).grid();
    const int last = app::GETLastRow(grid);
    if (last == 0)
        return outcome;
    const RowFilterMatcher matcher(settings, asc);
    if (matcher.needsEntries()) {
        notifier.show(kRowFilterNoEntriesMessage, app::MessageKind::Warning);
        return outcome;
    }
    app::BusyGuard guard = workspace.tryMarkBusy(slot);
    if (!guard) {
        outcome.busy = true;
        notifier.show(app::kTableBusyMessage, app::MessageKind::Warning);
        return outcome;
    }
    // Taken after the guard, so a refused run leaves no snapshot, and before the scan, so it
    // exists even when nothing qualifies.
    workspace.takeSnapshot(slot);
    outcome.ran = true;
    const int first = std::max(1, settings.firstRow);
    progress.start();
    app::ProgressTicker ticker(progress, last, kProgressRows);

    if (settings.action == RowFilterAction::DeleteRows) {
        std::vector<app::GridRow> kept;
        for (int row = first; row <= last; ++row) {
            ticker.tick(row);
            if (matcher.qualifies(grid.cellAtColRow(settings.column, row)))
                ++outcome.count;
            else
                kept.push_back(grid.row(row));
        }
        // Example with first 2 and last 6: when rows 3 and 5 qualify, kept holds rows 2, 4 and 6
        // and count is 2. With a count of 0 the table is not rewritten.
        if (outcome.count > 0) {
            writeClosedUpRows(guard, grid.colCount(), first, last, std::move(kept));
            outcome.changes.rowsRemoved = outcome.count;
        }
    } else {
        QList<int> columns;
        if (settings.allColumns) {
            for (int c = 1, lastCol = app::GETLastColumn(grid); c <= lastCol; ++c)
                columns.append(c);
        } else {
            columns.append(settings.column);
        }
        QList<std::pair<int, int>> cleared; // (column, row) of cells that hold text
        for (int col : std::as_const(columns)) {
            for (int row = first; row <= last; ++row) {
                ticker.tick(row);
                const QString cell = grid.cellAtColRow(col, row);
                if (!matcher.qualifies(cell))
                    continue;
                // Counts qualifying cells, empty ones included, while changedCells counts those
                // that held text: under the Empty condition three empty cells and one of spaces
                // give 4 and 1.
                ++outcome.count;
                if (!cell.isEmpty())
                    cleared.append({col, row});
            }
        }
        if (!cleared.isEmpty()) {
            // The columns are ascending, so front and back bound the block; cleared being
            // non-empty guarantees that there is a column.
            const int lastCol = columns.size() == 1 ? columns.front() : columns.back();
            guard.editTable(
                app::TableExtent::block(columns.front(), first, lastCol, last),
                [&](app::Grid& g) {
                    for (const auto& [col, row] : std::as_const(cleared))
                        g.setCellAtColRow(col, row, QString());
                    return true;
                },
                app::SnapshotPolicy::Keep);
            outcome.changes.changedCells = cleared.size();
        }
    }
    progress.finish();
    guard.release();
    notifier.show(rowFilterDeletedMessage(outcome.count), app::MessageKind::Information);
    return outcome;
}

} // namespace gridora::tools
