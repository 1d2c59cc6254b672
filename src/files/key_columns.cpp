/*
 * Turns a key text and two header rows into pairs of column indexes, and maps additional columns
 * onto main ones. Header names and key cells are compared through normalizedCellText, so case and
 * surrounding blanks do not matter. No state is kept between calls, but buildColumnMatching
 * extends the main header it is given, so a key resolved later against that list also finds the
 * appended columns.
 */
#include "files/key_columns.h"

#include "text/string_core.h"

#include <QHash>

namespace gridora::files {

namespace {

const QString kEntryMarker = QStringLiteral("{ENTRY}");
const QString kExactMarker = QStringLiteral("{EXACT}");

// A whole number of 1 or more, or 0.
int columnNumber(QStringView text) {
    bool ok = false;
    const int n = text::ClearStringTails(text).toInt(&ok);
    // Text that is no number, overflows int or is below 1 gives 0, which no 1-based column can be;
    // callers skip the item on it.
    return ok && n >= 1 ? n : 0;
}

// Expects `name` already normalised, since only the header cells are normalised here. Gives -1
// when none fits.
int firstColumn(const QStringList& header, const QString& name, bool contains) {
    for (int i = 0; i < header.size(); ++i) {
        const QString cell = normalizedCellText(header.at(i));
        if (contains ? cell.contains(name) : cell == name)
            return i;
    }
    return -1;
}

} // namespace

QString normalizedCellText(QStringView cell) {
    return text::lowerCaseUnits(text::ClearStringTails(cell));
}

QList<ColumnPair> resolveKeyColumns(const QString& KeyColumnsValues, const QStringList& mainHeader,
                                    const QStringList& additionalHeader) {
    QList<ColumnPair> KeyColumnsArray;
    const bool bothHaveRows = !mainHeader.isEmpty() && !additionalHeader.isEmpty();
    const QStringList items = KeyColumnsValues.split(u'|');
    for (const QString& raw : items) {
        const QString item = text::ClearStringTails(raw);
        if (item.isEmpty())
            continue;
        ColumnPair pair;
        // Markers are looked for before the dash, so a marked name may itself contain "-". They
        // match in upper case only, and {ENTRY} wins when both occur.
        const bool entry = item.contains(kEntryMarker);
        if (entry || item.contains(kExactMarker)) {
            QString rest = item;
            rest.remove(entry ? kEntryMarker : kExactMarker);
            rest = normalizedCellText(rest);
            // An empty part would be contained in every header cell and so pick column 0.
            if (rest.isEmpty() || !bothHaveRows)
                continue;
            pair.mainColumn = firstColumn(mainHeader, rest, entry);
            pair.additionalColumn = firstColumn(additionalHeader, rest, entry);
        } else if (const qsizetype dash = item.indexOf(u'-'); dash >= 0) {
            // Split at the first dash: "3-5" gives {2, 4}, while "1-2-3" leaves "2-3", which is no
            // number, and is skipped.
            const int n = columnNumber(QStringView(item).left(dash));
            const int m = columnNumber(QStringView(item).mid(dash + 1));
            if (n < 1 || m < 1)
                continue;
            pair = {n - 1, m - 1};
        } else {
            const int n = columnNumber(item);
            if (n < 1 || mainHeader.size() <= n - 1 || additionalHeader.isEmpty())
                continue;
            const QString name = normalizedCellText(mainHeader.at(n - 1));
            if (name.isEmpty())
                continue;
            // With main header "id|SKU" and additional "sku|price", item "2" gives {1, 0}. A name
            // the additional header lacks gives -1 and is dropped below.
            pair = {n - 1, firstColumn(additionalHeader, name, false)};
        }
        if (pair.mainColumn < 0 || pair.additionalColumn < 0)
            continue;
        KeyColumnsArray.append(pair);
    }
    return KeyColumnsArray;
}

QList<ColumnPair> buildColumnMatching(QStringList& mainHeader, const QStringList& additionalHeader) {
    QList<ColumnPair> ColumnMatchingArray;
    if (mainHeader.isEmpty() || additionalHeader.isEmpty())
        return ColumnMatchingArray;
    const int MainCSVOrigLength = int(mainHeader.size());
    // The first of the original main columns for each normalised name (first match wins).
    QHash<QString, int> mainColumns;
    // Runs backwards because insert overwrites: the lowest index of a repeated name is stored last
    // and stays.
    for (int i = MainCSVOrigLength - 1; i >= 0; --i) {
        const QString name = normalizedCellText(mainHeader.at(i));
        if (!name.isEmpty())
            mainColumns.insert(name, i);
    }
    for (int j = 0; j < additionalHeader.size(); ++j) {
        const QString name = normalizedCellText(additionalHeader.at(j));
        const auto found = name.isEmpty() ? mainColumns.constEnd() : mainColumns.constFind(name);
        if (found != mainColumns.constEnd()) {
            ColumnMatchingArray.append({found.value(), j});
        } else {
            // The hash is not extended here, so two additional columns sharing a new name get a
            // main column each, as does every blank one. Main "id|name" with additional
            // "Name|Color" gives {1, 0} and {2, 1}.
            mainHeader.append(additionalHeader.at(j));
            ColumnMatchingArray.append({int(mainHeader.size()) - 1, j});
        }
    }
    return ColumnMatchingArray;
}

bool keyCellsAgree(QStringView mainCell, QStringView additionalCell) {
    const QString main = normalizedCellText(mainCell);
    // Without the empty test, two rows with blank keys would count as partners.
    return !main.isEmpty() && main == normalizedCellText(additionalCell);
}

} // namespace gridora::files
