/*
 * Keeps one table as the key table and walks its data rows, filling the empty characteristic cells
 * of the current row by hand, from the clipboard or from page matches. setKeyColumn chooses the
 * table and lists its rows; LoadRowToF58 makes a row current, rebuilds the characteristic list and
 * forgets the last insertion. The other methods work on the state these two leave behind, above
 * all keySlot_, currentRow_, rows_ and characteristics_. Cell writes go through editTable after a
 * busy check, and the window learns of changes through signals.
 */
#include "web/characteristics_assistant.h"

#include "app/clipboard.h"
#include "app/grid_primitives.h"
#include "app/notifier.h"
#include "app/workspace.h"
#include "text/letter_classes.h"
#include "text/string_core.h"

#include <algorithm>
#include <climits>

namespace gridora::web {

namespace {

// Whether a cell counts as empty is judged on this text throughout the class, so the counts, the
// characteristic list and the paste agree on which cells are free.
QString trimmedCell(const app::Grid& grid, int col, int row) {
    return text::ClearStringTails(grid.cellAtColRow(col, row));
}

// The column number of a characteristic line "column | header", or -1.
int lineColumn(const QString& line) {
    // The first bar ends the number, so a header with a "|" of its own does no harm: "12 | a|b"
    // gives 12.
    const qsizetype bar = line.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return -1;
    bool ok = false;
    const int col = line.left(bar).trimmed().toInt(&ok);
    return ok ? col : -1;
}

// The words of a characteristic name for the word-by-word search: runs of letters, the last run keeping
// a final digit, each lower-cased with "ё" as "е".
QStringList searchWords(const QString& Str) {
    QStringList words;
    QString word;
    // Closes the current run; a second call in a row adds nothing, so several separators side by
    // side give no empty words.
    auto flush = [&] {
        if (word.isEmpty())
            return;
        QString folded = text::lowerCaseUnits(word);
        folded.replace(QChar(0x0451), QChar(0x0435));
        words.append(folded);
        word.clear();
    };
    // A digit counts only as the very last character of the whole name: "type2" gives "type2",
    // while "size 12" gives "size" and "2", because the 1 is not last and ends a run.
    for (qsizetype i = 0; i < Str.size(); ++i) {
        const QChar c = Str[i];
        if (text::isLetterChar(c))
            word.append(c);
        else if (i + 1 == Str.size() && c.isDigit())
            word.append(c);
        else
            flush();
    }
    flush();
    return words;
}

} // namespace

CharacteristicsAssistant::CharacteristicsAssistant(app::Workspace& workspace, app::Notifier& notifier,
                                                   QObject* parent)
    : QObject(parent), workspace_(workspace), notifier_(notifier) {}

// The silent test, for callers that give up without a message. isAlive is asked before the active
// index is compared, so a closed tab never passes.
bool CharacteristicsAssistant::keyTableActive() const {
    return keySlot_ >= 0 && workspace_.isAlive(keySlot_) && workspace_.activeIndex() == keySlot_;
}

bool CharacteristicsAssistant::CheckIsCurrentF58SGOpen() {
    if (keyTableActive())
        return true;
    notifier_.show(kKeyTableNotActiveMessage, app::MessageKind::Warning);
    return false;
}

// Row 1 holds the headers and is also the initial value of currentRow_, so it means that no
// product row is current. These cases fail without a message; only a wrong active tab is reported.
bool CharacteristicsAssistant::keyTableReady() {
    if (keySlot_ < 0 || currentRow_ <= 1)
        return false;
    return CheckIsCurrentF58SGOpen();
}

// With both markers at -1 the next WBSearch can't take itself for a repeated click, so it starts
// with the whole name.
void CharacteristicsAssistant::resetWordSearch() {
    t_F58WBSearchPrevRow = -1;
    t_F58WBSearchPrevAttributeIndex = -1;
    t_F58WBSearchCounter = 0;
}

// Uses the same test as refillCharacteristics, so for the current row the count equals the length
// of the characteristic list. Callers must make sure that the key table is alive.
int CharacteristicsAssistant::emptyCharacteristicCount(int row) const {
    const app::Grid& grid = workspace_.sheet(keySlot_).grid();
    int count = 0;
    for (int col = firstColumn_; col < grid.colCount(); ++col)
        if (!trimmedCell(grid, col, 1).isEmpty() && trimmedCell(grid, col, row).isEmpty())
            ++count;
    return count;
}

void CharacteristicsAssistant::refillCharacteristics() {
    characteristics_.clear();
    const app::Grid& grid = workspace_.sheet(keySlot_).grid();
    // Columns without a header are passed over, so the position in the list is not the column
    // offset; the column number is therefore written into the line and read back by lineColumn.
    for (int col = firstColumn_; col < grid.colCount(); ++col) {
        const QString header = trimmedCell(grid, col, 1);
        if (!header.isEmpty() && trimmedCell(grid, col, currentRow_).isEmpty())
            characteristics_.append(QString::number(col) + QStringLiteral(" | ") + header);
    }
    selectedCharacteristic_ = characteristics_.isEmpty() ? -1 : 0;
}

void CharacteristicsAssistant::setKeyColumn(int slot, int col, int row) {
    if (!workspace_.isAlive(slot))
        return;
    keySlot_ = slot;
    if (col < 1 || row < 1) {
        notifier_.show(kSelectKeyColumnMessage, app::MessageKind::Warning);
        return;
    }
    // The rows belong to the former key column or table. They are dropped and read in full, so
    // every row but the one being loaded starts as NotVisited.
    rows_.clear();
    currentLine_ = -1;
    LoadRowToF58(slot, row, col, false, true, false);
}

void CharacteristicsAssistant::refresh() {
    if (!CheckIsCurrentF58SGOpen())
        return;
    if (keyColumn_ < 0) {
        notifier_.show(kSetKeyColumnFirstMessage, app::MessageKind::Warning);
        return;
    }
    // Loads the current row again in view-only mode: keys and counts are read anew, while the
    // visit states are carried over.
    LoadRowToF58(keySlot_, currentRow_, keyColumn_, false, false, true);
}

// Returns without a message or any change when the slot is not the active key table or the cell
// lies outside the grid. MakeSelectCurrentItem moves currentLine_ and asks for scrolling;
// MustObtainFullData lists the rows with fresh states; OnlyUpdateLB2ViewInfo lists them again but
// keeps the states. With neither of the last two, an already filled list is left as it is.
void CharacteristicsAssistant::LoadRowToF58(int slot, int RowIndex, int KeyColumnIndex,
                                            bool MakeSelectCurrentItem, bool MustObtainFullData,
                                            bool OnlyUpdateLB2ViewInfo) {
    if (slot != keySlot_ || !keyTableActive())
        return;
    const app::Grid& grid = workspace_.sheet(keySlot_).grid();
    if (!grid.contains(KeyColumnIndex, RowIndex) || KeyColumnIndex < 1 || RowIndex < 1)
        return;
    resetWordSearch();
    // Must be set before refillCharacteristics, which reads the cells of currentRow_.
    currentRow_ = RowIndex;
    keyColumn_ = KeyColumnIndex;
    emit rowLoaded(slot, KeyColumnIndex, RowIndex, trimmedCell(grid, KeyColumnIndex, RowIndex));

    refillCharacteristics();
    // The undo record holds a position in the list that has just been rebuilt, so it can't outlive
    // a change or reload of the row.
    undo_ = {};

    if (MustObtainFullData || rows_.isEmpty() || OnlyUpdateLB2ViewInfo) {
        // The keys are read again each time, so that rows added since show up; the states of the rows
        // that were listed stay when only the view is updated.
        const QList<AssistantRow> old = rows_;
        rows_.clear();
        const int lastRow = app::GETLastRow(grid);
        for (int row = 2; row <= lastRow; ++row) {
            AssistantRow entry;
            entry.key = trimmedCell(grid, KeyColumnIndex, row);
            if (entry.key.isEmpty())
                entry.key = QStringLiteral("N/A");
            const int line = row - 2;
            if (OnlyUpdateLB2ViewInfo && line < old.size())
                entry.state = old[line].state;
            entry.emptyCount = emptyCharacteristicCount(row);
            rows_.append(entry);
        }
    }
    const int line = RowIndex - 2;
    const bool listed = line >= 0 && line < rows_.size();
    if (MakeSelectCurrentItem && listed)
        currentLine_ = line;
    // Only NotVisited is raised, so a row that already has ValueInserted doesn't fall back to
    // Visited.
    if (listed && rows_[line].state == AssistantRow::NotVisited)
        rows_[line].state = AssistantRow::Visited;
    emit listsChanged(MakeSelectCurrentItem && listed);
}

void CharacteristicsAssistant::openLine(int line) {
    if (keyColumn_ < 0) {
        notifier_.show(kSetKeyColumnFirstMessage, app::MessageKind::Warning);
        return;
    }
    if (!CheckIsCurrentF58SGOpen() || line < 0 || line >= rows_.size())
        return;
    currentLine_ = line;
    // Passes false for both reading flags, so the list and its counts stay and only the current
    // row changes. The page is requested afterwards, when the row's characteristics are already in
    // place.
    LoadRowToF58(keySlot_, line + 2, keyColumn_, true, false, false);
    emit pageRequested(keySlot_, keyColumn_, line + 2);
}

void CharacteristicsAssistant::SelectMostPreferedRow(bool) {
    if (rows_.isEmpty()) {
        notifier_.show(kRowListEmptyMessage, app::MessageKind::Information);
        return;
    }
    const int current = currentLine_ >= 0 && currentLine_ < rows_.size() ? currentLine_ : 0;
    int target = 0;
    for (int i = 0; i < rows_.size(); ++i)
        if (i != current)
            target = std::max(target, rows_[i].emptyCount);
    if (target <= 0) {
        notifier_.show(kAllFilledMessage, app::MessageKind::Information);
        return;
    }
    int found = -1;
    // Rows below the current one come first, nearest first; only then does the search turn
    // upwards, again from the nearest.
    for (int i = current + 1; i < rows_.size() && found < 0; ++i)
        if (rows_[i].emptyCount == target)
            found = i;
    for (int i = current - 1; i >= 0 && found < 0; --i)
        if (rows_[i].emptyCount == target)
            found = i;
    if (found < 0) {
        notifier_.show(kPreferredRowErrorMessage, app::MessageKind::Error);
        return;
    }
    openLine(found);
}

void CharacteristicsAssistant::characteristicClicked(int index) {
    if (index < 0 || index >= characteristics_.size())
        return;
    // Set before the search, because WBSearch recognises a repeated click by comparing
    // selectedCharacteristic_ with the one searched last.
    selectedCharacteristic_ = index;
    WBSearch(characteristics_[index], true);
}

void CharacteristicsAssistant::WBSearch(QString Str, bool ClearPreVertLine) {
    // The same row and the same characteristic line as last time mean a repeated click, which
    // takes the next single word instead of the whole name.
    bool wordByWord = t_F58WBSearchPrevRow >= 0 && t_F58WBSearchPrevRow == currentRow_ &&
                      t_F58WBSearchPrevAttributeIndex == selectedCharacteristic_;
    if (!wordByWord)
        t_F58WBSearchCounter = 0;
    t_F58WBSearchPrevRow = currentRow_;
    t_F58WBSearchPrevAttributeIndex = selectedCharacteristic_;

    // Cuts off the column number, so "12 | Weight" is searched as "Weight".
    if (ClearPreVertLine) {
        const qsizetype bar = Str.indexOf(QLatin1Char('|'));
        if (bar >= 0)
            Str = Str.mid(bar + 1).trimmed();
    }
    // Without a text source the page is empty: no word is found, and only the memo is shown.
    const QString page = pageText_ ? text::lowerCaseUnits(pageText_()) : QString();
    Str = text::lowerCaseUnits(Str);
    // The whole name is tried on the first click only. When it is found the counter stays at 0, so
    // the next click begins with the first word.
    if (!wordByWord && !Str.isEmpty() && page.contains(Str)) {
        emit pageSearchRequested(Str);
        emit memoShown(Str);
        return;
    }
    const QStringList words = searchWords(Str);
    // Also catches a name without any words, where words[0] would be out of range.
    if (wordByWord && t_F58WBSearchCounter >= words.size()) {
        t_F58WBSearchPrevRow = -1;
        t_F58WBSearchPrevAttributeIndex = -1;
        return;
    }
    QStringList tried;
    if (wordByWord) {
        tried.append(words[t_F58WBSearchCounter]);
        emit memoShown(words[t_F58WBSearchCounter]);
    } else {
        tried = words;
        emit memoShown(Str);
    }
    QString best;
    // Each word loses letters from its end until the rest occurs somewhere in the page, which lets
    // other endings match. The longest remainder wins, the earlier word on a tie: for "cable
    // lengths" on a page with "length of cables", "cable" keeps 5 letters and "lengths" shrinks to
    // "length" with 6, so "length" is searched.
    for (QString word : std::as_const(tried)) {
        while (!word.isEmpty() && !page.contains(word))
            word.chop(1);
        if (word.size() > best.size())
            best = word;
    }
    if (wordByWord) {
        // After the last word the markers are cleared, so one more click starts again with the
        // whole name.
        ++t_F58WBSearchCounter;
        if (t_F58WBSearchCounter >= words.size()) {
            t_F58WBSearchPrevRow = -1;
            t_F58WBSearchPrevAttributeIndex = -1;
        }
    }
    if (!best.isEmpty())
        emit pageSearchRequested(best);
}

bool CharacteristicsAssistant::insertValue(const QString& value) {
    if (!keyTableActive())
        return false;
    const QString picked = value.trimmed();
    if (picked.isEmpty() || selectedCharacteristic_ < 0 || selectedCharacteristic_ >= characteristics_.size())
        return false;
    // Index, line and row are copied first, since the list is changed below and the undo record
    // needs the values from before.
    const int index = selectedCharacteristic_;
    const QString line = characteristics_[index];
    const qsizetype bar = line.indexOf(QLatin1Char('|'));
    const int col = lineColumn(line);
    if (bar < 0 || col < 1 || !workspace_.sheet(keySlot_).grid().contains(col, currentRow_))
        return false;
    if (workspace_.isBusy(keySlot_)) {
        notifier_.show(app::kTableBusyMessage, app::MessageKind::Warning);
        return false;
    }
    // Skips the bar and the one space that refillCharacteristics puts after it.
    const QString name = line.mid(bar + 2);
    const int row = currentRow_;
    workspace_.editTable(keySlot_, app::TableExtent::cell(col, row),
                         [&](app::Grid& grid) { return grid.setCellAtColRow(col, row, picked); });
    workspace_.editColours(keySlot_, [&](app::ColourMarks& marks) {
        // Marks take the row first, whereas the grid's cell calls take the column first.
        marks.setCode(row, col, kPickedValueColour);
        return true;
    });
    undo_ = {line, row, col, index};
    emit memoShown(name + QStringLiteral("\r\n\r\n") + picked);
    const int rowLine = row - 2;
    if (rowLine >= 0 && rowLine < rows_.size()) {
        rows_[rowLine].state = AssistantRow::ValueInserted;
        // The cell was empty when it was listed, so the count drops by one without reading the row
        // again; undoInsert adds it back.
        rows_[rowLine].emptyCount -= 1;
    }
    emit cellWritten(keySlot_, col, row);

    characteristics_.removeAt(index);
    selectedCharacteristic_ = index < characteristics_.size() ? index : (characteristics_.isEmpty() ? -1 : 0);
    emit listsChanged(false);
    if (selectedCharacteristic_ >= 0)
        WBSearch(characteristics_[selectedCharacteristic_], true);
    return true;
}

bool CharacteristicsAssistant::undoInsert() {
    if (!CheckIsCurrentF58SGOpen() || undo_.line < 0)
        return false;
    if (workspace_.isBusy(keySlot_)) {
        notifier_.show(app::kTableBusyMessage, app::MessageKind::Warning);
        return false;
    }
    // Clearing the record before the edit allows a single undo per insertion; a second call finds
    // line -1 and returns false.
    const auto undo = undo_;
    undo_ = {};
    // The insertion took the tab's undo snapshot; this keeps it, so the main Undo has nothing more to undo.
    workspace_.editTable(
        keySlot_, app::TableExtent::cell(undo.col, undo.row),
        [&](app::Grid& grid) { return grid.setCellAtColRow(undo.col, undo.row, QString()); },
        app::SnapshotPolicy::Keep);
    if (undo.row == currentRow_) {
        // pasteRow can shorten the list without clearing the undo record, so the old position is
        // limited to the end: position 4 in a list of 3 becomes 3.
        const int at = std::min<int>(undo.line, characteristics_.size());
        characteristics_.insert(at, undo.text);
        selectedCharacteristic_ = at;
    }
    const int rowLine = undo.row - 2;
    if (rowLine >= 0 && rowLine < rows_.size())
        rows_[rowLine].emptyCount += 1;
    emit listsChanged(false);
    return true;
}

bool CharacteristicsAssistant::copyRow(int line, app::Clipboard& clipboard) {
    if (keySlot_ < 0 || !workspace_.isAlive(keySlot_) || line < 0 || line >= rows_.size())
        return false;
    const app::Grid& grid = workspace_.sheet(keySlot_).grid();
    const int row = line + 2;
    int last = -1;
    // Finds the last filled column from the right. Empty cells after it are not copied, those
    // before it are: "a", "", "b", "" gives "a[CSVCS][CSVCS]b".
    for (int col = grid.colCount() - 1; col >= firstColumn_ && last < 0; --col)
        if (!trimmedCell(grid, col, row).isEmpty())
            last = col;
    if (last < 0) {
        emit memoShown(kNothingCopiedMemo);
        return false;
    }
    QStringList cells;
    for (int col = firstColumn_; col <= last; ++col)
        cells.append(grid.cellAtColRow(col, row));
    const QString copied = cells.join(kCharacteristicsSeparator);
    emit memoShown(copied);
    clipboard.setText(copied);
    return true;
}

// Works on any listed row, current or not, and needs the key table open but not active. True means
// that the paste was carried out, even if no cell was free to take a value.
bool CharacteristicsAssistant::pasteRow(int line, app::Clipboard& clipboard) {
    if (keySlot_ < 0 || !workspace_.isAlive(keySlot_) || line < 0 || line >= rows_.size())
        return false;
    const QString copied = clipboard.text();
    if (copied.isEmpty()) {
        emit memoShown(kClipboardEmptyMemo);
        return false;
    }
    if (workspace_.isBusy(keySlot_)) {
        notifier_.show(app::kTableBusyMessage, app::MessageKind::Warning);
        return false;
    }
    const QStringList pieces = copied.split(kCharacteristicsSeparator);
    const int row = line + 2;
    QList<int> written;
    const int lastCol = workspace_.sheet(keySlot_).grid().colCount() - 1;
    workspace_.editTable(keySlot_,
                         app::TableExtent::block(firstColumn_, row, std::max(firstColumn_, lastCol), row),
                         [&](app::Grid& grid) {
                             // Piece n belongs to column firstColumn_ + n, so a different first
                             // column at copy time shifts the values. Pieces beyond the last
                             // column are dropped.
                             for (int n = 0; n < pieces.size() && firstColumn_ + n <= lastCol; ++n) {
                                 const int col = firstColumn_ + n;
                                 // An empty piece or a filled cell is skipped without moving the
                                 // other pieces from their columns.
                                 if (pieces[n].trimmed().isEmpty() || !trimmedCell(grid, col, row).isEmpty())
                                     continue;
                                 if (grid.setCellAtColRow(col, row, pieces[n]))
                                     written.append(col);
                             }
                             return !written.isEmpty();
                         });
    if (!written.isEmpty())
        workspace_.editColours(keySlot_, [&](app::ColourMarks& marks) {
            for (int col : std::as_const(written))
                marks.setCode(row, col, kPastedValueColour);
            return true;
        });
    // Counted from the grid rather than subtracted, because a pasted column may have no header and
    // then doesn't belong to the count.
    rows_[line].emptyCount = emptyCharacteristicCount(row);
    if (row == currentRow_)
        refillCharacteristics();
    emit memoShown(kRowPastedMemo + QString::number(row));
    emit listsChanged(false);
    return true;
}

CharacteristicMatches CharacteristicsAssistant::matchPage(bool loadAllChars, const QString& url,
                                                          const QString& html,
                                                          const AutofillSettings& settings,
                                                          const SiteRuleHosts& hosts) {
    if (!keyTableReady())
        return {};
    const QList<PageCharacteristic> page = LoadWebPageChars(url, html, &notifier_, hosts);
    QList<TableCharacteristic> table;
    const app::Grid& grid = workspace_.sheet(keySlot_).grid();
    for (int col = firstColumn_; col < grid.colCount(); ++col) {
        const QString header = text::lowerCaseUnits(trimmedCell(grid, col, 1));
        if (header.isEmpty() || (!loadAllChars && !trimmedCell(grid, col, currentRow_).isEmpty()))
            continue;
        // Keeps the grid column with the header, since writeMatches has to find the cell after
        // empty headers and filled cells were left out here.
        table.append({col, header});
    }
    return matchCharacteristics(page, table, settings);
}

// Expects matches made for the row that is still current: they carry columns but no row, so the
// values go wherever currentRow_ points now.
int CharacteristicsAssistant::writeMatches(const CharacteristicMatches& matches) {
    if (!keyTableReady() || matches.links.isEmpty())
        return 0;
    if (workspace_.isBusy(keySlot_)) {
        notifier_.show(app::kTableBusyMessage, app::MessageKind::Warning);
        return 0;
    }
    const int row = currentRow_;
    QList<int> written;
    QString memo;
    int firstCol = INT_MAX;
    int lastCol = 0;
    // Finds the span of columns the single edit has to cover: links to columns 12, 15 and 13 give
    // a block from 12 to 15 in one row. The links are not empty here, so INT_MAX is always
    // replaced.
    for (const auto& link : matches.links) {
        firstCol = std::min(firstCol, matches.table[link.table].column);
        lastCol = std::max(lastCol, matches.table[link.table].column);
    }
    workspace_.editTable(
        keySlot_, app::TableExtent::block(firstCol, row, lastCol, row), [&](app::Grid& grid) {
            for (const auto& link : matches.links) {
                const int col = matches.table[link.table].column;
                const PageCharacteristic& pair = matches.page[link.page];
                // Only empty cells are filled: a value the user already has is never overwritten.
                if (!trimmedCell(grid, col, row).isEmpty() || !grid.setCellAtColRow(col, row, pair.value))
                    continue;
                written.append(col);
                memo += QStringLiteral("\r\n") + pair.name + QStringLiteral(": ") + pair.value;
            }
            return !written.isEmpty();
        });
    if (!written.isEmpty())
        workspace_.editColours(keySlot_, [&](app::ColourMarks& marks) {
            for (int col : std::as_const(written))
                marks.setCode(row, col, kPastedValueColour);
            return true;
        });
    emit memoShown(kCellsFilledMemo + QString::number(written.size()) + memo);
    // Rebuilds the characteristic list without the cells just filled and recounts the rows,
    // keeping their visit states.
    LoadRowToF58(keySlot_, row, keyColumn_, false, false, true);
    return int(written.size());
}

} // namespace gridora::web
