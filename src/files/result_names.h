#pragma once

#include <QString>

namespace gridora::files {

// app::contentFolder() with "/" between its parts and a trailing "/". `sub` names a folder inside it.
QString contentFolder(const QString& sub = QString());

// The first free result name beside the main file: its folder (the folder Content of the program's
// folder when the path has none), its base name ("CSVFile" when empty), the suffix, a number from 1 and
// ".csv", passing over every name something bears (a link too, a dangling one). The folder is created when
// missing. Empty when no name could be found.
QString unoccupiedResultName(const QString& FN, const QString& suffix, const QString& programFolder);
// The file name `n` of that row: the main file's base name ("CSVFile" when empty), the suffix, n, ".csv".
QString resultFileName(const QString& FN, const QString& suffix, qint64 n);
inline QString GETUnoccupiedFNForCSVResult(const QString& FN, const QString& programFolder) {
    return unoccupiedResultName(FN, QStringLiteral("_Result"), programFolder);
}
inline QString GETUnoccupiedFNForCSVMerging(const QString& FN, const QString& programFolder) {
    return unoccupiedResultName(FN, QStringLiteral("_Merged"), programFolder);
}

// A free CSV name beside a workbook: its name without the extension (only when the path has a folder)
// and ".csv", or "_1.csv", "_2.csv", ... when anything bears that name (a link too, a dangling one).
QString GETUnocuppiedCSVFNFromXLSXFN(const QString& FN);
// The CSV name `n` of that row for the workbook (path or name) `FN`: "<name>.csv" for 0, else
// "<name>_<n>.csv".
QString csvNameFromWorkbookName(const QString& FN, qint64 n);

} // namespace gridora::files
