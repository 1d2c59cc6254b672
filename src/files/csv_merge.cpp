#include "files/csv_merge.h"

#include "app/grid_row.h"
#include "files/csv_compare.h"
#include "files/csv_table_reader.h"
#include "files/csv_table_writer.h"
#include "files/result_names.h"
#include "text/string_core.h"
#include "text/utf8_lossless.h"

#include <QFileInfo>
#include <QVarLengthArray>
#include <algorithm>
#include <deque>
#include <vector>

namespace gridora::files {

namespace {

constexpr qint64 kProgressBytes = qint64(1) << 20;
constexpr qint64 kProgressRows = 20000;
// The share of the progress bar the reading of the files takes; the writing takes the rest.
constexpr int kReadingPercent = 90;

const QString kMergedSeparator = QStringLiteral(";");
const QString kMergedQuote = QStringLiteral("\"");

// Reports a part of a run as a stretch [from, to] of the whole run's percent.
class ScaledProgress final : public app::ProgressSink {
public:
    ScaledProgress(app::ProgressSink& sink, int from, int to) : sink_(sink), from_(from), to_(to) {}
    void setPercent(int percent) override { sink_.setPercent(from_ + percent * (to_ - from_) / 100); }
    bool stopped() const override { return sink_.stopped(); }

private:
    app::ProgressSink& sink_;
    int from_;
    int to_;
};

// Progress over the bytes of all files a run reads.
class ReadProgress {
public:
    ReadProgress(app::ProgressSink& sink, const QStringList& files)
        : scaled_(sink, 0, kReadingPercent), ticker_(scaled_, totalSize(files), kProgressBytes) {}
    bool tick(const CsvTableReader& reader) { return ticker_.tick(done_ + reader.bytesRead()); }
    void finishFile(const CsvTableReader& reader) { done_ += reader.bytesRead(); }

private:
    static qint64 totalSize(const QStringList& files) {
        qint64 total = 0;
        for (const QString& f : files)
            total += QFileInfo(f).size();
        return total;
    }
    ScaledProgress scaled_;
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

MainTableMerger::MainTableMerger(CsvTable& main, Options options)
    : main_(main), options_(std::move(options)) {}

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
    if (skipTable_)
        return;
    if (!options_.UseKeyColumns) {
        appendAsNewRow(row);
        return;
    }
    const int partner = findPartner(row);
    if (partner > 0) {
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
    for (int r = 1; r < main_.rowCount(); ++r)
        indexRow(r, column, keys, true);
    return keys;
}

void MainTableMerger::indexRow(int row, int column, KeyRows& keys, bool add) {
    const CsvRow& cells = main_.row(row);
    if (column >= cells.width || cells.cells.cellIsEmpty(column))
        return;
    const QString key = normalizedCellText(cells.text(column));
    if (key.isEmpty())
        return;
    if (add) {
        QList<int>& rows = keys[key];
        // Rows arrive in ascending order except when a rewritten row takes a new key.
        if (rows.isEmpty() || rows.last() < row)
            rows.append(row);
        else
            rows.insert(std::lower_bound(rows.begin(), rows.end(), row) - rows.begin(), row);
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

int MainTableMerger::findPartner(const CsvRow& row) {
    for (const ColumnPair& pair : keyPairs_) {
        const KeyRows& keys = indexOf(pair.mainColumn);
        int partner = -1;
        if (pair.additionalColumn < row.width && !row.cells.cellIsEmpty(pair.additionalColumn)) {
            const QString key = normalizedCellText(row.text(pair.additionalColumn));
            const auto found = key.isEmpty() ? keys.constEnd() : keys.constFind(key);
            if (found != keys.constEnd())
                partner = found->first();
        }
        reachColumn(pair.mainColumn, partner > 0 ? partner : main_.rowCount() - 1);
        if (partner > 0) {
            matchedKeyColumn_ = pair.mainColumn;
            return partner;
        }
    }
    return -1;
}

void MainTableMerger::writeInto(int mainRow, const CsvRow& row) {
    // The key cells of the row as the index knows them, to move the row in the index when they change.
    QVarLengthArray<std::pair<int, QString>, 4> oldKeys;
    for (auto it = index_.cbegin(); it != index_.cend(); ++it)
        oldKeys.append({it.key(), normalizedCellText(main_.row(mainRow).text(it.key()))});

    CsvRow& target = main_.mutableRow(mainRow);
    std::vector<QByteArrayView> cells;
    target.cells.cellViews(cells);
    int width = target.width;
    std::deque<QByteArray> joined; // cells that collect several values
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
    app::GridRowBuilder builder;
    for (const QByteArrayView cell : cells)
        builder.appendUtf8(cell);
    target.cells = builder.build();
    target.width = width;

    for (const auto& [column, oldKey] : oldKeys) {
        if (normalizedCellText(target.text(column)) == oldKey)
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

void MainTableMerger::appendAsNewRow(const CsvRow& row) {
    int width = 0;
    for (const ColumnPair& pair : columnMatching_)
        width = std::max(width, pair.mainColumn + 1);
    std::vector<QByteArrayView> cells(width);
    for (const ColumnPair& pair : columnMatching_) {
        if (pair.additionalColumn < row.width)
            cells[pair.mainColumn] = row.utf8(pair.additionalColumn);
    }
    app::GridRowBuilder builder;
    for (const QByteArrayView cell : cells)
        builder.appendUtf8(cell);
    main_.appendRow({builder.build(), width});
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

    CsvTable main;
    {
        CsvTableReader reader(lines.first(), load.encoding, load.separator, load.container);
        CsvRow row;
        while (reader.next(row)) {
            main.appendRow(std::move(row));
            if (!reading.tick(reader))
                return stoppedOutcome(progress);
        }
        reading.finishFile(reader);
    }
    MainTableMerger merger(main, options);
    for (int f = 1; f < lines.size(); ++f) {
        CsvTableReader reader(lines.at(f), load.encoding, load.separator, load.container);
        CsvRow row;
        const bool hasHeader = reader.next(row);
        if (!merger.beginTable(hasHeader ? row.texts() : QStringList())) {
            outcome.filesWithoutKey.append(lines.at(f));
            continue;
        }
        while (reader.next(row)) {
            merger.mergeRow(row);
            if (!reading.tick(reader))
                return stoppedOutcome(progress);
        }
        reading.finishFile(reader);
    }

    const QString path = mergedFilePath(lines.first(), programFolder);
    CsvTableFileWriter writer(path, kMergedSeparator, kMergedQuote);
    if (path.isEmpty() || main.textIsEmpty() || !writer.open()) {
        reportSaveFailure(writer, path, notifier);
        progress.finish();
        return outcome;
    }
    ScaledProgress writingPercent(progress, kReadingPercent, 100);
    app::ProgressTicker writing(writingPercent, main.rowCount(), kProgressRows);
    for (int r = 0; r < main.rowCount(); ++r) {
        if (!writer.writeRow(main.row(r)))
            break;
        if (!writing.tick(r + 1))
            return stoppedOutcome(progress); // the writer throws its unfinished file away
    }
    if (!writer.commit()) {
        reportSaveFailure(writer, path, notifier);
        progress.finish();
        return outcome;
    }
    progress.setPercent(100);
    progress.finish();
    outcome.resultPath = path;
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
            if (!reading.tick(reader))
                return stoppedOutcome(progress);
        }
        reading.finishFile(reader);
    }
    const bool empty = writer.rowsWritten() == 0 || (writer.rowsWritten() == 1 && firstRow.textIsEmpty());
    if (!writeOk || empty || !writer.commit()) {
        reportSaveFailure(writer, path, notifier);
        progress.finish();
        return outcome;
    }
    progress.setPercent(100);
    progress.finish();
    outcome.resultPath = path;
    outcome.rowsWritten = writer.rowsWritten();
    return outcome;
}

} // namespace gridora::files
