#pragma once

#include "app/cell_links.h"
#include "app/grid.h"
#include "web/page_bridge.h"

#include <QObject>
#include <QString>
#include <functional>

namespace gridora::app {
class Notifier;
class Workspace;
} // namespace gridora::app

namespace gridora::web {

class PagePreview;

inline constexpr int kImageTableHeightMin = 10;
inline constexpr int kImageTableHeightMax = 77777777;
inline constexpr int kPickColumnMax = 77788888;
// The "IV" table stops taking rows once its text has grown beyond this many characters.
inline constexpr qsizetype kImageTableMaxChars = 1000000;

inline const QString kBadSrcMessage = QStringLiteral("Bad SRC!!!");
inline const QString kDupDetectedMessage = QStringLiteral("Dup detected!!!");

// The settings of the two small windows: the image height of the "IV" table and the column the F6
// pick writes into.
struct ImageGallerySettings {
    int tableImageHeight = 250;
    int pickColumn = 1;
};

// The "IV" page of rows top..bottom of one column: every address of a cell (separated by ",") as an image
// of the given height whose click answers "[JSRESULT_MULTI][GTSGROW]:" + row + "," + column. Rows are taken
// while the text stays within kImageTableMaxChars; `rowsTaken` says how many were.
// Relative references are looked for in the row's `folders` (see galleryImage()).
QString imageTablePage(const app::Grid& grid, int col, int top, int bottom, int height, int& rowsTaken,
                       const app::RowReferenceFolders& folders = {});
QString tooManyImagesMessage(int rowsTaken);

// The script that writes each gallery image's natural size under it (an image that did not load shows
// its frame with the reason instead).
QString imageSizeScript();
// The script of the F6 pick: marks the element under (x, y) and answers its `src`.
QString imagePickScript(int x, int y);

// The address of a picked image's `src`, completed against the page's address: "//" gets "http:" (as every
// scheme-relative address of the program, text::completeSchemeRelative),
// http(s) addresses stay, "/..." gets the page's scheme and host; anything else gives an empty text.
QString completePickedImageAddress(const QString& src, const QString& pageUrl);

// The gallery commands and the image pick of the web page preview: the "IV" table, the Delete links of
// the "IMG" gallery, the clicks of the "IV" table and the F6 pick into the image column. Every change of a
// cell goes through the workspace's edit frame.
class ImageGalleries final : public QObject {
    Q_OBJECT
public:
    ImageGalleries(PagePreview& preview, app::Workspace& workspace, app::Notifier& notifier,
                   QObject* parent = nullptr);

    ImageGallerySettings settings;
    // Selects a cell of a tab and scrolls it to the top left (the window's part).
    std::function<void(int slot, int col, int row)> selectCell;
    // Drops the thumbnail a cell holds (the window's part).
    std::function<void(int slot, int col, int row)> removeThumbnail;

    // "IV": the images of the selected rows of the selection's left column.
    void F30LoadSelectedImageCells(int slot, int left, int top, int bottom);
    // F6: runs the pick script at the mouse position.
    void Action6Execute();
    // The answers the preview leaves to others.
    void handleAnswer(BridgeAnswer answer, const QString& payload);
    // The page of the "IMG" mode finished loading: the images' sizes are written under them.
    void PerformF30DisplayImageSizes();

signals:
    // The preview window's caption after a pick.
    void captionChanged(const QString& caption);

private:
    void F30_GETJSRESULTMULTI(const QString& payload);
    void F30_GETJS6DATA(const QString& payload);

    PagePreview& preview_;
    app::Workspace& workspace_;
    app::Notifier& notifier_;
};

} // namespace gridora::web
