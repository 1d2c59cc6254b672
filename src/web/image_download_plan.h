#pragma once

#include "app/cell_links.h"
#include "app/folder_handle.h"
#include "app/grid.h"
#include "web/ftp_upload.h"
#include "web/image_cache.h"
#include "web/image_download_settings.h"
#include "web/image_file_names.h"
#include "web/image_recompress.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

// Planning a download run: the run's copies of the settings, what a row's cells say (addresses, name,
// folder), the numbered folders of the per-folder limit, and the local file of every new address.

namespace gridora::web {

// The separators of the window's text: "in[OUT]out", or one text for both; neither is trimmed.
void splitImageSeparators(const QString& text, QString& in, QString& out);
// The save folder as the run uses it: every line trimmed, "/" between folders and at the end.
QString prepareSaveFolder(const QString& text);
// The prefix of relative addresses: trimmed, "/" between parts, without one trailing "/".
QString prepareUrlPrefix(const QString& text);

// The run's copies of every setting, made once at the start; the workers read only these.
struct ImageDownloadRunSettings {
    int urlColumn = 3;
    int namesColumn = 0;
    int foldersColumn = 0;
    QString saveFolder; // ends in "/"
    QString referencePrefix;
    QString inSeparator;
    QString outSeparator;
    QString urlPrefix;
    int imagesPerFolder = 0;
    int maximalNameLength = 100;
    bool numberedRenaming = true;
    QString spaceReplacement;
    bool transliterate = true;
    bool recompress = false;
    bool convertToJpg = false; // every image file named ".jpg"
    bool upload = false;
    bool useCache = true;
    bool dropFailed = false; // a fresh address whose download failed leaves the cell instead of staying
    FtpSettings ftp;         // trimmed
    ImageProcessingSettings processing;
};

ImageDownloadRunSettings makeImageDownloadRunSettings(const ImageDownloadSettings& settings,
                                                      const FtpSettings& ftp,
                                                      const ImageProcessingSettings& processing);

// The name text of a row's names cell: lines trimmed, line breaks removed.
QString rowNameText(const QString& cell);
// Room the per-folder limit needs after a folder's name: "_" and a number of up to ten digits.
inline constexpr qsizetype kFolderNumberBytes = 11;

// The folder of a row from its folders cell, cleaned into a relative folder name ending in "/"; "." and
// ".." parts and leading separators are dropped, so the folder always lies inside the save folder; each
// folder name is cut to kMaxNameBytes bytes of UTF-8, the last one to kFolderNumberBytes fewer, so that
// its numbered siblings can be made too.
QString rowFolderName(const QString& cell, const QString& spaceReplacement, bool transliterate);
// The folder above a folder ending in "/", itself ending in "/", as written (not cleaned).
QString parentFolder(QString folder);
// The row folder of row `row` of `grid` (rowFolderName of its folders cell); empty without a folders column.
QString rowFolderOf(const app::Grid& grid, int row, const ImageDownloadRunSettings& settings);
// How the run's references of a row whose folder is `rowFolder` are read: in the save folder, after the
// reference prefix, and with the per-folder limit (whose references begin with the row folder's last name)
// also from the folder above the row's folder. The run's next run, the cell opening, the galleries and the
// renaming all read them through it (app::referencePlaces).
app::ReferenceFolder downloadReferenceFolder(const ImageDownloadRunSettings& settings,
                                             const QString& rowFolder);

// The image addresses of a URL cell: split at the separator (line breaks inside an entry are removed),
// cleaned, "//" addresses with "http:" in front, relative ones behind the prefix; entries that are no
// address dropped, and duplicates that differ only in case.
QStringList imageURLsOfCell(const QString& cell, const QString& separator, const QString& urlPrefix);

// One entry of a URL cell as a run sees it: a fresh web address to fetch, or a text kept as it stands
// (a reference a run of this window wrote, with or without either prefix, or any other local reference).
struct ImageCellEntry {
    QString text; // the entry as the cell has it, trimmed
    QString url;  // the address to fetch; empty for an entry kept as it stands
};

// The entries of a URL cell, split as imageURLsOfCell() splits it. An entry is kept when it names a file
// that exists: with or without the reference prefix in front, relative to the save folder (with the
// per-folder limit also to the folder above the row's folder `rowFolder`, where its references start), or
// as an absolute path; and when it is no web address (without the URL prefix every text that is no
// address is a local reference). An entry that begins with the reference prefix but names no saved file
// is fetched like any other address. Fresh addresses that repeat one before them, ignoring case, and empty
// entries are left out.
QList<ImageCellEntry> imageCellEntries(const QString& cell, const ImageDownloadRunSettings& settings,
                                       const QString& rowFolder = {});

// The per-folder limit: folders are counted as files are planned into them; when a folder is full the
// files go to the same path with "_2", "_3", ... after its last folder.
class NumberedFolders {
public:
    // The folder a new file goes to, and the reference folder (its last folder name and "/").
    void place(const QString& folder, int limit, QString& placedFolder, QString& referenceFolder);
    void clear() { counts_.clear(); }

private:
    struct Count {
        QString number; // decimal, "1" for the folder itself
        int files = 0;
    };
    QHash<QString, Count> counts_;
};

// One address of a row as planned.
struct PlannedImage {
    QString url;
    bool download = false; // false: taken from the cache (a saved file, or one this run is fetching)
    QString reference;     // relative to the save folder, "/" between folders
    QString localPath; // empty for an address taken from the cache, or one whose folder may not be written
    int cacheIndex = -1;
    bool reserved = false; // an empty placeholder was written for it
    // The folder of localPath, opened while planning: the download is written there, never through a link.
    std::shared_ptr<const app::FolderHandle> folder;
};

// What a run shares between its workers under its lock: the cache, the folder counts and the memory of
// numbered names.
struct DownloadPlanner {
    const ImageDownloadRunSettings& settings;
    ImageCache& cache;
    NumberedFolders& folders;
    NumberedNameMemory& names;
    // The save folder, and the folder above it (where the per-folder limit numbers the save folder itself),
    // each opened once for the run; opened at the first row when not given.
    std::shared_ptr<const app::FolderHandle> saveFolder = {};
    std::shared_ptr<const app::FolderHandle> folderAbove = {};
    // The placeholders the run reserved (lower-case paths), never taken for an emptied file to fetch again.
    QSet<QString>* reserved = nullptr;
    // The file each cache entry planned in the run stands for (by entry index), so that a row that takes an
    // entry from the cache is known to read its reference back to that file.
    QHash<int, QString>* placedFiles = nullptr;

    // Plans the addresses of one row: from the cache when used (an entry read from the cache file only while
    // its file is there and not empty, and only an entry whose reference the row reads back to its file: else
    // the address gets a file of the row's own; an emptied file the run saved is fetched again into that
    // very file),
    // else a new, reserved local file. Folders are entered and made from the open save folder, never through
    // a link: an address whose folder cannot be had so gets no local path and fails.
    QList<PlannedImage> planRow(const QStringList& urls, const QString& nameText, const QString& rowFolder);

private:
    // The open folder `placed` (a folder path below the save folder, or beside it) lies in; made when
    // missing.
    std::shared_ptr<const app::FolderHandle> openFolder(const QString& placed, bool make);
    // Where the saved file a cache reference names is: its open folder and name, when it is an empty file.
    bool emptiedFile(const QString& reference, const QString& rowFolder,
                     std::shared_ptr<const app::FolderHandle>& folder, QString& path);
};

} // namespace gridora::web
