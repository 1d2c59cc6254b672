#include "web/image_download_plan.h"

#include "text/string_core.h"
#include "text/url_facilities.h"
#include "web/url_functions.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace gridora::web {

using text::ALLSpacesClear;
using text::ClearStringTails;
using text::FastReplace;

void splitImageSeparators(const QString& text, QString& in, QString& out) {
    const qsizetype mark = text.indexOf(u"[OUT]");
    if (mark >= 0) {
        in = text.left(mark);
        out = text.mid(mark + 5);
    } else {
        in = text;
        out = text;
    }
}

QString prepareSaveFolder(const QString& text) {
    QString folder = ALLSpacesClear(text);
    folder.replace(u'\\', u'/');
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder.append(u'/');
    return folder;
}

QString prepareUrlPrefix(const QString& text) {
    QString prefix = ClearStringTails(text);
    prefix.replace(u'\\', u'/');
    if (prefix.endsWith(u'/'))
        prefix.chop(1);
    return prefix;
}

ImageDownloadRunSettings makeImageDownloadRunSettings(const ImageDownloadSettings& s, const FtpSettings& ftp,
                                                      const ImageProcessingSettings& processing) {
    ImageDownloadRunSettings r;
    r.urlColumn = s.urlColumn;
    r.namesColumn = s.namesColumn;
    r.foldersColumn = s.foldersColumn;
    r.saveFolder = prepareSaveFolder(s.saveFolder);
    r.referencePrefix = s.referencePrefix;
    splitImageSeparators(s.separator, r.inSeparator, r.outSeparator);
    r.urlPrefix = prepareUrlPrefix(s.urlPrefix);
    r.imagesPerFolder = s.imagesPerFolder;
    r.maximalNameLength = s.maximalNameLength;
    r.numberedRenaming = s.numberedRenaming;
    r.spaceReplacement = s.spaceReplacement;
    r.transliterate = s.transliterate;
    r.recompress = s.recompress;
    r.convertToJpg = s.recompress && processing.convertToJpg;
    r.upload = s.uploadToFtp;
    r.useCache = s.useCache;
    r.dropFailed = s.dropFailedAddresses;
    r.ftp.userName = ClearStringTails(ftp.userName);
    r.ftp.password = ClearStringTails(ftp.password);
    r.ftp.server = ClearStringTails(ftp.server);
    r.ftp.folder = ClearStringTails(ftp.folder);
    r.ftp.passiveMode = ftp.passiveMode;
    r.processing = processing;
    return r;
}

QString rowNameText(const QString& cell) {
    return FastReplace(ALLSpacesClear(cell), u"\r\n", u"");
}

QString rowFolderName(const QString& cell, const QString& spaceReplacement, bool transliterate) {
    QString s = FastReplace(cell, u"\r\n", u"");
    s.replace(u'\\', u'/');
    s = text::DeleteDoubledChars(s, u" ");
    s = text::DeleteDoubledChars(s, u"/");
    if (s.endsWith(u'/'))
        s.chop(1);
    s = ALLSpacesClear(s);
    if (s.startsWith(u' '))
        s.remove(0, 1);
    if (s.endsWith(u' '))
        s.chop(1);
    if (s.isEmpty())
        s = QStringLiteral("Untitled");
    s = MakeFancyFileName(s, spaceReplacement, true, transliterate, false);
    // Only plain folder names: nothing from a cell may lead outside the save folder.
    QStringList parts;
    // Each folder name is cut to what a file system takes (a longer one cannot be made at all).
    for (const QString& part : s.split(u'/', Qt::SkipEmptyParts))
        if (part != u"." && part != u"..")
            parts.append(cutToUtf8Bytes(part));
    if (parts.isEmpty())
        parts.append(QStringLiteral("Untitled"));
    // The last one leaves room for the "_" and number the per-folder limit puts after it.
    parts.last() = cutToUtf8Bytes(parts.last(), kMaxNameBytes - kFolderNumberBytes);
    return parts.join(u'/') + u'/';
}

namespace {

// The entries of a URL cell: split at the separator, line breaks inside an entry removed, trimmed.
QStringList cellEntryTexts(const QString& cell, const QString& separator) {
    static const QString kMarker = QStringLiteral("[SEPARATOR]");
    QString s = FastReplace(cell, separator, kMarker);
    s = FastReplace(s, u"\r\n", u"");
    s = FastReplace(s, kMarker, u"\r\n");
    QStringList entries;
    for (const QString& line : text::splitLines(s))
        entries.append(ALLSpacesClear(line));
    return entries;
}

bool hasWebScheme(const QString& url) {
    return url.startsWith(u"http:", Qt::CaseInsensitive) || url.startsWith(u"https:", Qt::CaseInsensitive);
}

// The address an entry stands for, or empty when it is none.
QString addressOfEntry(const QString& entry, const QString& urlPrefix) {
    QString url = entry;
    url.replace(u'\\', u'/');
    // A scheme-relative address is fetched as http, and never taken for a relative one.
    url = text::completeSchemeRelative(url);
    if (!urlPrefix.isEmpty() && !hasWebScheme(url)) {
        if (url.startsWith(u'/'))
            url.remove(0, 1);
        if (!url.isEmpty())
            url = urlPrefix + u'/' + url;
    }
    return !url.isEmpty() && IsItAnURL(url) ? url : QString();
}

// The file a reference names, read as the run's references are read (see downloadReferenceFolder), or empty;
// `nonEmpty`: an empty file (a placeholder, or a file emptied since) is none.
QString savedFileOf(const QString& reference, const app::ReferenceFolder& folder, bool nonEmpty = false,
                    app::FolderListings* listings = nullptr) {
    if (folder.folder.isEmpty() || reference.isEmpty())
        return {};
    const app::ReferenceMatch match =
        app::findReference(reference, folder, listings, false, [nonEmpty](const QString& place) {
            const QFileInfo file(place);
            return file.isFile() && (!nonEmpty || file.size() > 0);
        });
    return match.kind == app::ReferenceMatch::Kind::Found ? QDir::cleanPath(match.path) : QString();
}

bool namesSavedFile(const QString& reference, const app::ReferenceFolder& folder, bool nonEmpty = false,
                    app::FolderListings* listings = nullptr) {
    return !savedFileOf(reference, folder, nonEmpty, listings).isEmpty();
}

// A reference a run wrote (the reference prefix and a file the run saved, or a saved file without the
// prefix), or a local file named by its full path: never fetched again, never replaced. An entry that
// only begins with the prefix names no saved file: it is an address like any other.
bool isLocalReference(const QString& entry, const ImageDownloadRunSettings& s, const QString& rowFolder,
                      app::FolderListings& listings) {
    const bool prefixed =
        !s.referencePrefix.isEmpty() && entry.startsWith(s.referencePrefix, Qt::CaseInsensitive);
    const bool web = hasWebScheme(entry) || entry.startsWith(u"//") || entry.startsWith(u"\\\\");
    if (web && !prefixed)
        return false;
    if (namesSavedFile(entry, downloadReferenceFolder(s, rowFolder), false, &listings))
        return true;
    QString path = entry;
    path.replace(u'\\', u'/');
    return !web && QDir::isAbsolutePath(path) && QFileInfo(path).isFile();
}

} // namespace

QString parentFolder(QString folder) {
    folder.chop(1);
    return folder.left(folder.lastIndexOf(u'/') + 1);
}

QString rowFolderOf(const app::Grid& grid, int row, const ImageDownloadRunSettings& s) {
    return s.foldersColumn > 0
               ? rowFolderName(grid.cellAtColRow(s.foldersColumn, row), s.spaceReplacement, s.transliterate)
               : QString();
}

app::ReferenceFolder downloadReferenceFolder(const ImageDownloadRunSettings& s, const QString& rowFolder) {
    // Whatever today's settings, a reference any run wrote is read back to its file (writtenBelow).
    app::ReferenceFolder folder{s.saveFolder, s.referencePrefix, QString(), true};
    if (s.imagesPerFolder > 0) {
        // Without a row folder the limit numbers the save folder itself: its references ("Images_2/a.jpg")
        // start in the folder above it.
        QString inner = rowFolder;
        inner.chop(1);
        folder.rowStart =
            rowFolder.isEmpty() ? QStringLiteral("../") : inner.left(inner.lastIndexOf(u'/') + 1);
    }
    return folder;
}

QStringList imageURLsOfCell(const QString& cell, const QString& separator, const QString& urlPrefix) {
    QStringList urls;
    for (const QString& entry : cellEntryTexts(cell, separator)) {
        const QString url = addressOfEntry(entry, urlPrefix);
        if (!url.isEmpty())
            urls.append(url);
    }
    DeleteDuplicatesFromStringList(urls, false);
    return urls;
}

QList<ImageCellEntry> imageCellEntries(const QString& cell, const ImageDownloadRunSettings& s,
                                       const QString& rowFolder) {
    QList<ImageCellEntry> entries;
    QSet<QString> fresh;
    app::FolderListings listings; // the save folder's sub-folders, listed once for the cell
    for (const QString& text : cellEntryTexts(cell, s.inSeparator)) {
        if (text.isEmpty())
            continue;
        ImageCellEntry entry{text, QString()};
        if (!isLocalReference(text, s, rowFolder, listings)) {
            // Without the URL prefix a text that is no web address is a local reference and stays; with
            // it, a relative text is an address on the prefix's site.
            entry.url = addressOfEntry(text, s.urlPrefix);
            if (!entry.url.isEmpty()) {
                const QString key = text::lowerCaseUnits(entry.url);
                if (fresh.contains(key))
                    continue;
                fresh.insert(key);
            }
        }
        entries.append(entry);
    }
    return entries;
}

void NumberedFolders::place(const QString& folder, int limit, QString& placedFolder,
                            QString& referenceFolder) {
    placedFolder = folder;
    const QString key = text::lowerCaseUnits(ALLSpacesClear(folder));
    auto it = counts_.find(key);
    if (it == counts_.end()) {
        counts_.insert(key, {QStringLiteral("1"), 1});
    } else {
        if (++it->files > limit) {
            it->number = INCINTAsStrVALUE(it->number);
            it->files = 1;
        }
        if (it->number != u"1") {
            QString base = folder;
            if (base.endsWith(u'/'))
                base.chop(1);
            placedFolder = base + u'_' + it->number + u'/';
        }
    }
    QString inner = placedFolder;
    if (inner.endsWith(u'/'))
        inner.chop(1);
    referenceFolder = inner.mid(inner.lastIndexOf(u'/') + 1) + u'/';
}

std::shared_ptr<const app::FolderHandle> DownloadPlanner::openFolder(const QString& placed, bool make) {
    if (!saveFolder)
        saveFolder = std::make_shared<const app::FolderHandle>(settings.saveFolder);
    QString below;
    const QString above = parentFolder(settings.saveFolder);
    if (placed.startsWith(settings.saveFolder)) {
        below = placed.mid(settings.saveFolder.size());
        if (below.isEmpty())
            return saveFolder;
        if (!below.startsWith(u"../"))
            return std::make_shared<const app::FolderHandle>(saveFolder->folder(below, make));
        below.remove(0, 3);
    } else if (!above.isEmpty() && placed.startsWith(above)) {
        below = placed.mid(above.size());
    } else {
        return {};
    }
    // The per-folder limit's numbered siblings of the save folder itself ("Images_2/") lie in the folder
    // above.
    if (above.isEmpty())
        return {};
    if (!folderAbove)
        folderAbove = std::make_shared<const app::FolderHandle>(above);
    return std::make_shared<const app::FolderHandle>(folderAbove->folder(below, make));
}

bool DownloadPlanner::emptiedFile(const QString& reference, const QString& rowFolder,
                                  std::shared_ptr<const app::FolderHandle>& folder, QString& path) {
    // The cache's references are relative to the save folder, without the reference prefix.
    app::ReferenceFolder cached = downloadReferenceFolder(settings, rowFolder);
    cached.prefix.clear();
    for (const QString& place : app::referencePlaces(reference, cached)) {
        const qsizetype slash = place.lastIndexOf(u'/');
        const QString name = place.mid(slash + 1);
        std::shared_ptr<const app::FolderHandle> open = openFolder(place.left(slash + 1), false);
        qint64 size = -1;
        if (!open || !open->isOpen() || open->entry(name, &size) != app::FolderHandle::Entry::File ||
            size != 0)
            continue;
        // A placeholder of this run is a name being saved, not a file to fetch again.
        if (reserved && reserved->contains(text::lowerCaseUnits(open->path() + name)))
            continue;
        folder = std::move(open);
        path = folder->path() + name;
        return true;
    }
    return false;
}

QList<PlannedImage> DownloadPlanner::planRow(const QStringList& urls, const QString& nameText,
                                             const QString& rowFolder) {
    QList<PlannedImage> plan;
    plan.reserve(urls.size());
    // The cache's references are relative to the save folder, without the reference prefix.
    app::ReferenceFolder cached = downloadReferenceFolder(settings, rowFolder);
    cached.prefix.clear();
    // The folders of this row, each entered once.
    QHash<QString, std::shared_ptr<const app::FolderHandle>> opened;
    app::FolderListings listings; // the save folder's sub-folders, listed once for the row
    for (const QString& url : urls) {
        PlannedImage item;
        item.url = url;
        const QString key = imageCacheKey(url);
        // A file the run saved before and that was emptied since is fetched again into that very file.
        QString emptiedReference;
        QString emptiedPath;
        std::shared_ptr<const app::FolderHandle> emptiedFolder;
        if (settings.useCache) {
            item.cacheIndex = cache.find(key);
            // An entry of the cache file whose file is gone, or empty, names no saved image: it is forgotten
            // and the address fetched again.
            while (item.cacheIndex >= 0 && cache.carriedOver(item.cacheIndex) &&
                   !namesSavedFile(cache.entry(item.cacheIndex).reference, cached, true, &listings)) {
                const QString reference = cache.entry(item.cacheIndex).reference;
                if (!emptiedFolder && emptiedFile(reference, rowFolder, emptiedFolder, emptiedPath))
                    emptiedReference = reference;
                cache.forget(item.cacheIndex);
                item.cacheIndex = cache.find(key);
            }
            // The row must read the cached reference back to the file it stands for (a reference another
            // row's folder wrote under a per-folder limit may name another file, or several, from this row);
            // else another entry of the address that it reads back, or else a fresh copy of its own.
            const auto readsBack = [&](int index) {
                const QString file = savedFileOf(cache.entry(index).reference, cached, false, &listings);
                const auto placed =
                    placedFiles ? placedFiles->constFind(index) : QHash<int, QString>::const_iterator();
                return !file.isEmpty() && (!placedFiles || placed == placedFiles->cend() || *placed == file);
            };
            if (item.cacheIndex >= 0 && !readsBack(item.cacheIndex)) {
                const int first = item.cacheIndex;
                item.cacheIndex = -1;
                for (const int index : cache.entriesOf(key))
                    if (index != first && readsBack(index)) {
                        item.cacheIndex = index;
                        break;
                    }
            }
            if (item.cacheIndex >= 0) {
                item.reference = cache.entry(item.cacheIndex).reference;
                plan.append(item);
                continue;
            }
        }
        item.download = true;
        if (emptiedFolder) {
            item.cacheIndex = cache.append(key, emptiedReference);
            item.reference = emptiedReference;
            item.localPath = emptiedPath;
            item.folder = std::move(emptiedFolder);
            if (placedFiles)
                placedFiles->insert(item.cacheIndex, QDir::cleanPath(item.localPath));
            plan.append(item);
            continue;
        }
        // Every file of the row is placed from the row's own folder, so its reference points where it is.
        const QString folder = settings.saveFolder + rowFolder;
        QString placed = folder;
        QString referenceFolder = rowFolder;
        if (settings.imagesPerFolder > 0 && GETLocalPathSegmentsCOUNT(folder) > 1)
            folders.place(folder, settings.imagesPerFolder, placed, referenceFolder);
        item.cacheIndex = cache.append(key, QString());
        // The folder is entered (and made) from the open save folder a step at a time; one that is a link, or
        // leads out of it, is neither made nor written into.
        auto open = opened.constFind(placed);
        if (open == opened.cend())
            open = opened.insert(placed, openFolder(placed, true));
        if (!*open || !(*open)->isOpen()) {
            plan.append(item);
            continue;
        }
        const LocalImageFile file = GETLocalImageFN(
            url, nameText, u"jpg", placed, true, settings.maximalNameLength, settings.numberedRenaming,
            settings.transliterate, settings.spaceReplacement, 1, settings.convertToJpg, &names, open->get());
        item.localPath = file.path;
        item.reserved = file.reserved;
        item.folder = *open;
        if (reserved && file.reserved)
            reserved->insert(text::lowerCaseUnits(file.path));
        item.reference = referenceFolder + file.onlyName;
        cache.setReference(item.cacheIndex, item.reference);
        if (placedFiles)
            placedFiles->insert(item.cacheIndex, QDir::cleanPath(file.path));
        plan.append(item);
    }
    return plan;
}

} // namespace gridora::web
