/*
 * Turns one table column into a list of local picture files and works out what the viewer shows
 * for each. imageViewerItems splits the cells and resolves each part to a path;
 * ImageViewerList::load takes such a list and pairs every item with an unread record. No picture
 * is opened until readRecord is called for an index, which fills that record with sizes, placement
 * and a thumbnail for imageViewerStatusText and the drawing code. The rectangle functions are
 * plain arithmetic and touch no shared state.
 */
#include "web/image_viewer.h"

#include "app/cell_links.h"
#include "app/folder_handle.h"
#include "app/grid_primitives.h"
#include "text/string_core.h"
#include "web/image_renaming.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <cmath>

namespace gridora::web {

namespace {

// Rounds to the nearest integer, halves to even.
int roundEven(double value) {
    // nearbyint follows the current floating-point rounding mode, by default to nearest with ties
    // to even: 2.5 gives 2 and 3.5 gives 4.
    return int(std::nearbyint(value));
}

QString prepareViewerFolder(const QString& folder) {
    QString path = text::ALLSpacesClear(folder);
    // The default is filled in before the slash steps, so it gets the same "/" ending that lets
    // callers append a file name directly.
    if (path.isEmpty())
        path = defaultImagesFolder();
    path.replace(u'\\', u'/');
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

} // namespace

QString GETSeparatedTextPart(QStringView str, QStringView sep) {
    // Searching for an empty string would match at position 0, so an empty sep is turned into "not
    // found" here.
    const qsizetype at = sep.isEmpty() ? -1 : str.indexOf(sep);
    return (at < 0 ? str : str.left(at)).trimmed().toString();
}

QString CutSeparatedTextPart(QStringView str, QStringView sep) {
    const qsizetype at = sep.isEmpty() ? -1 : str.indexOf(sep);
    return at < 0 ? QString() : str.mid(at + sep.size()).trimmed().toString();
}

qint64 GetFileSize78(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() ? info.size() : -1;
}

std::vector<ImageViewerItem> imageViewerItems(const app::Grid& grid, const ImageViewerSettings& settings,
                                              const app::RowReferenceFolders& tableFolders) {
    std::vector<ImageViewerItem> items;
    const int column = settings.column;
    // Column 0 is refused too: usable columns run from 1 to colCount() - 1.
    if (column < 1 || column >= grid.colCount())
        return items;
    QString separator = settings.separator;
    separator.replace(QStringLiteral("{br}"), QStringLiteral("\r\n"));
    const QString folder = prepareViewerFolder(settings.folder);
    const int last = app::getlastcellinrow(grid, column);
    app::FolderListings listings; // the folders are listed once for the load
    for (int row = 1; row <= last; ++row) {
        if (grid.cellIsEmptyAtColRow(column, row))
            continue;
        // The loop below walks views into this string, so it must stay alive and unchanged until
        // the cell is done.
        const QString cell = text::ALLSpacesClear(grid.cellAtColRow(column, row));
        // Each step takes the part before the separator and moves past it, so a cell is read once.
        QStringView remaining = cell;
        while (!remaining.trimmed().isEmpty()) {
            const qsizetype at = separator.isEmpty() ? -1 : remaining.indexOf(separator);
            // The text as written is kept beside the edited part, because a leading slash or a
            // folder matters when the reference is resolved further down.
            const QString written = (at < 0 ? remaining : remaining.left(at)).trimmed().toString();
            QString part = written;
            remaining = at < 0 ? QStringView() : remaining.mid(at + separator.size());
            if (isWebAddress(written))
                continue; // a web address is no local file, and is never read by its bare name
            // One leading slash is dropped so that the part joins a folder already ending in "/":
            // "/old/1.jpg" becomes folder + "old/1.jpg".
            if (part.startsWith(u'/') || part.startsWith(u'\\'))
                part.remove(0, 1);
            part.replace(u'\\', u'/');
            // This relies on backslashes having been replaced already. "old/1.jpg" gives "1.jpg";
            // a name without a slash stays whole, as lastIndexOf returns -1 and mid starts at 0.
            if (settings.onlyFileNames)
                part = part.mid(part.lastIndexOf(u'/') + 1);
            if (part.isEmpty())
                continue; // two separators in a row name no file
            QString path = folder + part;
            // Where the viewer's folder does not hold it, the reference is looked for as the cell opening
            // and the galleries look for it: beside the table, in the download folder after its prefix.
            if (!QFileInfo(path).isFile()) {
                // The viewer's own folder goes first in the list, ahead of the folders given for
                // this row.
                QList<app::ReferenceFolder> folders = {{folder, QString(), QString()}};
                if (tableFolders)
                    folders.append(tableFolders(row));
                const app::CellReference found =
                    app::cellReference(settings.onlyFileNames ? part : written, folders, &listings);
                // Unless an existing file was found, path stays folder + part, so the item is
                // still listed and later shows as failed.
                if (found.kind == app::CellReference::Kind::LocalFile && QFileInfo(found.path).isFile())
                    path = found.path;
            }
            if (path.contains(u'.'))
                items.push_back({std::move(path), row});
        }
    }
    return items;
}

QImage readPictureFile(const QString& path) {
    QFile file;
    if (!app::openRegularFile(path, file))
        return {};
    // Decoding goes through the file already opened, not the path, so the file that was checked is
    // the one read.
    QImageReader reader(&file);
    return reader.read();
}

QRect viewerThumbnailRect(int W, int H) {
    const int side = kViewerThumbnailSide;
    if (W <= 0 || H <= 0)
        return {};
    if (W > side || H > side) {
        int w, h;
        // This amounts to H >= W, so the longer side becomes 90: 180 x 90 gives 90 x 45.
        if (H - side >= W - side) {
            h = side;
            w = roundEven(double(W) * side / H);
        } else {
            w = side;
            h = roundEven(double(H) * side / W);
        }
        // A very thin picture can round to zero, as 1000 x 2 does with a height of 0.18, so each
        // side is kept at 1 or more.
        return {0, 0, std::max(1, w), std::max(1, h)};
    }
    return {roundEven(side / 2.0 - W / 2.0), roundEven(side / 2.0 - H / 2.0), W, H};
}

QRect fitPictureRect(int W, int H, int boxWidth, int boxHeight) {
    if (W <= 0 || H <= 0 || boxWidth <= 0 || boxHeight <= 0)
        return {};
    if (W > boxWidth || H > boxHeight) {
        // The picture's proportions against the box's decide which side limits the scale. A 400 x
        // 100 picture in a 200 x 100 box is limited by width: 195 wide, 48.75 high, giving the
        // rectangle (3, 26, 195, 49).
        if (double(W) / H > double(boxWidth) / boxHeight) {
            const double width = boxWidth - 5;
            const double height = width / W * H;
            return {3, roundEven(boxHeight / 2.0 - height / 2), roundEven(width), roundEven(height)};
        }
        const double height = boxHeight - 5;
        const double width = height / H * W;
        return {roundEven(boxWidth / 2.0 - width / 2), 3, roundEven(width), roundEven(height)};
    }
    return {roundEven(boxWidth / 2.0 - W / 2.0), roundEven(boxHeight / 2.0 - H / 2.0), W, H};
}

QString imageViewerStatusText(const ImageViewerRecord& record) {
    switch (record.state) {
    case ImageViewerRecord::State::Failed:
        return QStringLiteral("не загружена...");
    case ImageViewerRecord::State::NotRead:
        return QStringLiteral("ожидание...");
    case ImageViewerRecord::State::Read:
        break;
    }
    // Reached for read records alone. An 800 x 600 picture of 2560 bytes is 2.5 kilobytes, shown
    // as "800x600 (2kb)".
    return QString::number(record.width) + u'x' + QString::number(record.height) + QStringLiteral(" (") +
           QString::number(roundEven(record.fileSize / 1024.0)) + QStringLiteral("kb)");
}

void ImageViewerList::load(std::vector<ImageViewerItem> items, int column) {
    items_ = std::move(items);
    column_ = column;
    // Items and records share one index, so both are replaced together; record references handed
    // out earlier become invalid.
    records_.assign(items_.size(), {});
    firstOfRow_.clear();
    // insert would overwrite an existing key, so the check keeps the first index when a row's cell
    // names several files.
    for (int i = 0; i < int(items_.size()); ++i)
        if (!firstOfRow_.contains(items_[size_t(i)].row))
            firstOfRow_.insert(items_[size_t(i)].row, i);
}

void ImageViewerList::resetRecords() {
    records_.assign(items_.size(), {});
}

const ImageViewerRecord& ImageViewerList::readRecord(int index) {
    ImageViewerRecord& record = records_.at(size_t(index));
    // Success alone is cached; a failed record falls through and its file is opened again.
    if (record.state == ImageViewerRecord::State::Read)
        return record;
    const QString& path = items_.at(size_t(index)).path;
    // Clears what a failed attempt may have left, such as the placement set before decoding.
    record = {};
    // Only a regular file is read, opened once and never waited on: a pipe put at the name meanwhile would
    // hold the window until someone wrote to it.
    QFile file;
    if (!app::openRegularFile(path, file)) {
        record.state = ImageViewerRecord::State::Failed;
        return record;
    }
    // The full size is asked for before decoding, since the thumbnail's scaled size is derived
    // from it and must be set before read().
    QImageReader reader(&file);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() <= 0) {
        record.state = ImageViewerRecord::State::Failed;
        return record;
    }
    record.placement = viewerThumbnailRect(size.width(), size.height());
    reader.setScaledSize(record.placement.size());
    QImage thumbnail = reader.read();
    if (thumbnail.isNull()) {
        record.state = ImageViewerRecord::State::Failed;
        return record;
    }
    // The state and sizes are filled in after decoding succeeds, so a failed record keeps -1 for
    // width, height and file size.
    record.state = ImageViewerRecord::State::Read;
    record.width = size.width();
    record.height = size.height();
    record.fileSize = file.size();
    record.thumbnail = std::move(thumbnail);
    return record;
}

} // namespace gridora::web
