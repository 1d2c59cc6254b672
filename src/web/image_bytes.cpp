#include "web/image_bytes.h"

#include <QBuffer>
#include <QImageReader>

namespace gridora::web {

bool isImageData(const QByteArray& head) {
    QByteArray copy = head.left(kImageSniffBytes);
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    const QByteArray format = QImageReader::imageFormat(&buffer);
    // A vector drawing is told by text the reader finds anywhere near the start, which an HTML page may
    // hold too: only raster formats count.
    return !format.isEmpty() && format != "svg" && format != "svgz";
}

} // namespace gridora::web
