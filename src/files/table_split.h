#pragma once

#include "app/grid.h"
#include "app/notifier.h"
#include "app/progress.h"

#include <QSet>
#include <QString>
#include <QStringList>

// Splitting a tab's table into one CSV file per category (a catalogue section, a brand): every file gets
// the header rows and the data rows of one category, a category with more rows than a maximum is cut into
// several numbered files, and the files can be tidied afterwards (columns empty in a file removed).
namespace gridora::files {

// The window's settings, as the project files keep them (F20_SPIN55, F20_SPIN56, F20_SPIN57, F20_CHCK28).
struct TableSplitSettings {
    int categoryColumn = 1;          // grid column holding the category, 1 = first data column
    int headerRows = 1;              // rows at the top copied into every file
    int maxRowsPerFile = 0;          // data rows per file, 0 = no limit
    bool deleteEmptyColumns = false; // tidy every written file
};

// How the files are written: the CSV options' save separator (";" when empty), quote and encoding.
struct TableSplitFormat {
    QString separator = QStringLiteral(";");
    QString container = QStringLiteral("\"");
    bool utf8 = true; // UTF-8 with a byte-order mark, else ANSI
};

struct TableSplitOutcome {
    QStringList files;       // the files written, in the order their categories first occurred
    qint64 writtenLines = 0; // data lines in the written files, header lines not counted
    bool stopped = false;
    bool notSaved = false; // the user chose not to write files an ANSI split would change
};

inline const QString kSplitNoNameMessage = QStringLiteral("Ошибка!");
inline const QString kSplitManyFilesQuestion =
    QStringLiteral("Уже создано 1000 файлов (может быть вы ошиблись со столбцом с наименованиями рубрик)! "
                   "Продолжить процесс?");
inline const QString kSplitUnassigned = QStringLiteral("Unassigned");
// The heading of the one message after a run that could not write some of its files (how many, why, the
// first few paths follow).
inline const QString kSplitFailedFilesHeading = QStringLiteral("Ошибка сохранения файлов");
// The label after a run: "полученные файлы (N), всего записано строк: M (без учета шапок CSV)".
QString tableSplitSummary(const TableSplitOutcome& outcome);

// One grid row as a CSV line: the cells from column 1 to the row's last non-empty cell, each enclosed in
// the quote with its quotes doubled (empty cells too), joined by the separator. A row without text gives
// an empty line.
QString GETSGRowCSVDATA(const app::Grid& SG, int RowNumber, const QString& CellContainer,
                        const QString& CellSeparator);

// The category as a file name: line breaks become blanks and "_" a "-"; every character but letters,
// digits, blanks, "-", "(" and ")" is dropped; runs of blanks become one; the result is trimmed.
QString MakeCatNameStamp(const QString& Str);

// The first free file name for a category in `SaveDirPath` (which ends with "/"): the name cut to 87
// characters, "_", a number from 1 and ".csv", skipping files on disk and the names in `given` (the
// names handed out earlier in the run); the name found is added to `given`. Empty when none is found.
QString GETUnassignedFileNameForCSVSplitting(const QString& SaveDirPath, const QString& CatName,
                                             QSet<QString>& given);

// Tidies a written file in place: with DODeleteEmptyColumns the columns that hold nothing below the first
// `RowsToSkip` rows are removed (their header cells too), trailing empty cells and trailing empty rows are
// cut, non-empty cells are quoted and empty ones written as nothing; the file is written back in ANSI for
// EncodingType 2 and in UTF-8 with a byte-order mark for 3. A file that cannot be read or written stays as
// it was; the result says whether it was rewritten.
bool AfterPROceedResultCSVDoc(const QString& FN, const QString& Container, const QString& Separator,
                              int RowsToSkip, bool DODeleteEmptyColumns, int EncodingType);

// Splits the table into files in `outputFolder` (created when missing). Rows without any text are left
// out; a row whose category is empty, or has no character left for a file name, goes to "Unassigned".
// Each file is written whole through the folder opened once, under the first name of its category that
// nothing bears (a file, a folder, a link, a dangling one too): a stop leaves the files written before it
// whole and no file half-written, and nothing is written through a link another user put in the folder.
// `progress` shows the share of rows read, then of files written; the question after 1000 files and the
// messages go to `notifier`.
// In ANSI, a table with characters Windows-1251 cannot hold asks first whether to write UTF-8, "?" in
// their place, or nothing.
TableSplitOutcome splitTableIntoFiles(const app::Grid& grid, const QString& outputFolder,
                                      const TableSplitSettings& settings, const TableSplitFormat& format,
                                      app::ProgressSink& progress, app::Notifier& notifier);

// Where the files of a tab go: the folder of its file, or the folder CSV of the content folder for a tab
// without one. Ends with "/".
QString tableSplitFolder(const QString& tabPath);

} // namespace gridora::files
