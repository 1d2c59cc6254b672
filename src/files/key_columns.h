#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// Which columns of a main and an additional table hold the key of a row, and which main column takes each
// additional column. Column indexes are 0-based.
namespace gridora::files {

struct ColumnPair {
    int mainColumn = -1;
    int additionalColumn = -1;
    friend bool operator==(const ColumnPair&, const ColumnPair&) = default;
};

// A cell as keys and headers are compared: trimmed of blanks, line breaks and no-break spaces, and
// lower-cased (each UTF-16 unit on its own).
QString normalizedCellText(QStringView cell);

// Resolves a key text (`KeyColumnsValues`: items separated by "|") against the two header rows
// into `KeyColumnsArray`, in the order of the items. An item is "N-M" (main column N, additional column M,
// from 1, not checked against the tables), "N" (main column N and the first additional column of the same
// name), "name{EXACT}" (the first column of each header named so) or "part{ENTRY}" (the first column of
// each header whose name contains it); names are compared normalised. Items that do not resolve are left
// out. An empty header stands for a table without rows.
QList<ColumnPair> resolveKeyColumns(const QString& KeyColumnsValues, const QStringList& mainHeader,
                                    const QStringList& additionalHeader);

// The header map (`ColumnMatchingArray`): for each additional header cell, the first of the main header's
// original cells with the same non-empty normalised name, or else a new main column appended to
// `mainHeader` under the additional cell's unchanged text. Builds nothing when either header is empty.
QList<ColumnPair> buildColumnMatching(QStringList& mainHeader, const QStringList& additionalHeader);

// Two key cells agree when their normalised texts are equal and not empty.
bool keyCellsAgree(QStringView mainCell, QStringView additionalCell);

} // namespace gridora::files
