#pragma once

#include "app/cell_links.h"

#include <QList>
#include <QString>

// The page the web page preview shows in its "IMG" mode: the images of one cell (addresses separated by
// ","), each 250 pixels high, linked to itself, with a red "Delete" under it whose click answers
// "[JSRESULT_MULTI][DELETE_ELEMENT]:" + row + "," + column + "," + the image's index.
namespace gridora::web {

inline const QString kGalleryImageClass = QStringLiteral("PWImage");
inline const QString kEmptyGalleryPage = QStringLiteral(
    "<h1>Выделите ячейку таблицы с изображениями (URL-адреса картинок, разделенных запятыми)</h2>");

// One image of a gallery: the address it is loaded from, or why it cannot be shown.
struct GalleryImage {
    QString source;  // a web address, or a local file's "file:" address; empty when it cannot be shown
    QString problem; // what the frame says instead of the image
};

// An entry of an image cell as the galleries show it, resolved as the cell opening resolves it
// (app::cellReferences): a web address as it stands ("//" addresses as https), a local path or "file:"
// address, or a relative reference looked for in `folders` (the table's folder, the download folder).
// A reference found nowhere, or a text that is neither address nor path, gets a problem to show.
GalleryImage galleryImage(const QString& entry, const QList<app::ReferenceFolder>& folders,
                          app::FolderListings* listings = nullptr);

// The gallery of the trimmed `cellText` of cell (`col`, `row`); the addresses are HTML-escaped, so an
// address cannot end its attribute and add markup or script of its own to the program's page. A frame
// whose image cannot be shown, or fails to load, says why.
QString imageGalleryPage(const QString& cellText, int row, int col,
                         const QList<app::ReferenceFolder>& folders = {});

// The markup that stands for one image of a gallery or of the "IV" table: the image of `height` pixels
// with the given extra attributes, and the text that a failed load shows; or, when the image cannot be
// shown at all, a frame with the reason.
QString galleryImageMarkup(const GalleryImage& image, const QString& height, const QString& attributes);

} // namespace gridora::web
