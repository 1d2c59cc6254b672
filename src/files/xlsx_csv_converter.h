#pragma once

#include "app/ansi_losses.h"
#include "app/notifier.h"
#include "app/progress.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace gridora::files {

// The settings of the workbook converter: the workbooks to convert and the CSV they become.
struct XlsxCsvSettings {
    QStringList workbooks;
    QString separator = QStringLiteral(";");
    QString quote = QStringLiteral("\"");
    bool utf8 = true; // UTF-8 with a byte-order mark; otherwise the ANSI code page
};

// How one workbook ended.
enum class XlsxCsvOutcome { Written, Skipped, Failed, Stopped };

// Converts the first sheet of one workbook into a CSV file beside it under a free name
// (`GETUnocuppiedCSVFNFromXLSXFN`). The sheet is streamed row by row straight into the file, so memory
// follows the workbook's shared strings, not its rows. Rows up to the last one with a value are written,
// each with its cells up to the last filled one, every cell trimmed, enclosed in the quote with the quote
// doubled inside, joined by the separator, lines ended by CR LF. A workbook that cannot be read, a file that
// cannot be written and a stop write no file at all (the messages, each naming the file, go to
// `notifier`; running out of memory is one of them); `csvPath` gets the written file's path on success.
// In ANSI, characters Windows-1251 cannot hold are written as "?" and counted into `replaced` (when given),
// with the sheet row and column of the first.
XlsxCsvOutcome convertWorkbookToCsv(const QString& workbook, const XlsxCsvSettings& settings,
                                    app::Notifier& notifier, app::ProgressSink& rows, QString& csvPath,
                                    app::AnsiLoss* replaced = nullptr);

// The run of the converter: every listed ".xlsx"/".xls" workbook in order (other items are skipped
// silently) until the row sink is stopped. A workbook that fails does not stop the run: the failures are
// said once at the end, in one message (conversionSummary). `workbooksDone` gets the percentage of items
// done after each. Returns the CSV files written. A run in ANSI asks nothing about characters Windows-1251
// cannot hold: it writes "?" for them and says, once at the end, which files hold such "?" (how many and
// where the first was).
struct XlsxCsvRun {
    QStringList written;
    bool stopped = false;
    int failed = 0;       // workbooks that could not be converted
    QStringList replaced; // a line for each file written with "?" for characters ANSI cannot hold
};
XlsxCsvRun convertWorkbooksToCsv(const XlsxCsvSettings& settings, app::Notifier& notifier,
                                 app::ProgressSink& rows,
                                 const std::function<void(int percent)>& workbooksDone = {});

// The summary of a run in which `failed` of the `tried` workbooks failed: the count and the first few
// messages (each names its file).
QString conversionSummary(int failed, int tried, const QStringList& messages);

// The message of an empty workbook list, and of a result list that is empty when it is to be copied.
QString emptyWorkbookListMessage();
QString emptyConversionResultMessage();

} // namespace gridora::files
