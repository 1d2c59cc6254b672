#include "web/image_viewer.h"

#include "fifo_swapper.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <iostream>
#include <thread>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace gridora;
using namespace gridora::web;

namespace {

app::Grid column3(const QStringList& cells) {
    app::Grid grid(5, int(cells.size()) + 3);
    for (int i = 0; i < cells.size(); ++i)
        grid.setCellAtColRow(3, i + 1, cells[i]);
    return grid;
}

QStringList paths(const std::vector<ImageViewerItem>& items) {
    QStringList out;
    for (const ImageViewerItem& item : items)
        out << item.path + '@' + QString::number(item.row);
    return out;
}

void savePicture(const QString& path, int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(path));
}

} // namespace

TEST(ImageViewer, ItemsOfAColumn) {
    struct Case {
        QString separator;
        bool onlyNames;
        QString folder;
        QStringList cells;
        QStringList expected;
    } cases[] = {
        {",",
         false,
         "/img",
         {"Картинки", "a.jpg, b.png", "", "\\sub\\c.jpg"},
         {"/img/a.jpg@2", "/img/b.png@2", "/img/sub/c.jpg@4"}},
        {",", true, "/img/", {"x/y/a.jpg"}, {"/img/a.jpg@1"}},
        {"{br}",
         false,
         " /img/ ",
         {"a.jpg\r\n b.jpg \r\nc.jpg"},
         {"/img/a.jpg@1", "/img/b.jpg@1", "/img/c.jpg@1"}},
        // Without a separator the whole cell is one name; a folder with a dot lists even a header.
        {"", false, "/im.g/", {"Фото", "a.jpg,b.jpg"}, {"/im.g/Фото@1", "/im.g/a.jpg,b.jpg@2"}},
        {";",
         false,
         "C:\\Content\\Images",
         {"p.jpg;;q.jpg;"},
         {"C:/Content/Images/p.jpg@1", "C:/Content/Images/q.jpg@1"}},
    };
    for (const Case& c : cases) {
        ImageViewerSettings s;
        s.separator = c.separator;
        s.onlyFileNames = c.onlyNames;
        s.folder = c.folder;
        EXPECT_EQ(paths(imageViewerItems(column3(c.cells), s)), c.expected) << c.separator.toStdString();
    }
    ImageViewerSettings outside;
    outside.column = 9;
    EXPECT_TRUE(imageViewerItems(column3({"a.jpg"}), outside).empty());
}

TEST(ImageViewer, SeparatedParts) {
    EXPECT_EQ(GETSeparatedTextPart(u" a , b ", u","), "a");
    EXPECT_EQ(CutSeparatedTextPart(u" a , b ", u","), "b");
    EXPECT_EQ(GETSeparatedTextPart(u" a ", u","), "a");
    EXPECT_EQ(CutSeparatedTextPart(u" a ", u","), "");
    EXPECT_EQ(GETSeparatedTextPart(u" a,b ", u""), "a,b");
}

TEST(ImageViewer, ThumbnailAndPictureGeometry) {
    EXPECT_EQ(viewerThumbnailRect(40, 30), QRect(25, 30, 40, 30));
    EXPECT_EQ(viewerThumbnailRect(900, 300), QRect(0, 0, 90, 30));
    EXPECT_EQ(viewerThumbnailRect(300, 900), QRect(0, 0, 30, 90));
    EXPECT_EQ(viewerThumbnailRect(180, 180), QRect(0, 0, 90, 90));
    EXPECT_EQ(viewerThumbnailRect(45, 45), QRect(22, 22, 45, 45)); // 22.5 rounds to even
    EXPECT_EQ(viewerThumbnailRect(0, 10), QRect());
    // too big in one dimension only: scaled all the same
    EXPECT_EQ(viewerThumbnailRect(120, 30), QRect(0, 0, 90, 22));
    EXPECT_EQ(viewerThumbnailRect(30, 120), QRect(0, 0, 22, 90));

    EXPECT_EQ(fitPictureRect(1000, 100, 200, 100), QRect(3, 40, 195, 20)); // wide: fitted to the width
    EXPECT_EQ(fitPictureRect(100, 1000, 200, 100), QRect(95, 3, 10, 95));  // tall: fitted to the height
    EXPECT_EQ(fitPictureRect(50, 20, 200, 100), QRect(75, 40, 50, 20));    // fits: centred
    EXPECT_EQ(fitPictureRect(300, 50, 200, 100), QRect(3, 34, 195, 32));   // too wide only
    EXPECT_EQ(fitPictureRect(50, 300, 200, 100), QRect(92, 3, 16, 95));    // too tall only
}

TEST(ImageViewer, RecordsAreReadOnceAndMissingFilesTriedAgain) {
    QTemporaryDir dir;
    const QString big = dir.filePath("big.png"), small = dir.filePath("small.jpg"),
                  late = dir.filePath("late.png");
    savePicture(big, 900, 300);
    savePicture(small, 40, 30);
    ImageViewerList list;
    list.load({{big, 2}, {small, 2}, {late, 5}, {dir.filePath("broken.jpg"), 6}}, 3);
    QFile broken(dir.filePath("broken.jpg"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();

    EXPECT_EQ(imageViewerStatusText(list.record(0)), "ожидание...");
    const ImageViewerRecord& first = list.readRecord(0);
    EXPECT_EQ(first.thumbnail.size(), QSize(90, 30));
    EXPECT_EQ(imageViewerStatusText(first),
              "900x300 (" + QString::number(qRound(QFileInfo(big).size() / 1024.0)) + "kb)");
    EXPECT_EQ(list.readRecord(1).placement, QRect(25, 30, 40, 30));
    EXPECT_EQ(imageViewerStatusText(list.readRecord(2)), "не загружена...");
    EXPECT_EQ(imageViewerStatusText(list.readRecord(3)), "не загружена...");
    savePicture(late, 10, 10);
    EXPECT_EQ(list.readRecord(2).width, 10);

    // Removing the file after it was read does not matter until the records are reset.
    QFile::remove(big);
    EXPECT_EQ(list.readRecord(0).width, 900);
    list.resetRecords();
    EXPECT_EQ(list.readRecord(0).state, ImageViewerRecord::State::Failed);

    EXPECT_EQ(list.firstItemOfRow(2), 0);
    EXPECT_EQ(list.firstItemOfRow(5), 2);
    EXPECT_EQ(list.firstItemOfRow(3), -1);
    EXPECT_EQ(GetFileSize78(dir.filePath("none")), -1);
}

// The image download writes its reference prefix ("images/", or a site's "/upload/iblock/") before the names
// of the files it saves in its folder: the viewer finds them there as the cell opening and the galleries do,
// and beside the table; a reference found nowhere keeps the viewer's own path and shows as not loaded.
TEST(ImageViewer, ItemsAreFoundWhereTheDownloadSavedThem) {
    QTemporaryDir dir;
    const QString viewer = dir.filePath("Viewer/");
    const QString images = dir.filePath("Images/");
    const QString site = dir.filePath("Site/");
    const QString table = dir.filePath("table/");
    for (const QString& folder : {viewer, images, site, table + "sub/"})
        ASSERT_TRUE(QDir().mkpath(folder));
    savePicture(images + "a1.jpg", 4, 3);
    savePicture(site + "s2.jpg", 4, 3);
    savePicture(table + "sub/b.png", 4, 3);
    const QList<app::ReferenceFolder> folders = {{table, ""}, {images, "images/"}, {site, "/upload/iblock/"}};
    ImageViewerSettings s;
    s.separator = ",";
    s.folder = viewer;
    const std::vector<ImageViewerItem> items = imageViewerItems(
        column3({"images/a1.jpg, /upload/iblock/s2.jpg", "images\\a1.jpg", "sub/b.png", "images/gone.jpg"}),
        s, [&](int) { return folders; });
    EXPECT_EQ(paths(items), (QStringList{images + "a1.jpg@1", site + "s2.jpg@1", images + "a1.jpg@2",
                                         table + "sub/b.png@3", viewer + "images/gone.jpg@4"}));
    ImageViewerList list;
    list.load(items, 3);
    EXPECT_EQ(list.readRecord(0).state, ImageViewerRecord::State::Read);
    EXPECT_EQ(imageViewerStatusText(list.readRecord(4)), "не загружена...");
}

#if defined(Q_OS_UNIX)
// A FIFO named as a picture in the images folder is no picture: reading it would wait on the window's thread
// until someone writes to it.
TEST(ImageViewer, AFifoNamedAsAPictureFailsAtOnce) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("cell.jpg");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ImageViewerList list;
    list.load({{fifo, 1}}, 0);
    auto read = std::async(std::launch::async, [&list] { return list.readRecord(0).state; });
    const bool answered = read.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    if (!answered) { // let the blocked reader go before the test ends
        const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY);
        if (writer >= 0)
            ::close(writer);
    }
    EXPECT_TRUE(answered) << "reading the FIFO waited for a writer";
    EXPECT_EQ(read.get(), ImageViewerRecord::State::Failed);
}
#endif

// Another user who may write the images folder keeps swapping the pictures for FIFOs and back while the
// viewer reads them (its list's painting, the picture shown): no read waits, and every read gives the picture
// or a failed item.
TEST(ImageViewer, PicturesSwappedForFifosNeverHoldTheReader) {
    if (!FifoSwapper::available())
        GTEST_SKIP() << "no atomic exchange of names here";
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath("aside")));
    FifoSwapper::Options attack;
    std::vector<ImageViewerItem> items;
    for (const char* name : {"a.png", "b.jpg", "c.png"}) {
        const QString path = dir.filePath(QLatin1String(name));
        savePicture(path, 60, 40);
        attack.names.append(path);
        items.push_back({path, int(items.size()) + 1});
    }
    ImageViewerList list;
    list.load(items, 3);
    attack.aside = dir.filePath("aside");
    attack.holdUs = 200;
    attack.stallMs = 10000;
    FifoSwapper swapper(attack);
    int read = 0;
    int failed = 0;
    for (int round = 0; round < 1500; ++round) {
        list.resetRecords();
        for (int i = 0; i < list.size(); ++i) {
            const ImageViewerRecord& record = list.readRecord(i);
            if (record.state == ImageViewerRecord::State::Read) {
                ++read;
                EXPECT_EQ(QSize(record.width, record.height), QSize(60, 40));
            } else {
                ++failed;
                EXPECT_EQ(record.state, ImageViewerRecord::State::Failed);
            }
            const QImage shown = readPictureFile(list.item(i).path);
            EXPECT_TRUE(shown.isNull() || shown.size() == QSize(60, 40));
            swapper.progress();
        }
    }
    swapper.stop();
    std::cout << "viewer reads against a FIFO-swapping second user: " << read << " read, " << failed
              << " failed, " << swapper.swaps() << " swaps, " << swapper.hangs() << " hangs\n";
    EXPECT_EQ(swapper.hangs(), 0);
    EXPECT_GT(swapper.swaps(), 0);
    EXPECT_GT(read, 0);
    // With the attack over every picture is read again.
    list.resetRecords();
    for (int i = 0; i < list.size(); ++i)
        EXPECT_EQ(list.readRecord(i).state, ImageViewerRecord::State::Read);
}
