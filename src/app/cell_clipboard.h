#pragma once

#include "app/clipboard.h"
#include "app/grid.h"
#include "app/grid_selection.h"
#include "app/notifier.h"
#include "app/progress.h"

#include <QList>
#include <QString>
#include <QStringView>

// The commands that move cell texts between a tab's table and the clipboard, and that fill or clear the
// selected cells. Two clipboard texts are used: the grid clipboard text, which carries a rectangle of
// cells between the program's tables (cells joined by "[CSVCS]", rows by "[CSVLB]", nothing escaped),
// and the TAB-separated table text of spreadsheet programs.
//
// Every command that changes a table goes through the workspace's edit frame (undo snapshot, modified
// mark, the extent it wrote) and does nothing while the tab is busy with a long operation (false).
// Selections are in grid numbers; a selection or position that does not reach a data cell does nothing.
namespace gridora::app {

class Workspace;

inline const QString kGridCellMarker = QStringLiteral("[CSVCS]");
inline const QString kGridRowMarker = QStringLiteral("[CSVLB]");
inline const QString kReplaceTableQuestion = QStringLiteral("Подтверждаете замену текущей таблицы?");

// The grid clipboard text of the selected cells.
QString makeGridClipboardText(const Grid& grid, const GridSelection& selection);

// A grid clipboard text cut into the cells it writes: row by row, each row's cells from the paste's
// left column on. A text that ends with a marker writes no cell after it; an empty text writes none.
// The views point into the text, which must outlive them.
QList<QList<QStringView>> splitGridClipboardText(QStringView text);

// Copy cells: the grid clipboard text of the selection goes to the clipboard. False when the selection
// reaches no data column.
bool copySGCells(const Grid& grid, const GridSelection& selection, Clipboard& clipboard);
// Cut cells: copies them, then empties them (undoable).
bool cutSGCells(Workspace& workspace, int slot, const GridSelection& selection, Clipboard& clipboard);
// Paste cells: the grid clipboard text is written from the selection's top-left cell on, whatever the
// selection's size; the table grows once to fit. The tab is marked modified even when nothing was written.
bool pasteSGCells(Workspace& workspace, int slot, const GridSelection& selection, Clipboard& clipboard);
// Clear cells: empties the selected cells.
bool clearSGCells(Workspace& workspace, int slot, const GridSelection& selection);
// Copy the text of the selected cells: rows joined by CR LF, the cells of a row by one space.
bool copySGCellsText(const Grid& grid, const GridSelection& selection, Clipboard& clipboard);
// Copy the text of a column: its non-empty trimmed cells from row 2 down, joined by CR LF; the header
// is never taken. An empty text goes to the clipboard for column 0 or an empty column.
void copySGColumnText(const Grid& grid, int col, Clipboard& clipboard);
// Paste lines down a column: every non-empty trimmed line of the clipboard text goes into column `col`
// from row `row` down, one row per line; the table grows once when the lines reach past its end.
bool pasteLinesToSGColumn(Workspace& workspace, int slot, int col, int row, Clipboard& clipboard);
// One value into all selected cells: the whole clipboard text, line breaks included.
bool pasteValueToSGCells(Workspace& workspace, int slot, const GridSelection& selection,
                         Clipboard& clipboard);

// The TAB-separated table text of spreadsheet programs: rows 1 to the last used row, each line ended by
// CR LF; cells trimmed, a row written up to its last non-blank cell, ID-like cells (digits, spaces, "-",
// "_") bare and every other cell in double quotes with its quotes doubled. Stopped by `progress`, it
// holds the rows done so far and returns false.
bool makeSpreadsheetTableText(const Grid& grid, QString& text, ProgressSink& progress);
// Puts the spreadsheet table text of `grid` on the clipboard (the rows done so far when stopped).
bool CopyTableToClipboard(const Grid& grid, Clipboard& clipboard, ProgressSink& progress);
// Replaces the tab's table by the spreadsheet table text on the clipboard, after asking when the table
// holds data. Lines may end with CR LF, lone LF or lone CR, as clipboards on different systems give them;
// the replacement is undoable. False when the user said no, the tab is busy or the parse was stopped
// (the table is then left as it was).
bool PasteClipboardExcelTableToStringGrid(Workspace& workspace, int slot, Clipboard& clipboard,
                                          Notifier& notifier, ProgressSink& progress);

} // namespace gridora::app
