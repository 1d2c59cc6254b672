#pragma once

#include <QByteArray>

namespace gridora::web {

// How many leading bytes of a file isImageData needs to tell its format.
inline constexpr qsizetype kImageSniffBytes = 4096;

// True when the leading bytes of a file are those of an image in a format the program reads (JPEG, PNG,
// GIF, WebP, BMP, TIFF, ICO, ...), told by its contents, never by a name: an HTML error page or a text
// saved under an image name is not an image.
bool isImageData(const QByteArray& head);

} // namespace gridora::web
