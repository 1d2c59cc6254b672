#include "files/csv_merge.h"

#include "app/grid_row.h"
#include "app/heap_growth.h"
#include "app/thread_team.h"
#include "files/csv_compare.h"
#include "files/csv_table_batch_reader.h"
#include "files/csv_table_reader.h"
#include "files/csv_table_writer.h"
#include "files/result_names.h"
#include "text/string_core.h"
#include "text/utf8_lossless.h"

#include <QFileInfo>
#include <QVarLengthArray>
#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

namespace gridora::files {

namespace {

constexpr qint64 kProgressBytes = qint64(1) << 20;
constexpr qint64 kProgressRows = 20000;
// Rows a thread puts into text at a time when the merged file is written.
constexpr int kWriteRows = 512;
// The share of the progress bar the reading of the files takes; the writing takes the rest.
constexpr int kReadingPercent = 90;

const QString kMergedSeparator = QStringLiteral(";");
const QString kMergedQuote = QStringLiteral("\"");

// Progress over the bytes of all files a run reads.
class ReadProgress {
public:
    ReadProgress(app::ProgressSink& sink, const QStringList& files)
        : scaled_(sink, 0, kReadingPercent), ticker_(scaled_, totalSize(files), kProgressBytes) {}
    bool tick(qint64 bytesRead) { return ticker_.tick(done_ + bytesRead); }
    void finishFile(qint64 bytesRead) { done_ += bytesRead; }

private:
    static qint64 totalSize(const QStringList& files) {
        qint64 total = 0;
        for (const QString& f : files)
            total += QFileInfo(f).size();
        return total;
    }
    app::ScaledProgress scaled_;
    app::ProgressTicker ticker_;
    qint64 done_ = 0;
};

bool beginsWithHttp(const QString& line) {
    return line.startsWith(QStringLiteral("http"), Qt::CaseInsensitive);
}

// The merged file's name: beside the main file, or in the folder Content for a main file on the web.
QString mergedFilePath(const QString& mainLine, const QString& programFolder) {
    const QString beside = beginsWithHttp(mainLine) ? contentFolder(QStringLiteral("MergedCSVFiles")) +
                                                          QStringLiteral("MergedFile.csv")
                                                    : mainLine;
    return GETUnoccupiedFNForCSVMerging(beside, programFolder);
}

// The merged file takes the first free name of its row (see mergedFilePath): a name something took
// meanwhile (a link another user put there too) is passed over, never written through.
bool commitMerged(CsvTableFileWriter& writer, const QString& mainLine) {
    const QString beside = beginsWithHttp(mainLine) ? QStringLiteral("MergedFile.csv") : mainLine;
    return writer.commitFree([&](qint64 n) { return resultFileName(beside, QStringLiteral("_Merged"), n); },
                             1);
}

// One message: the file and, when known, why.
void reportSaveFailure(const CsvTableFileWriter& writer, const QString& path, app::Notifier& notifier) {
    QString text = saveFailedMessage(path);
    if (!writer.errorText().isEmpty())
        text += QStringLiteral(": ") + writer.errorText();
    notifier.show(text, app::MessageKind::Error);
}

// The files of a run, once there are two at least; the progress is started then.
QStringList startRun(const QString& FilePaths, app::ProgressSink& progress, app::Notifier& notifier) {
    const QStringList lines = usableCompareLines(FilePaths);
    if (lines.size() < 2) {
        notifier.show(kTwoFilesNeededForMergeMessage, app::MessageKind::Warning);
        return {};
    }
    progress.start();
    progress.setPercent(0);
    return lines;
}

CsvMergeOutcome stoppedOutcome(app::ProgressSink& progress) {
    CsvMergeOutcome outcome;
    outcome.stopped = true;
    progress.finish();
    return outcome;
}

} // namespace

QString mergeFilesWithoutKeyMessage(const QStringList& files) {
    return QStringLiteral("Ключевые столбцы не найдены в файлах (эти файлы не объединялись):\r\n") +
           files.join(QStringLiteral("\r\n"));
}

bool IsEntryExistsInEntriesString(const QString& Str, const QString& EntryValue,
                                  const QString& EntriesSeparator) {
    const QString value = normalizedCellText(EntryValue);
    if (EntriesSeparator.isEmpty())
        return normalizedCellText(Str) == value;
    qsizetype from = 0;
    for (;;) {
        const qsizetype hit = Str.indexOf(EntriesSeparator, from);
        const QStringView entry = QStringView(Str).mid(from, hit < 0 ? -1 : hit - from);
        if (normalizedCellText(entry) == value)
            return true;
        if (hit < 0)
            return false;
        from = hit + EntriesSeparator.size();
    }
}

MainTableMerger::MainTableMerger(CsvTable& main, Options options, app::ThreadTeam* team)
    : main_(main), options_(std::move(options)), team_(team && team->size() > 1 ? team : nullptr) {}

bool MainTableMerger::beginTable(const QStringList& additionalHeader) {
    skipTable_ = true;
    keyPairs_.clear();
    columnMatching_.clear();
    // A table without rows has no data rows to merge, and is no reason for a warning about its key.
    if (additionalHeader.isEmpty())
        return true;
    QStringList mainHeader = main_.isEmpty() ? QStringList() : main_.row(0).texts();
    if (options_.UseKeyColumns) {
        keyPairs_ = resolveKeyColumns(options_.KeyColumnsValues, mainHeader, additionalHeader);
        if (keyPairs_.isEmpty())
            return false;
    }
    if (mainHeader.isEmpty()) {
        // A main file that is empty or could not be read stands for an empty header row, so every column
        // of the further file is added and its rows keep their cells.
        if (main_.isEmpty())
            main_.appendRow({});
        main_.mutableRow(0) = CsvRow::fromTexts(additionalHeader);
        for (int j = 0; j < additionalHeader.size(); ++j)
            columnMatching_.append({j, j});
    } else {
        const int oldWidth = int(mainHeader.size());
        columnMatching_ = buildColumnMatching(mainHeader, additionalHeader);
        for (int c = oldWidth; c < mainHeader.size(); ++c)
            main_.setCell(0, c, mainHeader.at(c));
    }
    skipTable_ = false;
    return true;
}

void MainTableMerger::mergeRow(const CsvRow& row) {
    mergeRow(row, nullptr, -1);
}

void MainTableMerger::mergeRows(const std::vector<CsvRow>& rows) {
    if (skipTable_)
        return;
    const qsizetype pairs = keyPairs_.size();
    if (!options_.UseKeyColumns || pairs == 0 || !team_ || rows.size() < 2) {
        for (const CsvRow& row : rows)
            mergeRow(row, nullptr, -1);
        return;
    }
    // With one key pair and no key column of the index written, a write never moves a row in the index
    // and appended rows come after every row a key already has: a key found now keeps its main row
    // through the batch. The rows are then looked up on the team, paired in order here (a key not found
    // is looked up again, as an appended row may have brought it), and the pairs written afterwards on
    // the team, each main row's writes in order by the thread that has the row.
    const bool defer = pairs == 1 && !writesKeyColumns();
    const KeyRows* index = defer ? &indexOf(keyPairs_.first().mainColumn) : nullptr;
    // The key cells of the rows depend on nothing the merge changes: they are all read first.
    batchKeys_.assign(rows.size() * size_t(pairs), QString());
    knownPartners_.assign(rows.size(), -1);
    const int parts = std::min(int(rows.size()), team_->size() * 4);
    team_->run(parts, [&](int k) {
        const size_t from = rows.size() * size_t(k) / size_t(parts);
        const size_t to = rows.size() * size_t(k + 1) / size_t(parts);
        for (size_t i = from; i < to; ++i) {
            for (qsizetype p = 0; p < pairs; ++p) {
                const int column = keyPairs_.at(p).additionalColumn;
                if (column < rows[i].width && !rows[i].cells.cellIsEmpty(column))
                    batchKeys_[i * size_t(pairs) + size_t(p)] = normalizedCellText(rows[i].text(column));
            }
            if (index && !batchKeys_[i].isEmpty()) {
                const auto found = index->constFind(batchKeys_[i]);
                if (found != index->constEnd())
                    knownPartners_[i] = found->first();
            }
        }
    });
    deferred_.clear();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (knownPartners_[i] > 0) {
            const int mainColumn = keyPairs_.first().mainColumn;
            reachColumn(mainColumn, knownPartners_[i]);
            matchedKeyColumn_ = mainColumn;
            deferred_.emplace_back(knownPartners_[i], int(i));
            ++matched_;
        } else {
            mergeRow(rows[i], batchKeys_.data() + i * size_t(pairs), defer ? int(i) : -1);
        }
    }
    if (deferred_.empty())
        return;
    const int threads = team_->size();
    scratches_.resize(size_t(threads));
    CsvRow* mainRows = &main_.mutableRow(0);
    const app::WideHeapGrowth heapGrowth;
    team_->run(threads, [&](int t) {
        for (const auto& [mainRow, index] : deferred_)
            if (mainRow % threads == t)
                writeCells(mainRows[mainRow], rows[size_t(index)], scratches_[size_t(t)], nullptr);
    });
    deferred_.clear();
}

bool MainTableMerger::writesKeyColumns() const {
    for (auto it = index_.cbegin(); it != index_.cend(); ++it) {
        if (it.key() == keyPairs_.first().mainColumn)
            continue;
        for (const ColumnPair& pair : columnMatching_)
            if (pair.mainColumn == it.key())
                return true;
    }
    return false;
}

void MainTableMerger::mergeRow(const CsvRow& row, const QString* keys, int deferIndex) {
    if (skipTable_)
        return;
    if (!options_.UseKeyColumns) {
        appendAsNewRow(row);
        return;
    }
    const int partner = findPartner(row, keys);
    if (partner > 0) {
        if (deferIndex >= 0)
            deferred_.emplace_back(partner, deferIndex);
        else
            writeInto(partner, row);
        ++matched_;
    } else if (options_.ADDNotMatchedRows) {
        appendAsNewRow(row);
    }
}

MainTableMerger::KeyRows& MainTableMerger::indexOf(int column) {
    auto found = index_.find(column);
    if (found != index_.end())
        return found.value();
    KeyRows& keys = index_[column];
    const int rows = main_.rowCount();
    if (!team_ || rows < 2) {
        for (int r = 1; r < rows; ++r)
            indexRow(r, column, keys, true);
        return keys;
    }
    // The key cells are read and normalised on the team, then filed in row order.
    std::vector<QString> texts(static_cast<size_t>(rows));
    const int parts = std::min(rows, team_->size() * 4);
    team_->run(parts, [&](int k) {
        const int from = std::max(1, int(qint64(rows) * k / parts));
        const int to = int(qint64(rows) * (k + 1) / parts);
        for (int r = from; r < to; ++r) {
            const CsvRow& cells = main_.row(r);
            if (column < cells.width && !cells.cells.cellIsEmpty(column))
                texts[size_t(r)] = normalizedCellText(cells.text(column));
        }
    });
    keys.reserve(rows);
    for (int r = 1; r < rows; ++r)
        if (!texts[size_t(r)].isEmpty())
            addKeyRow(keys, texts[size_t(r)], r);
    return keys;
}

void MainTableMerger::addKeyRow(KeyRows& keys, const QString& key, int row) {
    QVarLengthArray<int, 1>& rows = keys[key];
    // Rows arrive in ascending order except when a rewritten row takes a new key.
    if (rows.isEmpty() || rows.last() < row)
        rows.append(row);
    else
        rows.insert(std::lower_bound(rows.cbegin(), rows.cend(), row), row);
}

void MainTableMerger::indexRow(int row, int column, KeyRows& keys, bool add) {
    const CsvRow& cells = main_.row(row);
    if (column >= cells.width || cells.cells.cellIsEmpty(column))
        return;
    const QString key = normalizedCellText(cells.text(column));
    if (key.isEmpty())
        return;
    if (add) {
        addKeyRow(keys, key, row);
        return;
    }
    const auto found = keys.find(key);
    if (found == keys.end())
        return;
    found->removeOne(row);
    if (found->isEmpty())
        keys.erase(found);
}

void MainTableMerger::reachColumn(int column, int lastVisitedRow) {
    // A main row looked at for a key is lengthened with empty cells up to the key column, so the rows
    // before the partner found (or all rows when none is) are written out that wide.
    int& upTo = reachedUpTo_[column];
    for (int r = upTo + 1; r <= lastVisitedRow; ++r) {
        CsvRow& cells = main_.mutableRow(r);
        cells.width = std::max(cells.width, column + 1);
    }
    upTo = std::max(upTo, lastVisitedRow);
}

int MainTableMerger::findPartner(const CsvRow& row, const QString* keys) {
    for (qsizetype p = 0; p < keyPairs_.size(); ++p) {
        const ColumnPair& pair = keyPairs_.at(p);
        const KeyRows& index = indexOf(pair.mainColumn);
        int partner = -1;
        QString computed;
        if (!keys && pair.additionalColumn < row.width && !row.cells.cellIsEmpty(pair.additionalColumn))
            computed = normalizedCellText(row.text(pair.additionalColumn));
        const QString& key = keys ? keys[p] : computed;
        const auto found = key.isEmpty() ? index.constEnd() : index.constFind(key);
        if (found != index.constEnd())
            partner = found->first();
        reachColumn(pair.mainColumn, partner > 0 ? partner : main_.rowCount() - 1);
        if (partner > 0) {
            matchedKeyColumn_ = pair.mainColumn;
            return partner;
        }
    }
    return -1;
}

void MainTableMerger::writeInto(int mainRow, const CsvRow& row) {
    OldKeys oldKeys;
    writeCells(main_.mutableRow(mainRow), row, scratch_, &oldKeys);
    for (const auto& [column, oldKey] : oldKeys) {
        if (normalizedCellText(main_.row(mainRow).text(column)) == oldKey)
            continue;
        KeyRows& keys = index_[column];
        if (!oldKey.isEmpty()) {
            const auto found = keys.find(oldKey);
            if (found != keys.end()) {
                found->removeOne(mainRow);
                if (found->isEmpty())
                    keys.erase(found);
            }
        }
        indexRow(mainRow, column, keys, true);
    }
}

void MainTableMerger::writeCells(CsvRow& target, const CsvRow& row, WriteScratch& scratch,
                                 OldKeys* oldKeys) const {
    std::vector<QByteArrayView>& cells = scratch.cells;
    target.cells.cellViews(cells);
    int width = target.width;
    std::deque<QByteArray>& joined = scratch.joined; // cells that collect several values
    joined.clear();
    const QString& separator = options_.ADDingCellsDataSeparator;
    for (const ColumnPair& pair : columnMatching_) {
        const int i = pair.mainColumn;
        if (i == matchedKeyColumn_)
            continue;
        width = std::max(width, i + 1);
        if (int(cells.size()) < width)
            cells.resize(width);
        if (pair.additionalColumn >= row.width)
            continue;
        const QByteArrayView value = row.utf8(pair.additionalColumn);
        if (separator.isEmpty()) {
            cells[i] = value;
            continue;
        }
        const QString mainText = text::fromUtf8Lossless(cells[i]);
        const QStringView trimmed = text::ClearStringTails(QStringView(mainText));
        if (trimmed.isEmpty()) {
            cells[i] = value;
            continue;
        }
        const QString valueText = text::fromUtf8Lossless(value);
        if (IsEntryExistsInEntriesString(mainText, valueText, separator))
            continue;
        // The cell is trimmed before the value is added, but not into a separator it ends with (an empty
        // value added before), which would change the entry before it.
        const QStringView base = mainText.endsWith(separator)
                                     ? QStringView(mainText).sliced(trimmed.data() - mainText.constData())
                                     : trimmed;
        joined.push_back(text::toUtf8Lossless(base.toString() + separator + valueText));
        cells[i] = joined.back();
    }
    // The key cells of the row as the index knows them, where the write changes them, to move the row
    // in the index.
    for (auto it = index_.cbegin(); oldKeys && it != index_.cend(); ++it) {
        const int column = it.key();
        const QByteArrayView before = target.utf8(column);
        const QByteArrayView after =
            column < width && column < int(cells.size()) ? cells[size_t(column)] : QByteArrayView();
        if (before.size() != after.size() ||
            (!before.isEmpty() && std::memcmp(before.data(), after.data(), size_t(before.size())) != 0))
            oldKeys->append({column, normalizedCellText(text::fromUtf8Lossless(before))});
    }
    for (const QByteArrayView cell : cells)
        scratch.builder.appendUtf8(cell);
    target.cells = scratch.builder.build();
    target.width = width;
}

void MainTableMerger::appendAsNewRow(const CsvRow& row) {
    int width = 0;
    for (const ColumnPair& pair : columnMatching_)
        width = std::max(width, pair.mainColumn + 1);
    std::vector<QByteArrayView>& cells = scratch_.cells;
    cells.assign(size_t(width), QByteArrayView());
    for (const ColumnPair& pair : columnMatching_) {
        if (pair.additionalColumn < row.width)
            cells[pair.mainColumn] = row.utf8(pair.additionalColumn);
    }
    for (const QByteArrayView cell : cells)
        scratch_.builder.appendUtf8(cell);
    main_.appendRow({scratch_.builder.build(), width});
    ++appended_;
    const int added = main_.rowCount() - 1;
    for (auto it = index_.begin(); it != index_.end(); ++it)
        indexRow(added, it.key(), it.value(), true);
}

bool MergeMainAndAdditionalCSVs(CsvTables& tables, bool UseKeyColumns, const QString& KeyColumnsValues,
                                bool ADDNotMatchedRows, const QString& ADDingCellsDataSeparator) {
    MainTableMerger merger(tables.t_MainCSV,
                           {UseKeyColumns, KeyColumnsValues, ADDNotMatchedRows, ADDingCellsDataSeparator});
    const CsvTable& additional = tables.t_AdditionalCSV;
    if (!merger.beginTable(additional.isEmpty() ? QStringList() : additional.row(0).texts()))
        return false;
    for (int r = 1; r < additional.rowCount(); ++r)
        merger.mergeRow(additional.row(r));
    return true;
}

void MergeMainAndAdditionalCSVs2(CsvTables& tables, int FirstRowsCount) {
    const CsvTable& additional = tables.t_AdditionalCSV;
    // A main table without rows has no header for the further one's to stand for: it is taken whole.
    const int from = tables.t_MainCSV.isEmpty() ? 0 : std::max(FirstRowsCount, 0);
    for (int r = from; r < additional.rowCount(); ++r)
        tables.t_MainCSV.appendRow(additional.row(r));
}

CsvMergeOutcome MergeCSVFiles(const QString& FilePaths, const app::CsvLoadParams& load,
                              const MainTableMerger::Options& options, const QString& programFolder,
                              app::ProgressSink& progress, app::Notifier& notifier) {
    CsvMergeOutcome outcome;
    const QStringList lines = startRun(FilePaths, progress, notifier);
    if (lines.isEmpty())
        return outcome;
    ReadProgress reading(progress, lines);

    // The files are parsed on all cores a piece at a time; the further rows are merged in order.
    app::ThreadTeam team(app::ThreadTeam::coreCount());
    CsvTable main;
    std::vector<CsvRow> rows;
    {
        CsvTableBatchReader reader(lines.first(), load.encoding, load.separator, load.container, &team);
        while (reader.next(rows)) {
            for (CsvRow& row : rows)
                main.appendRow(std::move(row));
            if (!reading.tick(reader.bytesRead()))
                return stoppedOutcome(progress);
        }
        reading.finishFile(reader.bytesRead());
    }
    MainTableMerger merger(main, options, &team);
    for (int f = 1; f < lines.size(); ++f) {
        CsvTableBatchReader reader(lines.at(f), load.encoding, load.separator, load.container, &team);
        const bool hasHeader = reader.next(rows);
        if (!merger.beginTable(hasHeader ? rows.front().texts() : QStringList())) {
            outcome.filesWithoutKey.append(lines.at(f));
            continue;
        }
        if (hasHeader)
            rows.erase(rows.begin());
        do {
            merger.mergeRows(rows);
            if (!reading.tick(reader.bytesRead()))
                return stoppedOutcome(progress);
        } while (reader.next(rows));
        reading.finishFile(reader.bytesRead());
    }
    rows = {};

    const QString path = mergedFilePath(lines.first(), programFolder);
    CsvTableFileWriter writer(path, kMergedSeparator, kMergedQuote);
    if (path.isEmpty() || main.textIsEmpty() || !writer.open()) {
        reportSaveFailure(writer, path, notifier);
        progress.finish();
        return outcome;
    }
    app::ScaledProgress writingPercent(progress, kReadingPercent, 100);
    app::ProgressTicker writing(writingPercent, main.rowCount(), kProgressRows);
    // The rows are put into text on the team a block at a time and written in order, each round's
    // blocks while the next round's are put into text.
    std::vector<QByteArray> texts(size_t(team.size()) * 2);
    std::vector<QByteArray> pending(texts.size());
    std::vector<int> pendingRows; // rows of each pending block
    const QByteArray separator = text::toUtf8Lossless(kMergedSeparator);
    const QByteArray quote = text::toUtf8Lossless(kMergedQuote);
    bool writeOk = true;
    qint64 rowsWritten = 0;
    for (int next = 0; writeOk && (next < main.rowCount() || !pendingRows.empty());) {
        const int from = next;
        const int blocks = int(std::min<qint64>(
            qint64(texts.size()), (qint64(main.rowCount()) - from + kWriteRows - 1) / kWriteRows));
        const int writingTask = pendingRows.empty() ? 0 : 1;
        team.run(blocks + writingTask, [&](int task) {
            if (task < writingTask) {
                for (size_t b = 0; b < pendingRows.size() && writeOk; ++b)
                    writeOk = writer.writeRows(pending[b], pendingRows[b]);
                return;
            }
            QByteArray& out = texts[size_t(task - writingTask)];
            out.resize(0);
            const int first = from + (task - writingTask) * kWriteRows;
            const int last = std::min(main.rowCount(), first + kWriteRows);
            for (int k = first; k < last; ++k) {
                if (k > first)
                    out.append("\r\n", 2);
                appendCsvTableRow(out, main.row(k), separator, quote);
            }
        });
        for (const int rows : pendingRows)
            rowsWritten += rows;
        pendingRows.clear();
        for (int b = 0; b < blocks; ++b)
            pendingRows.push_back(std::min(kWriteRows, main.rowCount() - (from + b * kWriteRows)));
        next = std::min(main.rowCount(), from + blocks * kWriteRows);
        texts.swap(pending);
        if (!writing.tick(rowsWritten))
            return stoppedOutcome(progress); // the writer throws its unfinished file away
    }
    texts = {};
    pending = {};
    if (!commitMerged(writer, lines.first())) {
        reportSaveFailure(writer, writer.path(), notifier);
        progress.finish();
        return outcome;
    }
    progress.setPercent(100);
    progress.finish();
    outcome.resultPath = writer.path();
    outcome.rowsWritten = writer.rowsWritten();
    if (!outcome.filesWithoutKey.isEmpty())
        notifier.show(mergeFilesWithoutKeyMessage(outcome.filesWithoutKey), app::MessageKind::Warning);
    return outcome;
}

CsvMergeOutcome MergeCSVFiles2(const QString& FilePaths, int FirstRowsCount, const app::CsvLoadParams& load,
                               const QString& programFolder, app::ProgressSink& progress,
                               app::Notifier& notifier) {
    CsvMergeOutcome outcome;
    const QStringList lines = startRun(FilePaths, progress, notifier);
    if (lines.isEmpty())
        return outcome;
    const QString path = mergedFilePath(lines.first(), programFolder);
    CsvTableFileWriter writer(path, kMergedSeparator, kMergedQuote);
    if (path.isEmpty() || !writer.open()) {
        reportSaveFailure(writer, path, notifier);
        progress.finish();
        return outcome;
    }
    // The files are copied row by row into the merged file as they are read, so nothing but a row is
    // held; a stop drops the unfinished file.
    ReadProgress reading(progress, lines);
    CsvTable firstRow; // the merged file's first row, to tell an empty text from a table
    bool writeOk = true;
    for (int f = 0; f < lines.size() && writeOk; ++f) {
        CsvTableReader reader(lines.at(f), load.encoding, load.separator, load.container);
        // The main file is taken whole; so is the first further file while nothing has been written.
        const qint64 skip = f == 0 || writer.rowsWritten() == 0 ? 0 : std::max(FirstRowsCount, 0);
        CsvRow row;
        for (qint64 index = 0; writeOk && reader.next(row); ++index) {
            if (index >= skip) {
                if (writer.rowsWritten() == 0)
                    firstRow.appendRow(row);
                writeOk = writer.writeRow(row);
            }
            if (!reading.tick(reader.bytesRead()))
                return stoppedOutcome(progress);
        }
        reading.finishFile(reader.bytesRead());
    }
    const bool empty = writer.rowsWritten() == 0 || (writer.rowsWritten() == 1 && firstRow.textIsEmpty());
    if (!writeOk || empty || !commitMerged(writer, lines.first())) {
        reportSaveFailure(writer, writer.path(), notifier);
        progress.finish();
        return outcome;
    }
    progress.setPercent(100);
    progress.finish();
    outcome.resultPath = writer.path();
    outcome.rowsWritten = writer.rowsWritten();
    return outcome;
}

} // namespace gridora::files
