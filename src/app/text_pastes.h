#pragma once

#include "app/grid.h"
#include "app/grid_selection.h"

#include <QString>
#include <QStringList>

// Quick pastes (snippets the user keeps, one a line, inserted into the cell editor), smart copy (a
// template filled from every selected row of a table) and set text (one text into every selected cell).
namespace gridora::app {

class Workspace;

// The default snippets: the selection in bold, and a link around the selection.
inline const QString kDefaultQuickPastes =
    QStringLiteral("<b>[SELECTED]</b>\r\n<a href=\"\" rel=\"nofollow ugc\">[SELECTED]</a>");
inline const QString kDefaultSmartCopyTemplate = QStringLiteral("[CELL(selected)]");
inline const QString kDefaultSmartCopyRowSeparator = QStringLiteral("{br}");

// The snippets of a settings text in line order: "{br}" stands for a line break; blank lines are skipped,
// so the numbers count only the snippets themselves.
QStringList LoadQuickPastes(const QString& settingsText);
// A snippet with every "[SELECTED]" replaced by the editor's selected text.
QString quickPasteText(const QString& snippet, const QString& selectedText);

// Fills `copyTemplate` for every row of the selection: "[CELL(n)]" is the text of column n in that row,
// "[CELL(selected)]" the text of the selection's left column; a column below 1 or an argument that is
// neither gives an empty text, and an opening without ")]" stays as written. Values are not expanded
// again. The rows are joined by `rowSeparator` ("{br}" is a line break): rows giving an empty text before
// the first text add nothing, every later row has its part even when empty. Empty for a selection without
// a data row or column.
QString DOSmartCopy(const Grid& grid, const GridSelection& selection, const QString& copyTemplate,
                    const QString& rowSeparator);

// Writes `text` into every data cell of the selection (clipped to the table) as one undoable edit that
// marks the tab modified. False for a dead or busy tab, or a selection without data cells.
bool setTextInSelection(Workspace& workspace, int slot, const GridSelection& selection, const QString& text);

} // namespace gridora::app
