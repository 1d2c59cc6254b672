#pragma once

#include "app/cell_links.h"
#include "app/grid.h"

#include <QHash>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringView>
#include <vector>

// The list of the CSV image viewer: the local image files named in one column of a table, each with the
// row it came from, and per item the thumbnail and the size read lazily from the file.

namespace gridora::web {

inline constexpr int kImageViewerColumnMax = 777777777;
// The side of the square a thumbnail is fitted into.
inline constexpr int kViewerThumbnailSide = 90;

// The viewer's settings; folder and separator are kept in the options file.
struct ImageViewerSettings {
    int column = 3;
    QString separator;          // "{br}" stands for a line break
    bool onlyFileNames = false; // take only the file names from the cells, without their folders
    bool stayOnTop = true;
    QString folder; // empty: the default images folder
};

// One list item: the file and the table row it came from.
struct ImageViewerItem {
    QString path;
    int row = 0;
};

// The trimmed text before the first sep (the whole trimmed text without one); the trimmed text after it
// (empty without one). An empty sep is never found.
QString GETSeparatedTextPart(QStringView str, QStringView sep);
QString CutSeparatedTextPart(QStringView str, QStringView sep);

// The file size in bytes; -1 when the file is not found.
qint64 GetFileSize78(const QString& path);

// The items of one column of a table, rows 1 to the last non-empty cell of the column (the header row
// included), built in one pass. Folder: blanks trimmed, "\" read as "/", ending in "/". An item is the
// file folder + part when that exists; else the file the part names as the cell opening resolves it
// (app::cellReference) in the viewer's folder and then `tableFolders` (the table's own folder, the
// download folder with its reference prefix: MainWindow::localReferences) when one exists there; else
// folder + part, shown as not loaded. A part without a "." anywhere in its path is no file and is left out,
// and so is a web address (never read by its bare name).
std::vector<ImageViewerItem> imageViewerItems(const app::Grid& grid, const ImageViewerSettings& settings,
                                              const app::RowReferenceFolders& tableFolders = {});

// The picture of the regular file `path`, opened without ever waiting (a pipe put at the name is no picture);
// a null image when there is none.
QImage readPictureFile(const QString& path);

// Where a picture of W x H goes in a kViewerThumbnailSide square: larger pictures are scaled to fit
// (halves rounded to even), smaller ones keep their size and are centred.
QRect viewerThumbnailRect(int W, int H);

// Where a picture of W x H is drawn in a box: a larger picture is fitted with a 5-pixel margin, 3 pixels
// from the edge along its long side and centred along the other; a picture that fits is centred.
QRect fitPictureRect(int W, int H, int boxWidth, int boxHeight);

// What is known of one item's file.
struct ImageViewerRecord {
    enum class State { NotRead, Read, Failed };
    State state = State::NotRead;
    int width = -1;
    int height = -1;
    qint64 fileSize = -1;
    QRect placement; // the thumbnail's place in the square
    QImage thumbnail;
};

// The status text of an item: "не загружена..." for a failed one, "ожидание..." for one not read yet,
// else width + "x" + height + " (" + kilobytes + "kb)".
QString imageViewerStatusText(const ImageViewerRecord& record);

// The list of a load with its records; records grow with the list, one per item.
class ImageViewerList {
public:
    void load(std::vector<ImageViewerItem> items, int column);
    void clear() { load({}, column_); }
    int size() const { return int(items_.size()); }
    int column() const { return column_; }
    const ImageViewerItem& item(int index) const { return items_.at(size_t(index)); }
    const ImageViewerRecord& record(int index) const { return records_.at(size_t(index)); }
    // Every record unread again, thumbnails dropped.
    void resetRecords();
    // Reads the item's file unless it was read already: its size, file size and thumbnail. A file that
    // cannot be read is marked failed and tried again at the next call.
    const ImageViewerRecord& readRecord(int index);
    // The first item of a table row, or -1.
    int firstItemOfRow(int row) const { return firstOfRow_.value(row, -1); }

private:
    std::vector<ImageViewerItem> items_;
    std::vector<ImageViewerRecord> records_;
    QHash<int, int> firstOfRow_;
    int column_ = 0;
};

} // namespace gridora::web
