/*
 * Expands snippets and copy templates into text, and writes one text into a block of cells.
 * Snippet loading splits the settings into lines and turns the break marker into real line breaks;
 * smart copy runs the template once for each selected row and joins the parts. Only the last
 * function changes a table, and it does so through the workspace's edit call.
 */
#include "app/text_pastes.h"

#include "app/workspace.h"
#include "text/string_core.h"

#include <algorithm>

#include <QChar>

namespace gridora::app {

namespace {

const QString kLineBreakMarker = QStringLiteral("{br}");
const QString kCrLf = QStringLiteral("\r\n");

// Accepts CR, LF and CRLF, the pair counting as one break. Inner blank lines are kept as empty
// entries, but a break at the very end adds none: "a\r\n\nb\n" gives "a", "" and "b".
QStringList splitLines(const QString& text) {
    QStringList lines;
    int start = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

// The column a placeholder's argument names; -1 for one that names none.
int placeholderColumn(const QString& argument, int selectedColumn) {
    QString key = text::ClearStringTails(argument);
    // Lower case makes the keyword match however it was typed, as in "[CELL(Selected)]".
    for (QChar& c : key)
        c = c.toLower();
    if (key == QStringLiteral("selected"))
        return selectedColumn;
    bool ok = false;
    const int column = key.toInt(&ok);
    return ok ? column : -1;
}

// Copies the template piece by piece. In "a[CELL(2)]b" the opening is at 1, the argument at 7 and
// the closing at 8, so scanning resumes at 10. Cell text goes straight to the output and is never
// scanned, so a placeholder inside a cell stays literal.
QString fillRow(const Grid& grid, int row, int selectedColumn, const QString& copyTemplate) {
    static const QString opening = QStringLiteral("[CELL(");
    static const QString closing = QStringLiteral(")]");
    QString out;
    int pos = 0;
    while (pos < copyTemplate.size()) {
        const int open = copyTemplate.indexOf(opening, pos);
        if (open < 0)
            break;
        const int argumentStart = open + int(opening.size());
        const int close = copyTemplate.indexOf(closing, argumentStart);
        // Leaving the loop here keeps pos before the unclosed opening, so the final append copies
        // it unchanged.
        if (close < 0)
            break;
        out += QStringView(copyTemplate).mid(pos, open - pos);
        const int column =
            placeholderColumn(copyTemplate.mid(argumentStart, close - argumentStart), selectedColumn);
        // Drops column 0, numbers past the grid and the -1 of an unreadable argument; the
        // placeholder then vanishes from the output.
        if (column >= 1 && column < grid.colCount())
            out += grid.cellAtColRow(column, row);
        pos = close + int(closing.size());
    }
    out += QStringView(copyTemplate).mid(pos);
    return out;
}

} // namespace

QStringList LoadQuickPastes(const QString& settingsText) {
    QStringList snippets;
    for (const QString& line : splitLines(settingsText)) {
        QString snippet = line;
        snippet.replace(kLineBreakMarker, kCrLf);
        // The test sees the snippet after its markers were expanded, but the stored snippet keeps
        // its outer spaces.
        if (!text::ClearStringTails(snippet).isEmpty())
            snippets.append(snippet);
    }
    return snippets;
}

QString quickPasteText(const QString& snippet, const QString& selectedText) {
    QString out = snippet;
    out.replace(QStringLiteral("[SELECTED]"), selectedText);
    return out;
}

QString DOSmartCopy(const Grid& grid, const GridSelection& selection, const QString& copyTemplate,
                    const QString& rowSeparator) {
    if (selection.top < 1 || selection.left < 1)
        return {};
    QString separator = rowSeparator;
    separator.replace(kLineBreakMarker, kCrLf);
    // Rows that give an empty text before the first text add nothing, so the copy never starts with
    // separators; after it every row has its part.
    QString result;
    // A selection may reach below the grid; the last valid row index is rowCount() - 1.
    const int bottom = std::min(selection.bottom, grid.rowCount() - 1);
    for (int row = selection.top; row <= bottom; ++row) {
        const QString part = fillRow(grid, row, selection.left, copyTemplate);
        // With separator ";" the parts "", "a", "", "b" give "a;;b".
        if (result.isEmpty())
            result = part;
        else
            result += separator + part;
    }
    return result;
}

bool setTextInSelection(Workspace& workspace, int slot, const GridSelection& selection, const QString& text) {
    if (!workspace.isAlive(slot) || workspace.isBusy(slot) || selection.isEmpty())
        return false;
    const Grid& grid = workspace.sheet(slot).grid();
    // Clipping comes before the edit so that the declared block is exactly the set of cells
    // written, and a selection lying wholly in row 0 or column 0 starts no edit.
    const int left = std::max(selection.left, 1);
    const int top = std::max(selection.top, 1);
    const int right = std::min(selection.right, grid.colCount() - 1);
    const int bottom = std::min(selection.bottom, grid.rowCount() - 1);
    if (left > right || top > bottom)
        return false;
    workspace.editTable(slot, TableExtent::block(left, top, right, bottom), [&](Grid& g) {
        for (int row = top; row <= bottom; ++row)
            for (int col = left; col <= right; ++col)
                g.setCellAtColRow(col, row, text);
        return true;
    });
    return true;
}

} // namespace gridora::app
