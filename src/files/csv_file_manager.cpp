/*
 * Lists a folder's CSV files in a chosen order, keeps a sorted list of marked paths, and works out
 * the names and paths for a save. Listing leaves the entries unmarked; applyMarks then fills in
 * the marks by looking up each entry's path. Marking, unmarking and lookup turn a path into its
 * key through one function, so they agree on what counts as the same file. The save helpers return
 * names, paths or messages and write nothing themselves.
 */
#include "files/csv_file_manager.h"

#include "app/folder_handle.h"
#include "app/tool_texts.h"
#include "text/string_core.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace gridora::files {

// The range is checked before the cast, so the result is a named order: 6 gives SmallestFirst,
// while 0 and 7 both give NameAscending.
CsvListOrder csvListOrderFromInt(int value) {
    return value >= 1 && value <= 6 ? CsvListOrder(value) : CsvListOrder::NameAscending;
}

// Coming from another column, a click starts with A to Z for names but with newest or largest for
// the other two. From LargestFirst, section 2 gives NewestFirst, and a second click gives
// OldestFirst.
CsvListOrder orderAfterHeaderClick(CsvListOrder current, int section) {
    switch (section) {
    case 1:
        return current == CsvListOrder::NameAscending ? CsvListOrder::NameDescending
                                                      : CsvListOrder::NameAscending;
    case 2:
        return current == CsvListOrder::NewestFirst ? CsvListOrder::OldestFirst : CsvListOrder::NewestFirst;
    case 3:
        return current == CsvListOrder::LargestFirst ? CsvListOrder::SmallestFirst
                                                     : CsvListOrder::LargestFirst;
    default:
        return current;
    }
}

QList<CsvFileEntry> loadCSVSFromDirectory(const QString& DirPath, CsvListOrder order) {
    QList<CsvFileEntry> entries;
    // QDir takes an empty path for the current directory, so without this return the program's
    // working folder would be listed.
    if (DirPath.isEmpty())
        return entries;
    const QDir dir(DirPath);
    // Hidden and system files are asked for explicitly, as QDir otherwise leaves them out. Sorting
    // is left to the switch below.
    const QFileInfoList found = dir.entryInfoList({QStringLiteral("*.csv")},
                                                  QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QFileInfo& info : found) {
        if (!info.fileName().endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
            continue;
        // The path is built on DirPath as given, so a relative folder gives relative paths, and
        // marks are compared by that text.
        entries.append({info.fileName(), dir.filePath(info.fileName()), info.lastModified(), info.size()});
    }
    // Ordinal comparison of UTF-16 units: upper-case Latin letters before lower-case ones.
    auto byName = [](const CsvFileEntry& a, const CsvFileEntry& b) {
        return QStringView(a.name).compare(QStringView(b.name), Qt::CaseSensitive) < 0;
    };
    switch (order) {
    case CsvListOrder::NameAscending:
        std::stable_sort(entries.begin(), entries.end(), byName);
        break;
    case CsvListOrder::NameDescending:
        // Swapping the arguments keeps a strict ordering; negating byName would call equal names
        // less than each other, which std::stable_sort does not allow.
        std::stable_sort(entries.begin(), entries.end(),
                         [&](const auto& a, const auto& b) { return byName(b, a); });
        break;
    case CsvListOrder::NewestFirst:
        std::stable_sort(entries.begin(), entries.end(),
                         [](const auto& a, const auto& b) { return a.modified > b.modified; });
        break;
    case CsvListOrder::OldestFirst:
        // The stable sort keeps ties as it finds them, so reversing first turns them round. If the
        // folder gives A, B with equal dates, NewestFirst shows A, B and this order B, A, which
        // makes the two lists exact mirrors.
        std::reverse(entries.begin(), entries.end());
        std::stable_sort(entries.begin(), entries.end(),
                         [](const auto& a, const auto& b) { return a.modified < b.modified; });
        break;
    case CsvListOrder::LargestFirst:
        std::stable_sort(entries.begin(), entries.end(),
                         [](const auto& a, const auto& b) { return a.bytes > b.bytes; });
        break;
    case CsvListOrder::SmallestFirst:
        // Reversed for the same reason as in OldestFirst: files of equal size come out opposite to
        // LargestFirst.
        std::reverse(entries.begin(), entries.end());
        std::stable_sort(entries.begin(), entries.end(),
                         [](const auto& a, const auto& b) { return a.bytes < b.bytes; });
        break;
    }
    return entries;
}

QString PrepareItemToCheckedCSVFilesList(const QString& path) {
    QString key = text::lowerCaseUnits(text::ClearStringTails(path));
    key.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    // One pass is not enough for longer runs: "////" becomes "//" and only then "/".
    while (key.contains(QStringLiteral("//")))
        key.replace(QStringLiteral("//"), QStringLiteral("/"));
    return key;
}

// Inserting at the lower bound keeps keys_ sorted, which the binary search in isMarked relies on.
void CheckedCsvFiles::insertKey(const QString& key) {
    auto less = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; };
    const auto at = std::lower_bound(keys_.begin(), keys_.end(), key, less);
    if (at != keys_.end() && at->compare(key, Qt::CaseInsensitive) == 0)
        return; // duplicates are ignored
    keys_.insert(at, key);
}

void CheckedCsvFiles::ADDItemToCheckedCSVFilesList(const QString& path) {
    const QString key = PrepareItemToCheckedCSVFilesList(path);
    if (!key.isEmpty())
        insertKey(key);
}

void CheckedCsvFiles::RemoveItemFromCheckedCSVFilesList(const QString& path) {
    const QString key = PrepareItemToCheckedCSVFilesList(path);
    const qsizetype at = keys_.indexOf(key);
    if (at >= 0)
        keys_.removeAt(at);
}

bool CheckedCsvFiles::isMarked(const QString& path) const {
    const QString key = PrepareItemToCheckedCSVFilesList(path);
    // This must order keys exactly as insertKey does, or the binary search could miss a stored
    // key.
    auto less = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; };
    const auto at = std::lower_bound(keys_.begin(), keys_.end(), key, less);
    return at != keys_.end() && at->compare(key, Qt::CaseInsensitive) == 0;
}

void CheckedCsvFiles::LoadCSVFilesListFromStr(const QString& str) {
    keys_.clear();
    for (const QString& line : text::splitLines(str)) {
        const QString item = text::ClearStringTails(line);
        // Going through insertKey sorts the lines and drops duplicates, whatever order the text
        // had them in.
        if (!item.isEmpty())
            insertKey(item);
    }
}

void CheckedCsvFiles::applyMarks(QList<CsvFileEntry>& entries) const {
    for (CsvFileEntry& e : entries)
        e.marked = isMarked(e.path);
}

void CheckedCsvFiles::toggleMarks(const QStringList& selectedPaths) {
    if (selectedPaths.isEmpty())
        return;
    // Decided once before the loop, since the loop changes the list being asked. With the first
    // path marked and the second not, both end up unmarked.
    const bool mark = !isMarked(selectedPaths.first());
    for (const QString& path : selectedPaths) {
        if (mark)
            ADDItemToCheckedCSVFilesList(path);
        else
            RemoveItemFromCheckedCSVFilesList(path);
    }
}

QString saveNameForTab(const QString& tabPath) {
    if (tabPath.isEmpty())
        return QStringLiteral("Unnamed.csv");
    const QString path = QDir::fromNativeSeparators(tabPath);
    // Without a slash lastIndexOf gives -1, so mid(0) returns the whole text; for "data/a.csv" it
    // gives 4, and mid(5) returns "a.csv".
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QString typedSaveFileKey(const QString& typedName) {
    QString name = text::lowerCaseUnits(text::ClearStringTails(typedName));
    // The extension may stand anywhere in the name: "Report" becomes "report.csv", but "a.csv.bak"
    // stays as it is.
    if (!name.contains(QStringLiteral(".csv")))
        name += QStringLiteral(".csv");
    return name;
}

bool saveNameTaken(const QString& typedName, const QStringList& listedNames) {
    const QString key = typedSaveFileKey(typedName);
    for (const QString& name : listedNames)
        if (text::lowerCaseUnits(name) == key)
            return true;
    return false;
}

QString typedSavePath(const QString& folder, const QString& typedName) {
    QString name = text::ClearStringTails(typedName);
    if (name.isEmpty())
        return {};
    // Only the test uses a lower-cased copy, so "Report.CSV" keeps its case and gains no second
    // extension. The rule has to match typedSaveFileKey, or saveNameTaken would check a different
    // name from the one written.
    if (!text::lowerCaseUnits(name).contains(QStringLiteral(".csv")))
        name += QStringLiteral(".csv");
    return QDir(folder).filePath(name);
}

QList<int> searchFileNames(const QStringList& names, const QString& searchText) {
    return app::SearchToLB(names, searchText);
}

QString confirmOverwriteMessage(const QString& path) {
    return QStringLiteral("Файл ") + path + QStringLiteral(" уже существует. Подтверждаете перезапись?");
}

QString typedSaveRefusal(const QString& path) {
    const QFileInfo info(path);
    // QFileInfo::isFile follows links and is true for a link to a file, so isSymLink is needed to
    // refuse that case.
    if (!app::pathTaken(path) || (info.isFile() && !info.isSymLink()))
        return {};
    return app::linkRaceMessage(path);
}

QString savedMessage(const QString& path) {
    return QStringLiteral("Файл ") + path + QStringLiteral(" успешно сохранен");
}

} // namespace gridora::files

namespace gridora::files {

void ensureOnePlace(CsvFileManagerPaneSettings& pane, const QString& defaultPlace) {
    // A pane that has places keeps its selection too, even when that is -1.
    if (!pane.places.isEmpty())
        return;
    pane.places = QStringList{defaultPlace};
    pane.selectedPlace = 0;
}

} // namespace gridora::files
