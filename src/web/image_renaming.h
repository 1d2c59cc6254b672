#pragma once

#include "app/cell_links.h"
#include "app/folder_handle.h"
#include "app/notifier.h"
#include "app/workspace.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <utility>
#include <vector>

// Renaming image files that lie in a folder after the names column of a table: every file listed in an
// image cell gets a clean, transliterated name built from the row's name, and the cell receives the new
// names.

namespace gridora::web {

inline constexpr int kImageRenamingNumberMax = 77777777;
inline constexpr int kImageRenamingEndRowMax = 777777777;
inline constexpr int kImageRenamingNameLengthMax = 200;

// The window's settings, with its defaults.
struct ImageRenamingSettings {
    int imageColumn = 3;
    int startRow = 1;
    int endRow = 0; // 0 and 1: down to the last row with an image cell
    int namesColumn = 1;
    QString separator = QStringLiteral(",");
    QString folder; // empty: the default images folder
    int maximalNameLength = 100;
    bool keepFolders = false; // "Учитывать имена папок в ячейках"
};

// The default folder of the images ("Images" under the content folder).
QString defaultImagesFolder();

// What a run did.
struct ImageRenamingCounts {
    int renamed = 0;
    int duplicates = 0;
    int notFound = 0;
    int failed = 0;             // files that could not be renamed, or lie outside the images folder
    QStringList failures;       // one line for each of them: the item as written and why
    int addresses = 0;          // web addresses, kept as written
    int uncertain = 0;          // items that name several files, none with certainty: kept as written
    QStringList uncertainItems; // one line for each of them: the item and the files it may name
};

// A web address ("scheme://…", or "//host/…"): no file reference, whatever its last part looks like.
bool isWebAddress(QStringView item);

// The message shown at the end of a run.
QString imageRenamingMessage(const ImageRenamingCounts& counts);

// The state of one run: the counters, the files moved and the old paths already handled, keyed by the real
// path of the file (links followed), so that two references reach one file only when the file system says
// so: "P1.jpg" and "p1.jpg" are two files where letter case counts.
class ImageRenamer {
public:
    // Gives every file of one image cell a new name after NameStr and returns the new cell text. Only files
    // inside the folder are touched, judged on the real paths of the file and of the folder: an item whose
    // file lies out of it (through "..", a link or an absolute path) is refused and counted as failed, and
    // the rename acts on the real path judged. An item whose file no reading finds is not found, wherever it
    // points. An item without a file extension (a header such as "Картинки") names no file and stays as it
    // is. A cell none of whose items changed is returned exactly as it was.
    // A web address is no file: it stays as written and is counted apart. An item is read as the cell
    // opening reads it (app::findReference), in order: as a full path (a leading "/" or a drive); in
    // the folder after the prefix of a tool in `writers` (the image download window), with the folders
    // written after it, the cell keeping the prefix in front of the new name (their own folders are not
    // used); then with keepFolders as written (never by its bare name: "images/old/1.jpg" is not
    // "images/1.jpg"), without it as the bare file name in the folder (never for a full path whose folder
    // exists). The first reading that finds anything decides; one that finds several files and cannot
    // tell which is meant leaves the item as written and lists it. Only an item no reading finds is
    // removed. Files in the numbered siblings the download's per-folder limit makes beside the folder
    // ("Images_2/") are renamed too.
    QString MakeRenameImages(QStringView ImagesStr, QStringView NameStr, QStringView Sep,
                             QStringView FolderPath, int MaximalFNLength, bool keepFolders,
                             const QList<app::ReferenceFolder>& writers = {});

    const ImageRenamingCounts& counts() const { return counts_; }
    // Every file moved in this run: [old path, new file name].
    const std::vector<std::pair<QString, QString>>& moved() const { return moved_; }

private:
    // Where an item's file is, and what the cell keeps in front of its new name; or the places it may name
    // when there are several and nothing tells which; or nothing.
    struct Place {
        QString path;
        QString cellFront;
        QStringList candidates;
    };
    Place placeOf(const QString& element, const QString& asWritten, const QString& folder, bool keepFolders,
                  const QList<app::ReferenceFolder>& writers);

    ImageRenamingCounts counts_;
    std::vector<std::pair<QString, QString>> moved_;
    QHash<QString, QString> handled_; // real old path -> the text the cell received for it
    app::FolderHandle images_;        // the images folder, opened once: every rename is made in it
    // The folder above it, where the download's per-folder limit numbers the images folder itself
    // ("Images_2/"): renames in those numbered folders are made through it.
    app::FolderHandle above_;
    app::FolderListings listings_; // the images folder's sub-folders, listed once for the run
};

// The folder of a run: "\" read as "/", trimmed, the default folder when shorter than 3 characters,
// ending in "/", created when missing.
QString prepareImagesFolder(QStringView folder);

// Renames the files of the image cells of the slot's table from settings.startRow down to the end row
// and writes the new cell texts as one undoable edit. Refuses a busy tab with kTableBusyMessage. Shows
// the final message through the notifier and returns the counts. `writers` gives, for each row, how the
// tools that write references wrote that row's (app::LocalReferences::toolFoldersFor).
ImageRenamingCounts RenameImagesInTable(app::Workspace& workspace, int slot,
                                        const ImageRenamingSettings& settings, app::Notifier& notifier,
                                        const app::RowReferenceFolders& writers = {});

} // namespace gridora::web
