/*
 * Finds the rows of the second and further CSV files that have no partner in the first, by key
 * columns, and writes them all into one result file. `CompareCSVFiles` first reads only the
 * headers to settle each file's key columns, then reads the main file once into a `MainKeyIndex`,
 * and last streams the other files row by row against it. `encodings` and `pairsOfFile` carry what
 * the header pass found to the later passes, matched by position in the list.
 */
#include "files/csv_compare.h"

#include "files/csv_table_reader.h"
#include "files/csv_table_writer.h"
#include "files/csv_tables.h"
#include "files/key_columns.h"
#include "files/result_names.h"
#include "text/string_core.h"

#include <QFileInfo>

namespace gridora::files {

namespace {

constexpr qint64 kProgressBytes = qint64(1) << 20;

bool beginsWithHttp(const QString& line) {
    return line.startsWith(QStringLiteral("http"), Qt::CaseInsensitive);
}

// Fills `chosen`, which the full reading of the same file is given later. A file without a first
// row gives an empty list.
QStringList readHeader(const QString& path, const app::CsvLoadParams& load, ChosenTableEncoding& chosen) {
    CsvTableReader reader(path, load.encoding, load.separator, load.container, kTablePieceSize, &chosen);
    CsvRow row;
    return reader.next(row) ? row.texts() : QStringList();
}

// Progress over the bytes of all files a run reads.
class BytesProgress {
public:
    BytesProgress(app::ProgressSink& sink, qint64 total)
        : ticker_(sink, total, kProgressBytes), sink_(sink) {}
    // The reader counts only its own file, so the bytes of the finished files are added.
    // `finishFile` therefore has to be called once per file, after its last tick.
    bool tick(const CsvTableReader& reader) { return ticker_.tick(done_ + reader.bytesRead()); }
    void finishFile(const CsvTableReader& reader) { done_ += reader.bytesRead(); }
    bool stopped() const { return sink_.stopped(); }

private:
    app::ProgressTicker ticker_;
    app::ProgressSink& sink_;
    qint64 done_ = 0;
};

} // namespace

QString saveFailedMessage(const QString& path) {
    return QStringLiteral("Ошибка сохранения файла (") + path + u')';
}

QString filesWithoutKeyMessage(const QStringList& files) {
    return QStringLiteral("Ключевые столбцы не найдены в файлах (эти файлы не сравнивались):\r\n") +
           files.join(QStringLiteral("\r\n"));
}

QStringList usableCompareLines(const QString& FilePaths) {
    QStringList lines;
    for (const QString& raw : text::splitLines(FilePaths)) {
        const QString line = text::ClearStringTails(raw);
        if (line.isEmpty())
            continue;
        const QFileInfo info(line);
        // Addresses pass without a look at the disk; missing files and folders are dropped
        // silently. The order is kept, as the first remaining line becomes the main file.
        if (beginsWithHttp(line) || (info.exists() && !info.isDir()))
            lines.append(line);
    }
    return lines;
}

CsvCompareOutcome CompareCSVFiles(const QString& FilePaths, const app::CsvLoadParams& load,
                                  const app::CsvSaveParams& save, const QString& KeyColumnsValues,
                                  const QString& programFolder, app::ProgressSink& progress,
                                  app::Notifier& notifier) {
    CsvCompareOutcome outcome;
    const QStringList lines = usableCompareLines(FilePaths);
    // Returns before `progress.start()`, so there is nothing to finish.
    if (lines.size() < 2) {
        notifier.show(kTwoFilesNeededMessage, app::MessageKind::Warning);
        return outcome;
    }
    progress.start();
    progress.setPercent(0);

    // The keys of every further file, resolved against the main header as the header maps of the files
    // before it leave it.
    // Each file is looked over for its encoding once, for the reading of its header.
    QList<ChosenTableEncoding> encodings(lines.size());
    QStringList mainHeader = readHeader(lines.first(), load, encodings[0]);
    QList<QList<ColumnPair>> pairsOfFile;
    MainKeyIndex index;
    qint64 totalBytes = QFileInfo(lines.first()).size();
    for (int f = 1; f < lines.size(); ++f) {
        const QStringList additionalHeader = readHeader(lines.at(f), load, encodings[f]);
        QList<ColumnPair> pairs = resolveKeyColumns(KeyColumnsValues, mainHeader, additionalHeader);
        if (pairs.isEmpty()) {
            outcome.filesWithoutKey.append(lines.at(f));
        } else {
            buildColumnMatching(mainHeader, additionalHeader);
            // The main file is read only once for all the others, so every key column must be
            // known to the index before its first row is added.
            for (const ColumnPair& pair : pairs)
                index.addColumn(pair.mainColumn);
            totalBytes += QFileInfo(lines.at(f)).size();
        }
        // Added even when empty, so that entry `f - 1` stays the one of line `f`.
        pairsOfFile.append(std::move(pairs));
    }
    BytesProgress bytes(progress, totalBytes);
    // Drops the counts and file names gathered so far: a stopped run reports nothing but the stop.
    auto stop = [&] {
        outcome = {};
        outcome.stopped = true;
        progress.finish();
        return outcome;
    };

    // The main file is skipped when no other file has key columns: with 3 lines and 2 of them
    // without a key, 2 < 2 is false. The result is still created then, without rows.
    if (outcome.filesWithoutKey.size() < lines.size() - 1) {
        CsvTableReader reader(lines.first(), load.encoding, load.separator, load.container, kTablePieceSize,
                              &encodings[0]);
        CsvRow row;
        for (bool header = true; reader.next(row); header = false) {
            if (!header)
                index.addRow(row);
            if (!bytes.tick(reader))
                return stop();
        }
        bytes.finishFile(reader);
    }

    // An address has no folder on disk to put the result beside.
    const QString resultBeside =
        beginsWithHttp(lines.first())
            ? contentFolder(QStringLiteral("MergedCSVFiles")) + QStringLiteral("ResultFile.csv")
            : lines.first();
    const QString resultPath = GETUnoccupiedFNForCSVResult(resultBeside, programFolder);
    CsvTableFileWriter writer(resultPath, save.separator, save.container);
    // The empty path is tested first, so `open()` is not tried without a name.
    if (resultPath.isEmpty() || !writer.open()) {
        if (!writer.errorText().isEmpty())
            notifier.show(writer.errorText(), app::MessageKind::Error);
        notifier.show(saveFailedMessage(resultPath), app::MessageKind::Error);
        progress.finish();
        return outcome;
    }

    bool writeOk = true;
    for (int f = 1; f < lines.size() && writeOk; ++f) {
        const QList<ColumnPair>& pairs = pairsOfFile.at(f - 1);
        if (pairs.isEmpty())
            continue;
        CsvTableReader reader(lines.at(f), load.encoding, load.separator, load.container, kTablePieceSize,
                              &encodings[f]);
        CsvRow row;
        // The header row of each file is passed over, so the result holds data rows only. After a
        // failed write no further row is read.
        for (bool header = true; writeOk && reader.next(row); header = false) {
            if (!header && !index.findsPartner(row, pairs)) {
                writeOk = writer.writeRow(row);
                ++outcome.writtenRows;
            }
            if (!bytes.tick(reader))
                return stop(); // the writer drops its unfinished file
        }
        bytes.finishFile(reader);
    }
    // The result takes the first free name of its row: a name something took meanwhile (a link another
    // user put there too) is passed over, never written through.
    if (!writeOk ||
        !writer.commitFree(
            [&](qint64 n) { return resultFileName(resultBeside, QStringLiteral("_Result"), n); }, 1)) {
        notifier.show(writer.errorText(), app::MessageKind::Error);
        notifier.show(saveFailedMessage(resultPath), app::MessageKind::Error);
        outcome.resultPath.clear();
        progress.finish();
        return outcome;
    }
    progress.setPercent(100);
    progress.finish();
    // Taken from the writer, since the commit may have settled on a later free name than
    // `resultPath`.
    outcome.resultPath = writer.path();
    if (!outcome.filesWithoutKey.isEmpty())
        notifier.show(filesWithoutKeyMessage(outcome.filesWithoutKey), app::MessageKind::Warning);
    return outcome;
}

} // namespace gridora::files
