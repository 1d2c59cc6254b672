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

// Imports the first worksheet of `xlsxFile` into the tab of `slot`: the sheet's cells from A1 to its last
// used cell land in grid cells [1, 1] onwards (sheet row 1 in grid row 1), the grid gets one column per
// used sheet column beside the numbering and the used rows plus two empty rows. The tab is marked
// modified and keeps no file, so saving asks for a name; the undo state is left as it was. Stopping keeps
// the rows read so far (marked modified). A workbook that cannot be read says "Ошибка открытия XLSX файла
// (...)!": when rows had been read they stay, and the tab is marked as a part of the file, bound to none.
// Running out of memory while reading (std::bad_alloc) is said the same way and leaves the tab alone.
XlsxImportResult Xls_To_StringGrid(Workspace& workspace, int slot, const QString& xlsxFile,
                                   ProgressSink& progress, Notifier& notifier);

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

} // namespace gridora::app
