#pragma once

#include <QString>

// The page the web page preview shows in its "IMG" mode: the images of one cell (addresses separated by
// ","), each 250 pixels high, linked to itself, with a red "Delete" under it whose click answers
// "[JSRESULT_MULTI][DELETE_ELEMENT]:" + row + "," + column + "," + the image's index.
namespace gridora::web {

inline const QString kGalleryImageClass = QStringLiteral("PWImage");
inline const QString kEmptyGalleryPage = QStringLiteral(
    "<h1>Выделите ячейку таблицы с изображениями (URL-адреса картинок, разделенных запятыми)</h2>");

// The gallery of the trimmed `cellText` of cell (`col`, `row`); the addresses are HTML-escaped, so an
// address cannot end its attribute and add markup or script of its own to the program's page.
QString imageGalleryPage(const QString& cellText, int row, int col);

} // namespace gridora::web
