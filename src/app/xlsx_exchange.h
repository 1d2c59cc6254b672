#pragma once

#include "app/grid.h"
#include "app/notifier.h"
#include "app/progress.h"

#include <QString>

// The exchange of tables with XLSX workbooks: importing the first worksheet into a tab and writing a tab
// as a new workbook for the desktop's spreadsheet program.
namespace gridora::app {

class Workspace;

inline const QString kXlsxOpenErrorPrefix = QStringLiteral("Ошибка открытия XLSX файла (");
inline const QString kXlsxSheetName = QStringLiteral("Unnamed");
inline const QString kXlsxOutOfMemoryText =
    QStringLiteral("недостаточно памяти, чтобы прочитать книгу: она слишком велика или повреждена");

enum class XlsxImportResult { Imported, Stopped, Failed, Busy };

// The most characters an import hands to a tab: 800 million, a shared string counted at each cell that
// uses it. A tab keeps its texts as UTF-8, so this is 0.8 to 1.6 GB of cells (Latin or Cyrillic). A
// 1,000,000-row product table (about 760 MB of UTF-8, some 570 million characters) fits with room to
// spare; a small book whose one long shared string fills thousands of cells does not.
inline constexpr qint64 kWorkbookImportCharactersMax = 800'000'000;
// The most cells an import hands to a tab (a row's empty cells before its last value included): 200
// million, at least 4 bytes each in a tab.
inline constexpr qint64 kWorkbookImportCellsMax = 200'000'000;

struct WorkbookImportLimits {
    qint64 characters = kWorkbookImportCharactersMax;
    qint64 cells = kWorkbookImportCellsMax;
};

// Why a workbook too large for a tab is refused (Russian), naming the file and the bounds.
QString workbookTooLargeText(const QString& fileName, const WorkbookImportLimits& limits);

// What an import says when Stop came after the last row of the sheet was read: too late to leave any out,
// so all `rows` were imported.
QString lateStopMessage(int rows);

// Imports the first worksheet of `xlsxFile` into the tab of `slot`: the sheet's cells from A1 to its last
// used cell land in grid cells [1, 1] onwards (sheet row 1 in grid row 1), the grid gets one column per
// used sheet column beside the numbering and the used rows plus two empty rows. The tab is marked
// modified and keeps no file, so saving asks for a name; the undo state is left as it was. A stop after
// rows were read keeps them as a stopped CSV load does: the tab is marked as a part of the file, bound to
// none, and stoppedLoadMessage() says how many rows were read; a stop before the first row says so and
// leaves the tab alone. A stop after the sheet's last row was read (while the rows are put into the tab)
// is too late: the whole sheet is imported and lateStopMessage() says so; so a later stop never keeps
// fewer rows than an earlier one. Rows that take a tab far more memory than they hold (values far to the
// right) wait until the sheet is read and counted; once 32 MB of them are in the tab, a stop is heard,
// while the sheet is read or they are put in alike: the part ends before the next of them. A workbook that
// cannot be read says "Ошибка открытия XLSX файла (...)!": when rows had been read they stay, and the tab is
// marked as a part of the file, bound to none. Running out of memory while reading (std::bad_alloc) is said
// the same way and leaves the tab alone, and so is a workbook whose cells hold more than `limits` allow
// (workbookTooLargeText): it is refused as soon as the cells read pass them, before the table is built from
// them (an old binary workbook before any row), nothing of it kept, so a part kept on a stop is within them
// too. Progress and Stop run from the start of the reading (an XLSX package's shared strings, then its
// sheet).
XlsxImportResult Xls_To_StringGrid(Workspace& workspace, int slot, const QString& xlsxFile,
                                   ProgressSink& progress, Notifier& notifier,
                                   const WorkbookImportLimits& limits = {});

// What writing a table to a workbook came to.
struct XlsxExportResult {
    bool written = false;
    bool stopped = false;
    QString error;          // why it was not written
    int shortenedCells = 0; // cells longer than a worksheet cell holds (32,767 characters), cut there
};

// Writes the used part of `grid` (rows 1..last, columns 1..last, as texts; the header is sheet row 1)
// to `path` as a workbook with one worksheet named "Unnamed". The workbook is written in a temporary
// folder beside `path`, checked (every write of libxlsxwriter's temporary files, its close, and the zip's
// central directory and sheet read back to the last row) and then saved over `path` through the safe
// save, so a failed or stopped write leaves any earlier file whole and `error` says why in Russian.
XlsxExportResult writeTableToXlsx(const Grid& grid, const QString& path, ProgressSink& progress);

// The most characters a worksheet cell holds.
constexpr int kXlsxCellTextMax = 32767;

// A workbook is written in a folder of this name's beginning beside its target (writeTableToXlsx), and
// the folder is removed when the write ends.
inline const QString kXlsxWorkFolderPrefix = QStringLiteral(".gridora-xlsx-");

} // namespace gridora::app
