#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The core of the two-pane CSV file manager: the listing of a folder's CSV files in six orders, the
// program-wide list of marked files, and the names a save proposes and takes.
namespace gridora::files {

// The orders of a file list.
enum class CsvListOrder {
    NameAscending = 1,
    NameDescending = 2,
    NewestFirst = 3,
    OldestFirst = 4,
    LargestFirst = 5,
    SmallestFirst = 6,
};
CsvListOrder csvListOrderFromInt(int value); // 1 for anything out of range

// The order a click on a column header switches to: 0 "№", 1 "Имя файла", 2 "Дата изменения",
// 3 "Размер". The "№" header keeps the order.
CsvListOrder orderAfterHeaderClick(CsvListOrder current, int section);

struct CsvFileEntry {
    QString name;
    QString path; // folder + name
    QDateTime modified;
    qint64 bytes = 0;
    bool marked = false;
    qint64 kilobytes() const { return (bytes + 999) / 1000; } // rounded up
};

// The CSV files of a folder (by their extension, in any letter case), in the order asked for. Ties of
// dates and sizes keep the order the folder gave them in for the descending orders and reverse it for
// the ascending ones. A folder that cannot be read gives an empty list.
QList<CsvFileEntry> loadCSVSFromDirectory(const QString& DirPath, CsvListOrder order);

// The key a marked file is kept under: its path trimmed, lower-cased, doubled separators made single.
QString PrepareItemToCheckedCSVFilesList(const QString& path);

// The marked files of the whole program: a sorted list of mark keys without duplicates, letter case
// ignored. The project files keep its lines.
class CheckedCsvFiles {
public:
    void ADDItemToCheckedCSVFilesList(const QString& path);
    void RemoveItemFromCheckedCSVFilesList(const QString& path);
    bool isMarked(const QString& path) const;
    void clear() { keys_.clear(); }
    // Replaces the list with the non-empty lines of `str`, trimmed, as they are stored.
    void LoadCSVFilesListFromStr(const QString& str);
    QStringList lines() const { return keys_; }
    int size() const { return int(keys_.size()); }
    // Sets each entry's mark from the list.
    void applyMarks(QList<CsvFileEntry>& entries) const;
    // "Маркировка" on the selected paths: the first decides whether all are marked or all unmarked.
    void toggleMarks(const QStringList& selectedPaths);

private:
    void insertKey(const QString& key);
    QStringList keys_;
};

// The name both save fields offer for a tab: the file name of its path, or "Unnamed.csv".
QString saveNameForTab(const QString& tabPath);

// The name a typed save name stands for: trimmed and lower-cased, with ".csv" added when the name does
// not contain it.
QString typedSaveFileKey(const QString& typedName);
// True when a listed file has that name (letter case ignored): a save would replace it.
bool saveNameTaken(const QString& typedName, const QStringList& listedNames);

// The path "Сохранить" writes to: the typed name trimmed, in the listed folder, with ".csv" added when the
// typed name does not contain it. Empty for an empty name.
QString typedSavePath(const QString& folder, const QString& typedName);

// The indexes of the names that contain the trimmed search text, letter case ignored; none for an empty
// text.
QList<int> searchFileNames(const QStringList& names, const QString& searchText);

inline const QString kSelectFolderFirstMessage = QStringLiteral("Сначала выделите нужную папку.");
inline const QString kConfirmRemovePlaceMessage = QStringLiteral("Пожалуйста, подтвердите удаление");
inline const QString kConfirmResetMarksMessage =
    QStringLiteral("Пожалуйста, подтвердите сброс маркировки со всех файлов");
QString confirmOverwriteMessage(const QString& path);
// Why "Сохранить" does not write to `path`: a link (one whose target is gone too) or a folder bears its
// name; the program does not write through a link another user may have put in a listed folder. Empty
// when the name is free or bears a file, which the save replaces once confirmed.
QString typedSaveRefusal(const QString& path);
QString savedMessage(const QString& path);

} // namespace gridora::files

namespace gridora::files {

// What the file manager keeps between runs, per pane: its places, the selected place (-1 for none) and
// the order of its file list.
struct CsvFileManagerPaneSettings {
    QStringList places;
    int selectedPlace = -1;
    CsvListOrder order = CsvListOrder::NameAscending;
};

struct CsvFileManagerSettings {
    CsvFileManagerPaneSettings left;
    CsvFileManagerPaneSettings right;
};

// A place list read back empty gets the one place `defaultPlace`, selected.
void ensureOnePlace(CsvFileManagerPaneSettings& pane, const QString& defaultPlace);

} // namespace gridora::files
