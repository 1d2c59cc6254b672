#pragma once

#include <QString>

// The page the web page preview shows in its "IMG" mode: the images of one cell (addresses separated by
// ","), each 250 pixels high, linked to itself, with a red "Delete" under it whose click answers
// "[JSRESULT_MULTI][DELETE_ELEMENT]:" + row + "," + column + "," + the image's index.
namespace gridora::web {

inline const QString kGalleryImageClass = QStringLiteral("PWImage");
inline const QString kEmptyGalleryPage = QStringLiteral(
    "<h1>Выделите ячейку таблицы с изображениями (URL-адреса картинок, разделенных запятыми)</h2>");

// The address an image of a cell is loaded from on the program's pages: a local path (drive letter or, on
// the other systems, "/") as a "file:" address, a "//" address with "http:" in front, anything else as
// it stands. Without this a path would be read relative to the page's own address and show nothing.
QString galleryImageSource(const QString& address);

// The gallery of the trimmed `cellText` of cell (`col`, `row`); the addresses are HTML-escaped, so an
// address cannot end its attribute and add markup or script of its own to the program's page.
QString imageGalleryPage(const QString& cellText, int row, int col);

} // namespace gridora::web
