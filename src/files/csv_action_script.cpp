/*
 * Runs a small text script over a list of CSV files: each file is loaded whole into one table,
 * changed by the script's lines in turn, and saved under the same name in a Result folder.
 * `runActionScript` drives this through `readTable`, `PROceedMainCSV` and `writeTable`, while
 * `countProducts` uses the reading half alone. One `ActionContext` lives through the whole run, so
 * the stop flag, the percentage and the duplicate keys pass from file to file. The row actions
 * build a second table and move it over the first only at their end, which is why a stop halfway
 * loses nothing. A `false` from an action means a stop, not a bad script line.
 */
#include "files/csv_action_script.h"

#include "files/csv_table_reader.h"
#include "files/csv_table_writer.h"
#include "files/files_log.h"
#include "text/exception_text.h"
#include "text/number_format.h"
#include "text/string_core.h"
#include "text/utf8_lossless.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <numeric>

namespace gridora::files {

namespace {

// Compared case-sensitively with the start of a script line. The prefixes that end in a colon are
// followed by arguments, which are cut off by the prefix's length.
const QString kDelDup = QStringLiteral("[DELDUP]:");
const QString kFilterRows = QStringLiteral("[FILTERROWS]");
const QString kLengthSort = QStringLiteral("[LENGTH_SORT_DESCENDING]");
const QString kSplitColumn = QStringLiteral("[SPLITCOLUMN]:");
const QString kSpecial1 = QStringLiteral("[SPECIAL1]");
// Stands between the cells of a joined key, so that "ab" + "c" ("ab|/|c") and "a" + "bc"
// ("a|/|bc") stay different.
const QString kKeyJoint = QStringLiteral("|/|");

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Trimmed and lower-cased unit by unit, as keys and header names are compared.
QString folded(QStringView text) {
    return text::lowerCaseUnits(text::ClearStringTails(text));
}

// A total of 0 gives 0 instead of a division by zero; 1 of 3 gives 33.
int roundedPercent(qint64 done, qint64 total) {
    return total > 0 ? int(text::roundHalfEven(double(done) / double(total) * 100.0)) : 0;
}

// `all_of` is true for an empty range, so the empty text has to be ruled out first.
bool isOnlyDigits(QStringView item) {
    return !item.isEmpty() &&
           std::all_of(item.begin(), item.end(), [](QChar c) { return text::isDigitChar(c); });
}

// The columns of the duplicate key, 0-based, in item order: a number, "fragment{ENTRY}" (the first header
// containing it) or a header name, with or without "{EXACT}".
QList<int> resolveDuplicateKeyColumns(const QStringList& items, const CsvRow& header) {
    // The header names are folded once here, and each item is folded before it is compared with
    // them.
    QStringList names;
    for (int c = 0; c < header.width; ++c)
        names.append(folded(header.text(c)));
    QList<int> columns;
    for (const QString& raw : items) {
        const QString item = text::ClearStringTails(raw);
        // Digits are taken as a position, even if a header has that very name: "2" gives index 1.
        // "0" and numbers too big for an int are dropped, and the number is not checked against
        // the header's width.
        if (isOnlyDigits(item)) {
            bool ok = false;
            const int value = item.toInt(&ok);
            if (ok && value > 0)
                columns.append(value - 1);
            continue;
        }
        // The markers are looked for before the name is folded, because folding would lower-case
        // them. "Price{ENTRY}" becomes "price" and is searched for inside the header names.
        const bool entry = item.contains(QStringLiteral("{ENTRY}"));
        QString name = item;
        name.remove(entry ? QStringLiteral("{ENTRY}") : QStringLiteral("{EXACT}"));
        name = folded(name);
        // Every text contains the empty text, so without this a bare "{ENTRY}" would pick the
        // first column.
        if (name.isEmpty())
            continue;
        for (int c = 0; c < names.size(); ++c) {
            // The first match from the left wins. A name that no header matches adds no column,
            // and the remaining items still count.
            if (entry ? names[c].contains(name) : names[c] == name) {
                columns.append(c);
                break;
            }
        }
    }
    return columns;
}

// A key cell: without its CR LF pairs, trimmed and lower-cased.
QString keyCell(const CsvRow& row, int column) {
    QString cell = row.text(column);
    // Done before the trimming and also in mid-cell: "Ab\r\nC" becomes "abc". A lone CR or LF
    // inside the cell stays.
    cell.remove(QStringLiteral("\r\n"));
    return folded(cell);
}

// The number of UTF-16 units of a UTF-8 text.
qint64 utf16Length(QByteArrayView utf8) {
    qint64 n = 0;
    for (char ch : utf8) {
        const uchar c = uchar(ch);
        // Bytes of the form 10xxxxxx continue a character and add nothing; the lead byte counts
        // for the whole character. A lead byte from 0xF0 up starts a four-byte character, which
        // takes a surrogate pair in UTF-16. So a Latin letter, a two-byte letter and an emoji, 7
        // bytes in all, give 1 + 1 + 2 = 4.
        if ((c & 0xC0) != 0x80)
            n += c >= 0xF0 ? 2 : 1;
    }
    return n;
}

// A UTF-8 text without the blank characters (space, CR, LF, tab, no-break space) at its ends.
QByteArrayView trimmedUtf8(QByteArrayView text) {
    // Covers the one-byte blanks only. The no-break space is the two bytes C2 A0 and is tested as
    // a pair in the loops, since A0 alone can be the last byte of another character. The result is
    // a view into the caller's bytes and lives no longer than they do.
    auto blankAt = [&](qsizetype i) {
        const char ch = text[i];
        return ch == ' ' || ch == '\r' || ch == '\n' || ch == '\t';
    };
    qsizetype begin = 0;
    qsizetype end = text.size();
    for (;;) {
        if (begin < end && blankAt(begin))
            ++begin;
        else if (begin + 1 < end && uchar(text[begin]) == 0xC2 && uchar(text[begin + 1]) == 0xA0)
            begin += 2;
        else
            break;
    }
    // The bounds keep this end from passing `begin`, so a text of blanks only ends as an empty
    // view.
    for (;;) {
        if (end > begin && blankAt(end - 1))
            --end;
        else if (end - 1 > begin && uchar(text[end - 2]) == 0xC2 && uchar(text[end - 1]) == 0xA0)
            end -= 2;
        else
            break;
    }
    return text.sliced(begin, end - begin);
}

// A single blank cell counts as no data, but two blank rows, or one row of several blank cells,
// still count as a table worth saving.
bool textIsEmpty(const CsvTable& table) {
    return table.rowCount() == 0 ||
           (table.rowCount() == 1 && table.row(0).width <= 1 && table.row(0).isBlank());
}

// Reads a file into `table`; false with `error` when it cannot be read, or when stopped.
bool readTable(const QString& path, const CsvFileOptions& load, CsvTable& table, ActionContext& context,
               QString& error) {
    // The callers reuse one table for all their files, so the rows of the previous file must go
    // first.
    table.clear();
    CsvTableReader reader(path, load.encodingCode(), load.separator, load.container);
    CsvRow row;
    qint64 n = 0;
    while (reader.next(row)) {
        table.appendRow(std::move(row));
        // A stop leaves `error` untouched; the callers ask `context.stopped()` to tell it from a
        // failed read.
        if (!context.rowStep(++n))
            return false;
    }
    // `next()` returns false at the end of the file and on an error alike, so the reader's text
    // decides. If it is empty but there is no regular file at the path, that still counts as a
    // failure.
    error = reader.errorText();
    if (error.isEmpty() && !QFileInfo(path).isFile())
        error = QStringLiteral("файл не найден");
    return error.isEmpty();
}

// Failed and Stopped are kept apart because the run goes on to the next file after the first and
// ends at the second.
enum class SaveResult { Saved, Failed, Stopped };

SaveResult writeTable(const CsvTable& table, const app::FolderHandle& folder, const QString& name,
                      const CsvFileOptions& save, ActionContext& context, QString& error) {
    CsvTableFileWriter writer(folder, name, save.separator, save.container);
    if (!writer.open()) {
        error = writer.errorText();
        return SaveResult::Failed;
    }
    for (int r = 0; r < table.rowCount(); ++r) {
        if (!writer.writeRow(table.row(r))) {
            error = writer.errorText();
            return SaveResult::Failed;
        }
        if (!context.rowStep(r + 1))
            return SaveResult::Stopped; // the writer throws the unfinished file away
    }
    // Only a successful commit counts as saved; each earlier return leaves the writer uncommitted.
    if (writer.commit())
        return SaveResult::Saved;
    error = writer.errorText();
    return SaveResult::Failed;
}

} // namespace

QStringList prepareActionList(const QString& script) {
    QStringList lines;
    for (const QString& line : text::splitLines(script)) {
        // The prefixes are compared from the first character, so leading blanks would hide an
        // action. Trailing blanks go too: "[SPLITCOLUMN]:1| " arrives with an empty separator and
        // changes nothing.
        const QString trimmed = text::ClearStringTails(line);
        if (!trimmed.isEmpty())
            lines.append(trimmed);
    }
    return lines;
}

bool deleteDuplicateRows(CsvTable& table, QStringView line, ActionContext& context) {
    if (table.isEmpty())
        return true;
    // The caller has already matched the prefix. From "[DELDUP]:mutually|1|Name" this leaves
    // "mutually|1|Name": the part before the first bar is the mode, the rest are the key items.
    const QStringView args = line.mid(kDelDup.size());
    const qsizetype bar = args.indexOf(u'|');
    if (bar < 0)
        return true;
    // Any other mode empties the set the whole run shares, and does so before the key columns are
    // known. Keys are recorded in either mode, so a later "mutually" line also sees those of an
    // earlier plain one.
    if (folded(args.left(bar)) != u"mutually")
        context.t_DelDupList().clear();
    const QList<int> columns =
        resolveDuplicateKeyColumns(args.mid(bar + 1).toString().split(u'|'), table.row(0));
    if (columns.isEmpty())
        return true;
    QStringList numbers;
    for (int c : columns)
        numbers.append(QString::number(c + 1));
    context.log(QStringLiteral("Номера столбцов для проверки на дубли: ") + numbers.join(u','));

    // A stop takes back the keys this table added, so the list is as it was before the action.
    QSet<QString>& seen = context.t_DelDupList();
    QStringList added;
    CsvTable kept;
    // The header row is kept without a test, and its key is not recorded.
    kept.appendRow(table.row(0));
    int removed = 0;
    for (int y = 1; y < table.rowCount(); ++y) {
        if (!context.rowStep(y)) {
            for (const QString& key : added)
                seen.remove(key);
            return false;
        }
        const CsvRow& row = table.row(y);
        // With two key columns holding " Ab " and "X" the key is "ab|/|x".
        QString key = keyCell(row, columns[0]);
        for (qsizetype k = 1; k < columns.size(); ++k)
            key += kKeyJoint + keyCell(row, columns[k]);
        // Only a one-column key can be empty. With more columns the joint is always in it, so of
        // the rows whose key cells are all blank the first is kept.
        if (!key.isEmpty() && !seen.contains(key)) {
            seen.insert(key);
            // The key is moved away here, so this has to come after the insertion into `seen`.
            added.append(std::move(key));
            kept.appendRow(row);
        } else {
            ++removed;
        }
    }
    table = std::move(kept);
    context.log(QStringLiteral("Удалено дублей: ") + QString::number(removed));
    return true;
}

bool filterRows(CsvTable& table, ActionContext& context) {
    if (table.isEmpty())
        return true;
    const FilterRowsSettings& s = context.filter();
    // A setting of 0 or less gives a negative index; then no data row matches.
    const int keyColumn = s.keyColumn - 1;
    QStringList words;
    QSet<QString> wordSet;
    // The list is lower-cased, trimmed and freed of repeats once, before the rows. The set serves
    // the full match by lookup, the list serves the partial match, which has to try word after
    // word.
    for (const QString& line : text::splitLines(text::lowerCaseUnits(s.words))) {
        const QString word = text::ClearStringTails(line);
        if (!word.isEmpty() && !wordSet.contains(word)) {
            wordSet.insert(word);
            words.append(word);
        }
    }
    CsvTable kept;
    int removed = 0;
    for (int y = 0; y < table.rowCount(); ++y) {
        // Row 0 is a multiple of the interval, so a stop is noticed before the first row is looked
        // at.
        if (!context.rowStep(y))
            return false;
        const CsvRow& row = table.row(y);
        bool keep = true;
        if (y >= s.headerRows) {
            const QString cell = keyColumn >= 0 ? folded(row.text(keyColumn)) : QString();
            bool match = false;
            // An empty cell matches nothing. With the word "red", the cell "Dark Red" matches
            // partially but not fully.
            if (!cell.isEmpty()) {
                match = s.fullMatch ? wordSet.contains(cell)
                                    : std::any_of(words.begin(), words.end(),
                                                  [&](const QString& w) { return cell.contains(w); });
            }
            // With an empty word list nothing matches: removing matches then keeps every row,
            // while keeping matches leaves only the header rows.
            keep = s.removeMatching ? !match : match;
        }
        if (keep)
            kept.appendRow(row);
        else
            ++removed;
    }
    table = std::move(kept);
    context.log(QStringLiteral("Удалено строк: ") + QString::number(removed));
    return true;
}

bool sortRowsByLengthDescending(CsvTable& table, ActionContext& context) {
    if (table.isEmpty())
        return true;
    const int rows = table.rowCount();
    // Indexed by table row; entry 0, the header's, stays 0 and is not used.
    QList<qint64> totals(rows, 0);
    for (int y = 1; y < rows; ++y) {
        // Asks for a stop every 100 rows instead of 1000. The sorting and rebuilding below are not
        // interrupted.
        if (!context.rowStep(y, 100))
            return false;
        const CsvRow& row = table.row(y);
        for (int c = 0; c < row.width; ++c)
            totals[y] += utf16Length(row.utf8(c));
    }
    // Row numbers are sorted instead of rows, from 1 on so the header stays on top. Comparing the
    // row numbers on a tie leaves no two entries equal, so the unstable `std::sort` has just one
    // possible result: totals 5, 9, 5 for rows 1, 2, 3 give the order 2, 3, 1.
    QList<int> order(rows - 1);
    std::iota(order.begin(), order.end(), 1);
    // Longest first; of equal lengths the later row first.
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return totals[a] != totals[b] ? totals[a] > totals[b] : a > b; });
    CsvTable sorted;
    sorted.appendRow(table.row(0));
    for (int y : order)
        sorted.appendRow(table.row(y));
    table = std::move(sorted);
    return true;
}

// Works in two passes, since the padding of each row depends on the widest split of the whole
// table. With "1|," the rows "a,b,c" + "x" and "d" + "y" become a, b, c, x and d, empty, empty, y,
// so the following column stays aligned.
void splitColumn(CsvTable& table, QStringView line) {
    const QString args = line.mid(kSplitColumn.size()).toString();
    // Only the first bar divides the arguments, so the separator may be a bar itself: "1||" cuts
    // column 1 at "|".
    const qsizetype bar = args.indexOf(u'|');
    if (bar < 0)
        return;
    const QString number = text::ClearStringTails(args.left(bar));
    QString separatorText = args.mid(bar + 1);
    separatorText.replace(QStringLiteral("{br}"), QStringLiteral("\r\n"));
    bool ok = false;
    const int columnNumber = number.toInt(&ok);
    // An empty separator must not get further: it would be found at `from` each time, `from` would
    // not advance, and the cutting loop would never end.
    if (!ok || columnNumber < 1 || separatorText.isEmpty())
        return;
    const int c = columnNumber - 1;
    // The cells are cut as they are stored, in UTF-8: a separator found in valid UTF-8 is always a
    // whole character sequence.
    const QByteArray separator = text::toUtf8Lossless(separatorText);

    // The parts are views into the cells of `table`, so the table must stay unchanged until the
    // new rows are built.
    QList<QList<QByteArrayView>> parts(table.rowCount());
    qsizetype most = 0;
    for (int r = 0; r < table.rowCount(); ++r) {
        const CsvRow& row = table.row(r);
        if (c >= row.width)
            continue;
        const QByteArrayView cell = row.utf8(c);
        qsizetype from = 0;
        // The last piece runs to the end of the cell and pushes `from` past it, which ends the
        // loop. "a,,b" is cut at 1, 2 and 4 into "a", an empty piece that is dropped, and "b".
        while (from <= cell.size()) {
            qsizetype hit = cell.indexOf(separator, from);
            if (hit < 0)
                hit = cell.size();
            const QByteArrayView part = trimmedUtf8(cell.sliced(from, hit - from));
            if (!part.isEmpty())
                parts[r].append(part);
            from = hit + separator.size();
        }
        most = std::max(most, parts[r].size());
    }
    if (most == 0)
        return; // nothing to split: the table stays as it is

    CsvTable result;
    app::GridRowBuilder cells;
    for (int r = 0; r < table.rowCount(); ++r) {
        const CsvRow& row = table.row(r);
        if (c >= row.width) {
            result.appendRow(row);
            continue;
        }
        for (int k = 0; k < c; ++k)
            cells.appendUtf8(row.utf8(k));
        // Counts the cells put into the new row so far, beginning with the `c` cells copied in
        // front of the split column.
        int width = c;
        // A cell without parts still leaves one empty cell, so the column does not vanish from the
        // row.
        if (parts[r].isEmpty()) {
            cells.appendEmpty();
            ++width;
        }
        for (const QByteArrayView part : parts[r]) {
            cells.appendUtf8(part);
            ++width;
        }
        // Only a row with cells after the split column is padded to `most` parts; a row that ends
        // with that column stays as short as its own parts make it.
        if (row.width > c + 1) {
            for (; width < c + most; ++width)
                cells.appendEmpty();
            for (int k = c + 1; k < row.width; ++k, ++width)
                cells.appendUtf8(row.utf8(k));
        }
        result.appendRow(CsvRow{cells.build(), width});
    }
    table = std::move(result);
}

void special1(CsvTable& table) {
    const int rows = table.rowCount();
    if (rows == 0)
        return;
    // The shares are taken of the data rows, in table order. With 100 of them, the first 15 get
    // the discount, the next 30 the year 2019, the next 30 the year 2020, and the last 25 neither.
    const qint64 dataRows = rows - 1;
    const qint64 sale = qint64(text::roundHalfEven(double(dataRows) * 0.15));
    const qint64 year2019 = qint64(text::roundHalfEven(double(dataRows) * 0.3));
    const qint64 year2020 = year2019;

    CsvTable result;
    for (int r = 0; r < rows; ++r) {
        QStringList cells = table.row(r).texts();
        // Pads short rows and cuts longer ones, so the fixed indexes up to 7 below exist in every
        // row.
        cells.resize(8);
        if (r == 0) {
            cells[5] = QStringLiteral("РАСПРОДАЖА");
            cells[7] = QStringLiteral("ГОД ИЗГОТОВЛЕНИЯ");
        } else {
            const qint64 index = r - 1;
            // Staying at 0 marks a row outside the three groups, whose price cell is left alone.
            double factor = 0;
            if (index < sale) {
                cells[5] = QStringLiteral("-40%");
                factor = 0.6;
            } else if (index < sale + year2019) {
                cells[7] = QStringLiteral("2019");
                factor = 0.7;
            } else if (index < sale + year2019 + year2020) {
                cells[7] = QStringLiteral("2020");
                factor = 0.7;
            }
            if (factor > 0) {
                bool ok = false;
                // The price must be a whole number: "1000" with the factor 0.6 writes "600" into
                // the next cell, while "12.50" does not parse and writes "0".
                const qint64 price = cells[1].toLongLong(&ok);
                cells[2] = ok ? QString::number(qint64(text::roundHalfEven(double(price) * factor)))
                              : QStringLiteral("0");
            }
        }
        result.appendRow(CsvRow::fromTexts(cells));
    }
    table = std::move(result);
}

// Each line works on the table the line before left, so column numbers after a [SPLITCOLUMN] refer
// to the widened table. No two prefixes can begin the same line, so at most one action runs; a
// line with an unknown prefix is logged and changes nothing.
bool PROceedMainCSV(CsvTable& table, const QStringList& t_ActionList, ActionContext& context) {
    for (const QString& line : t_ActionList) {
        context.log(QStringLiteral("Запуск обработки: ") + line);
        // Asked before every line, because splitting and the [SPECIAL1] action do not look for a
        // stop themselves.
        if (context.stopped())
            return false;
        bool ok = true;
        if (line.startsWith(kDelDup))
            ok = deleteDuplicateRows(table, line, context);
        if (ok && line.startsWith(kFilterRows))
            ok = filterRows(table, context);
        if (ok && line.startsWith(kLengthSort))
            ok = sortRowsByLengthDescending(table, context);
        if (ok && line.startsWith(kSplitColumn))
            splitColumn(table, line);
        if (ok && line.startsWith(kSpecial1))
            special1(table);
        if (!ok)
            return false;
        context.log(QStringLiteral("Обработка завершена: ") + line);
    }
    return true;
}

// Only builds the text and creates nothing: "C:/data/a.csv" gives "C:/data/Result/a.csv". A
// relative source is resolved against the current folder.
QString massProcessingResultPath(const QString& sourcePath) {
    const QFileInfo source(QDir::fromNativeSeparators(sourcePath.trimmed()));
    return source.absolutePath() + QStringLiteral("/Result/") + source.fileName();
}

QString loadedProductsText(qint64 total) {
    return QStringLiteral("Всего загружено товаров: ") + QString::number(total);
}

QString savedProductsText(qint64 total) {
    return QStringLiteral("Всего сохранено товаров: ") + QString::number(total);
}

QString countedProductsText(qint64 total) {
    return QStringLiteral("Всего товаров: ") + QString::number(total);
}

MassProcessingOutcome runActionScript(const MassProcessingSettings& settings, app::ProgressSink& progress,
                                      const ScriptLog& log, const ScriptTotals& totals) {
    MassProcessingOutcome outcome;
    progress.start();
    // Made once, outside the loop: this is what lets "mutually" compare a file with those before
    // it.
    ActionContext context(progress, log, settings.filter);
    const QStringList actions = prepareActionList(settings.script);
    const qsizetype count = settings.files.size();
    CsvTable table;
    for (qsizetype f = 0; f < count; ++f) {
        const QString source = QDir::fromNativeSeparators(settings.files[f].trimmed());
        // The share counts the files before this one: of 4 files it shows 0, 25, 50 and 75. The
        // context repeats that value during the rows, and 100 comes only after the loop.
        context.setFilePercent(roundedPercent(f, count));
        progress.setPercent(roundedPercent(f, count));
        if (context.stopped()) {
            outcome.stopped = true;
            break;
        }
        if (f > 0)
            context.log(QStringLiteral("-------"));
        context.log(QStringLiteral("Загружаем файл ") + native(source));
        try {
            QString error;
            if (!readTable(source, settings.load, table, context, error)) {
                // A stop ends the run and is not counted as a failed file.
                if (context.stopped()) {
                    outcome.stopped = true;
                    break;
                }
                context.log(QStringLiteral("Не удалось загрузить файл ") + native(source) +
                            QStringLiteral(": ") + error);
                ++outcome.failedFiles;
                continue;
            }
            const int loadedRows = table.rowCount();
            context.log(QStringLiteral("Файл ") + native(source) + QStringLiteral(" загружен (") +
                        QString::number(loadedRows) + QStringLiteral(" строк)"));
            // The header row is not a product, and a file without rows must not subtract one. The
            // count is taken before the actions change the table.
            if (loadedRows >= 1)
                outcome.loadedProducts += loadedRows - 1;

            // The table may have been changed by earlier lines at this point; it is not written.
            if (!PROceedMainCSV(table, actions, context)) {
                outcome.stopped = true;
                break;
            }
            const QString result = massProcessingResultPath(source);
            const int savedRows = table.rowCount();
            // A table the actions emptied is neither saved nor counted as a failure.
            if (textIsEmpty(table)) {
                context.log(QStringLiteral("Файл ") + native(result) +
                            QStringLiteral(" не сохранен: в таблице нет данных"));
            } else {
                // The Result folder is entered (made when missing) through the source's folder opened
                // once, and the result made in it, a step at a time: a link another user puts in place
                // of the folder or at the result's name is refused, never written through. A Result
                // folder made for a file then not saved goes again (rmdir removes only an empty folder),
                // so a stop leaves no empty Result folder.
                const QString resultFolder = QFileInfo(result).absolutePath();
                QString name;
                const app::FolderHandle sourceFolder = app::openFolderOf(source, name);
                // Must be asked before the next line, which may make the folder. Only a folder
                // made here may be removed again; an empty one that was there already stays.
                const bool folderExisted = sourceFolder.taken(QStringLiteral("Result"));
                const app::FolderHandle into = sourceFolder.folder(u"Result", true);
                const SaveResult saved = writeTable(table, into, name, settings.save, context, error);
                // The writer is gone once `writeTable` has returned, and its unfinished file with
                // it, so the folder can be empty by now.
                if (saved != SaveResult::Saved && !folderExisted)
                    QDir().rmdir(resultFolder);
                if (saved == SaveResult::Stopped) {
                    outcome.stopped = true;
                    break;
                }
                if (saved == SaveResult::Failed) {
                    qCWarning(filesLog) << "mass processing result not written:" << result << error;
                    context.log(QStringLiteral("Не удалось сохранить файл ") + native(result) +
                                QStringLiteral(": ") + error);
                    ++outcome.failedFiles;
                } else {
                    if (savedRows >= 1)
                        outcome.savedProducts += savedRows - 1;
                    context.log(QStringLiteral("Файл ") + native(result) + QStringLiteral(" сохранен (") +
                                QString::number(savedRows) + QStringLiteral(" строк)"));
                    outcome.results.append(result);
                }
            }
        } catch (...) {
            // An exception costs only this file: it is logged and counted, and the loop goes on.
            const QString why = text::currentExceptionText();
            qCWarning(filesLog) << "mass processing of" << source << "failed:" << why;
            context.log(QStringLiteral("Ошибка обработки файла ") + native(source) + QStringLiteral(": ") +
                        why);
            ++outcome.failedFiles;
        }
        if (totals)
            totals(outcome.loadedProducts, outcome.savedProducts);
    }
    if (outcome.stopped)
        context.log(QStringLiteral("Обработка остановлена"));
    else
        progress.setPercent(100);
    // Reported once more, since the `break` and `continue` paths above skip the call inside the
    // loop.
    if (totals)
        totals(outcome.loadedProducts, outcome.savedProducts);
    progress.finish();
    return outcome;
}

ProductCount countProducts(const QStringList& files, const CsvFileOptions& load, app::ProgressSink& progress,
                           const ScriptLog& log, const std::function<void(qint64 total)>& totals) {
    ProductCount count;
    progress.start();
    // No action runs while counting, so default filter settings will do.
    ActionContext context(progress, log, {});
    CsvTable table;
    for (qsizetype f = 0; f < files.size(); ++f) {
        context.setFilePercent(roundedPercent(f, files.size()));
        const QString path = QDir::fromNativeSeparators(files[f].trimmed());
        QString error;
        // An unreadable file is logged with its error and adds nothing to the total; after a stop
        // the total covers the files finished before it.
        if (!readTable(path, load, table, context, error)) {
            if (context.stopped()) {
                count.stopped = true;
                break;
            }
            context.log(native(path) + QStringLiteral(": ") + error);
            continue;
        }
        const qint64 n = std::max(table.rowCount() - 1, 0);
        context.log(native(path) + QStringLiteral(": ") + QString::number(n));
        count.total += n;
        if (totals)
            totals(count.total);
    }
    table.clear();
    context.log(QStringLiteral("---"));
    context.log(countedProductsText(count.total));
    progress.finish();
    return count;
}

} // namespace gridora::files
