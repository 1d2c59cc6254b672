#pragma once

#include "app/csv_options.h"
#include "app/notifier.h"
#include "app/progress.h"

#include <QString>
#include <QStringList>

namespace gridora::files {

// The settings of the comparison window: the file list (the first file is the main one) and the key.
struct CsvCompareSettings {
    QStringList files;
    QString KeyColumnsValues = QStringLiteral("1-1");
};

inline const QString kTwoFilesNeededMessage =
    QStringLiteral("Должно быть добавлено минимум два файла для сравнения!");
QString saveFailedMessage(const QString& path); // "Ошибка сохранения файла (<path>)"
QString filesWithoutKeyMessage(const QStringList& files);

struct CsvCompareOutcome {
    QString resultPath;          // empty when no result file was written
    qint64 writtenRows = 0;      // rows of the further files that the main file lacks
    bool stopped = false;        // the user stopped the run; nothing was written
    QStringList filesWithoutKey; // further files the key resolved to no column pair for
};

// The lines of a file list that a run takes: trimmed, not empty, and naming an existing file or
// beginning with "http" in any letter case.
QStringList usableCompareLines(const QString& FilePaths);

// Finds the rows of the further files whose key is found in no row of the main file (the first line)
// and writes them, unchanged and without a header, into the first free "<main>_Result<N>.csv" beside the
// main file with the save separator and quote, in UTF-8 without a byte-order mark. A further file whose
// key resolves to no column pair is left out, and named in a warning once the result is written. The
// files are read as streams: what is held is the set of the main file's key cells of the columns the
// keys use. Messages go to the notifier; `programFolder` holds the folder Content for a main file given
// without a folder.
CsvCompareOutcome CompareCSVFiles(const QString& FilePaths, const app::CsvLoadParams& load,
                                  const app::CsvSaveParams& save, const QString& KeyColumnsValues,
                                  const QString& programFolder, app::ProgressSink& progress,
                                  app::Notifier& notifier);

} // namespace gridora::files
