/*
 * Checks how pictures are resized, mirrored and re-encoded on disk, and which files must be left
 * alone. The size arithmetic is tested on plain numbers. The other tests write a picture into a
 * temporary folder, run the recompression on it through a handle to that folder, then read the
 * same path again. Since files are rewritten under their own names, a later call in a test works
 * on what the earlier one left.
 */
#include "app/folder_handle.h"
#include "file_bytes.h"
#include "web/image_recompress.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#endif

using namespace gridora::web;

namespace {

// Left half red, right half blue; the top-left quarter transparent when asked.
QImage twoColourImage(int w, int h, bool transparentCorner = false) {
    // The format needs an alpha channel, or the transparent corner could not be stored.
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            QColor c = x < w / 2 ? QColor(255, 0, 0) : QColor(0, 0, 255);
            if (transparentCorner && x < w / 2 && y < h / 2)
                c = QColor(0, 0, 0, 0);
            image.setPixelColor(x, y, c);
        }
    return image;
}

// Each channel may be off by up to 39, which leaves room for lossy JPEG and for blending while
// scaling, yet still tells red, blue and white apart. Alpha is not compared.
bool near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
           std::abs(a.blue() - b.blue()) < 40;
}

} // namespace

// Each row gives the settings, the source size W x H and the expected result. With both limits the
// tighter one wins: 1000x600 into 500x200 would be 500x300 by width, so the height decides and the
// width is 1000 x 200 / 600 = 333. With a set size and kept proportions only the leading side
// counts: width 800 turns 400x300 into 800x600, and the height of 100 is ignored.
TEST(ImageSize, TargetSizes) {
    struct Case {
        ResizeMode mode;
        bool resize, keep, widthLeads;
        int width, height, W, H, newW, newH;
    } cases[] = {
        {ResizeMode::MaximalWidth, true, true, true, 500, 500, 1000, 600, 500, 300},
        {ResizeMode::MaximalWidth, true, true, true, 500, 500, 400, 600, 400, 600}, // never enlarged
        {ResizeMode::MaximalWidth, false, true, true, 500, 500, 1000, 600, 1000, 600},
        {ResizeMode::MaximalHeight, true, true, true, 500, 300, 1000, 600, 500, 300},
        {ResizeMode::BothMaximal, true, true, true, 500, 200, 1000, 600, 333, 200},
        {ResizeMode::BothMaximal, true, true, true, 500, 400, 300, 900, 133, 400},
        {ResizeMode::SetSize, true, true, true, 800, 100, 400, 300, 800, 600},
        {ResizeMode::SetSize, true, true, false, 800, 150, 400, 300, 200, 150},
        {ResizeMode::SetSize, true, false, true, 70, 90, 400, 300, 70, 90},
        // Halves go to the even neighbour: 5 x 250 / 100 = 12.5 -> 12, 7 x 250 / 100 = 17.5 -> 18.
        {ResizeMode::MaximalWidth, true, true, true, 250, 0, 1000, 50, 250, 12},
        {ResizeMode::MaximalWidth, true, true, true, 250, 0, 1000, 70, 250, 18},
        {ResizeMode::SetSize, true, true, true, 10, 10, 0, 5, 10, 5}, // zero width: sizes so far
    };
    for (const Case& c : cases) {
        ImageProcessingSettings s;
        s.mode = c.mode;
        s.resize = c.resize;
        s.keepProportions = c.keep;
        s.widthLeads = c.widthLeads;
        s.width = c.width;
        s.height = c.height;
        // No row expects -1, so a result that is never assigned fails the comparison.
        int w = -1;
        int h = -1;
        GETNEWDFIMAGEDIMENSIONS(s, c.W, c.H, w, h);
        EXPECT_EQ(w, c.newW) << int(c.mode) << " " << c.W << "x" << c.H;
        EXPECT_EQ(h, c.newH) << int(c.mode) << " " << c.W << "x" << c.H;
    }
}

class Recompress : public ::testing::Test {
protected:
    // The format is passed explicitly, so the content need not match the extension in the name;
    // the JPEG tests rely on this.
    QString save(const QImage& image, const char* name, const char* format) {
        const QString path = dir.path() + u'/' + QString::fromLatin1(name);
        EXPECT_TRUE(image.save(path, format));
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(Recompress, ResizesAndMirrors) {
    const QString path = save(twoColourImage(400, 200), "a.png", "PNG");
    ImageProcessingSettings s;
    // Only the width is set, so the expected 100x50 also depends on the default settings resizing
    // with proportions kept.
    s.width = 100;
    bool ok = false;
    EXPECT_EQ(ReCompressDownloadedImage(gridora::app::FolderHandle(dir.path()), path, "png", s, &ok), "png");
    EXPECT_TRUE(ok);
    QImage out(path);
    EXPECT_EQ(out.size(), QSize(100, 50));
    EXPECT_TRUE(near(out.pixelColor(5, 25), Qt::red));

    // The second pass starts from the 100x50 file just written. With resizing off, only the sides
    // swap.
    s.mirror = true;
    s.resize = false;
    ReCompressDownloadedImage(gridora::app::FolderHandle(dir.path()), path, "png", s, &ok);
    out = QImage(path);
    EXPECT_EQ(out.size(), QSize(100, 50));
    EXPECT_TRUE(near(out.pixelColor(5, 25), Qt::blue));
    EXPECT_TRUE(near(out.pixelColor(95, 25), Qt::red));
}

TEST_F(Recompress, JpegQualityDecidesTheSize) {
    QImage noisy(300, 300, QImage::Format_RGB32);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x)
            noisy.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x ^ y) % 256));
    const QString low = save(noisy, "low.jpg", "PNG"); // any readable content: it is re-encoded as JPEG
    const QString high = save(noisy, "high.jpg", "PNG");
    ImageProcessingSettings s;
    s.resize = false;
    s.jpegQuality = 10;
    ReCompressDownloadedImage(gridora::app::FolderHandle(dir.path()), low, "jpg", s);
    s.jpegQuality = 95;
    ReCompressDownloadedImage(gridora::app::FolderHandle(dir.path()), high, "jpg", s);
    EXPECT_EQ(QImageReader(low).format(), "jpeg");
    // The pattern varies sharply from pixel to pixel, which compresses badly, so quality 10
    // against 95 gives a wide gap in size.
    EXPECT_LT(fileBytes(low).size() * 2, fileBytes(high).size());
}

TEST_F(Recompress, ConvertingToJpegTurnsTransparencyWhite) {
    const QString path = save(twoColourImage(100, 100, true), "t.jpg", "PNG");
    ImageProcessingSettings s;
    s.convertToJpg = true;
    s.jpegQuality = 95;
    bool ok = false;
    EXPECT_EQ(ReCompressDownloadedImage(gridora::app::FolderHandle(dir.path()), path, "png", s, &ok), "jpg");
    EXPECT_TRUE(ok);
    EXPECT_EQ(QImageReader(path).format(), "jpeg");
    const QImage out(path);
    // This point lies in the transparent quarter, whose stored colour is black. Merely dropping
    // the alpha would give black here, not white.
    EXPECT_TRUE(near(out.pixelColor(10, 10), Qt::white));
    EXPECT_TRUE(near(out.pixelColor(10, 90), Qt::red));
}

TEST_F(Recompress, WebpBrokenAndUnknownFilesStayAsDownloaded) {
    const QString webp = save(twoColourImage(600, 100), "w.webp", "WEBP");
    const QString broken = dir.path() + "/b.png";
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not an image at all");
    }
    ImageProcessingSettings s;
    // Narrower than the 600 pixel webp, so a re-encoding would show in its size.
    s.width = 50;
    for (const auto& [path, ext] :
         {std::pair{webp, QStringLiteral("webp")}, std::pair{broken, QStringLiteral("png")},
          std::pair{broken, QStringLiteral("psd")}}) {
        const QByteArray before = fileBytes(path);
        // Starts as true so that the call itself has to report the refusal.
        bool ok = true;
        ReCompressDownloadedImage(gridora::app::FolderHandle(dir.path()), path, ext, s, &ok);
        EXPECT_FALSE(ok) << path.toStdString();
        EXPECT_EQ(fileBytes(path), before) << path.toStdString();
    }
    // The webp file itself was readable: only its type is not re-encoded.
    EXPECT_EQ(QImage(webp).size(), QSize(600, 100));
}

// A link is never rewritten in place: the picture it points at stays as it was.
TEST_F(Recompress, ALinkIsNotRewritten) {
    const QString target = save(twoColourImage(400, 200), "outside.png", "PNG");
    const QString link = dir.path() + "/link.png";
    ASSERT_TRUE(QFile::link(target, link));
    ImageProcessingSettings s;
    s.width = 100;
    bool ok = true;
    bool failed = false;
    ReCompressDownloadedImage(gridora::app::FolderHandle(dir.path()), link, "png", s, &ok, &failed);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(failed);
    EXPECT_EQ(QImage(target).size(), QSize(400, 200));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
#if defined(Q_OS_UNIX)
    // Nor is a pipe at the name read: it would wait for a writer for ever.
    const QString fifo = dir.path() + "/pipe.png";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The link case left both flags at the values expected below, so they are reset to the
    // opposite ones.
    ok = true;
    failed = false;
    ReCompressDownloadedImage(gridora::app::FolderHandle(dir.path()), fifo, "png", s, &ok, &failed);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(failed);
#endif
}
