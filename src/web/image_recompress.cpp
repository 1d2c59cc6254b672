#include "web/image_recompress.h"

#include "app/folder_handle.h"
#include "text/number_format.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

namespace gridora::web {

namespace {

int scaled(int value, int numerator, int denominator) {
    return int(text::roundHalfEven(double(value) * numerator / denominator));
}

} // namespace

void GETNEWDFIMAGEDIMENSIONS(const ImageProcessingSettings& s, int W, int H, int& NewW, int& NewH) {
    NewW = W;
    NewH = H;
    if (!s.resize)
        return;
    switch (s.mode) {
    case ResizeMode::MaximalWidth:
        if (s.width < W) {
            NewW = s.width;
            NewH = scaled(H, s.width, W);
        }
        return;
    case ResizeMode::MaximalHeight:
        if (s.height < H) {
            NewH = s.height;
            NewW = scaled(W, s.height, H);
        }
        return;
    case ResizeMode::SetSize:
        if (s.keepProportions && s.widthLeads) {
            NewW = s.width;
            if (W == 0)
                return;
            NewH = scaled(H, s.width, W);
        } else if (s.keepProportions) {
            NewH = s.height;
            if (H == 0)
                return;
            NewW = scaled(W, s.height, H);
        } else {
            NewW = s.width;
            NewH = s.height;
        }
        return;
    case ResizeMode::BothMaximal:
        if (s.width < W) {
            NewW = s.width;
            NewH = scaled(H, s.width, W);
        }
        if (s.height < NewH) {
            NewW = scaled(NewW, s.height, NewH);
            NewH = s.height;
        }
        return;
    }
}

namespace {

// A downloaded file bigger than this is not read for re-encoding.
constexpr qint64 kReEncodedFileMaxBytes = qint64(1) << 30;

// The writer format of an extension; empty for the types the program does not re-encode.
QByteArray encoderFormat(const QString& ext) {
    if (ext == u"bmp")
        return "bmp";
    if (ext == u"jpg" || ext == u"jpeg")
        return "jpeg";
    if (ext == u"gif")
        return "gif";
    if (ext == u"tiff")
        return "tiff";
    if (ext == u"png")
        return "png";
    return {};
}

} // namespace

QString ReCompressDownloadedImage(const app::FolderHandle& folder, const QString& FilePath,
                                  const QString& ext, const ImageProcessingSettings& settings, bool* ok,
                                  bool* failed) {
    if (ok)
        *ok = false;
    if (failed)
        *failed = false;
    const QString used = settings.convertToJpg ? QStringLiteral("jpg") : ext;
    const QByteArray format = encoderFormat(used);
    if (format.isEmpty() || !QImageWriter::supportedImageFormats().contains(format))
        return used;
    // From here on every early return is a failure of a type the program does re-encode.
    if (failed)
        *failed = true;
    // Read from, and written into, the file's open folder, never through a link, and only a regular file:
    // a pipe put at the name would hold the read for ever.
    const QString name = FilePath.mid(QDir::fromNativeSeparators(FilePath).lastIndexOf(u'/') + 1);
    QByteArray bytes;
    if (!folder.readFile(name, bytes, kReEncodedFileMaxBytes))
        return used;
    QBuffer input(&bytes);
    QImageReader reader(&input);
    reader.setAutoTransform(false);
    const QImage source = reader.read();
    if (source.isNull())
        return used;
    int newW = 0;
    int newH = 0;
    GETNEWDFIMAGEDIMENSIONS(settings, source.width(), source.height(), newW, newH);
    if (newW <= 0 || newH <= 0)
        return used;
    QImage target(newW, newH, QImage::Format_ARGB32_Premultiplied);
    if (target.isNull())
        return used;
    target.fill(settings.convertToJpg ? QColor(Qt::white) : QColor(Qt::transparent));
    {
        QPainter painter(&target);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (settings.mirror) {
            painter.translate(newW, 0);
            painter.scale(-1, 1);
        }
        painter.drawImage(QRect(0, 0, newW, newH), source);
    }
    // Encoded in memory first, so a failing encoder never leaves a half-written file.
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (format == "jpeg")
        writer.setQuality(std::clamp(settings.jpegQuality, 0, 100));
    const QImage toWrite = format == "jpeg" ? target.convertToFormat(QImage::Format_RGB32) : target;
    if (!writer.write(toWrite))
        return used;
    app::FolderFile file(folder, name);
    if (!file.begin() || !file.writeAll(encoded) || !file.commit(app::FolderFile::Put::Replace))
        return used;
    if (ok)
        *ok = true;
    if (failed)
        *failed = false;
    return used;
}

} // namespace gridora::web
