#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Small text services the tool windows share: addresses and local paths in cells, folder prefixes, and
// the searches and splits behind their lists.
namespace gridora::app {

// True when the trimmed text starts with "http://" or "https://" in any letter case.
bool IsURL(const QString& text);
// An http(s) address whose first ".jpg", ".jpeg", ".png" or ".webp" is not followed by a letter.
bool IsIMGURL(const QString& text);
// True for an absolute path with a drive letter ("c:\..."), at least five characters once trimmed; on
// platforms without drive letters an absolute path of the platform of that length counts too.
bool IsAbsoluteLocalFile(const QString& path);
// The folder trimmed, with the platform's separators and one trailing separator; empty stays empty.
QString MakeLocalFolderPrefix(const QString& folder);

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
