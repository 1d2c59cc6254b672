#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Small text services the tool windows share: the searches and splits behind their lists. (Addresses
// and local paths in cells are tested by app/cell_links.h.)
namespace gridora::app {

// The indexes of the items that contain the trimmed text, letter case ignored; none for an empty text.
QList<int> SearchToLB(const QStringList& items, const QString& text);

// The indexes of the items that share a word (a run of letters, lower-cased) with `item`.
QList<int> itemsSharingAWord(const QString& item, const QStringList& items);

// Splits a list typed with a separator into lines: a separator other than a single space is trimmed, and
// "{br}" in it stands for a line break; each line is trimmed and loses a final ";" or ","; empty lines are
// dropped. Returns the first line (the trimmed text when the separator is empty, with no lines).
QString GetFirstAndSplitToLB(const QString& text, const QString& separator, QStringList& lines);

// The separated list without its item at `index` (items trimmed, empty ones dropped), joined by ",";
// the text unchanged when the index is out of range.
QString DeleteEntryByIndex(const QString& text, int index, const QString& separator);

} // namespace gridora::app
