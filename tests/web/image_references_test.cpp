#include "app/cell_links.h"
#include "app/workspace.h"
#include "file_bytes.h"
#include "loopback_http_server.h"
#include "scripted_notifier.h"
#include "test_time.h"
#include "web/image_download_plan.h"
#include "web/image_download_run.h"
#include "web/image_renaming.h"
#include "workspace_fixture.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The references the download window writes, read back by the cell opening and the renaming whatever the
// window's settings are by then; and the renaming's handling of web addresses and of references it cannot
// place with certainty.

using namespace gridora;
using namespace gridora::web;

namespace {

// A PNG `width` pixels wide: the width tells the files apart when they are read back.
QByteArray pngOfWidth(int width) {
    QImage image(width, 2, QImage::Format_ARGB32);
    image.fill(QColor(10, 200, 30));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

int widthOf(const QString& path) {
    return QImageReader(path).size().width();
}

QStringList filesBelow(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    files.sort();
    return files;
}

class DownloadedReferences : public ::testing::Test {
protected:
    void SetUp() override {
        slot = workspace.createBlankSheet();
        root = dir.path() + "/Content/";
        settings.saveFolder = root + "Images/";
        settings.threadCount = 1; // the first row of an address fetches it, the later ones take the cache
        settings.saveCache = false;
        run.downloadOptions.retryPauseMs = 10;
        run.downloadOptions.limits.stallTimeoutSec = 5;
    }
    // Serves an image of its own width at `path` and returns its address.
    QString image(const QString& path, int width) {
        LoopbackHttpServer::Reply reply;
        reply.body = pngOfWidth(width);
        server.route(path.toUtf8(), reply);
        return server.url(path);
    }
    // Rows from 2 on: product name (column 1), addresses (column 3), folder (column 4).
    void putRows(const QList<QStringList>& rows) {
        putCells(workspace, slot, [&](app::Grid& g) {
            g.setRowCount(std::max(g.rowCount(), int(rows.size()) + 3));
            g.setRowTexts(1, {"Название", "", "Картинки", "Папка"});
            for (int i = 0; i < rows.size(); ++i)
                g.setRowTexts(i + 2, rows[i]);
        });
    }
    bool download() {
        QSignalSpy finished(&run, &ImageDownloadRun::finished);
        if (!run.start(slot, settings, {}, {}))
            return false;
        return finished.count() > 0 || finished.wait(kEventWaitMs);
    }
    QString cell(int row) const { return workspace.sheet(slot).grid().cellAtColRow(3, row); }
    // How the download window reads its references now, for one row: with `now` as its settings.
    QList<app::ReferenceFolder> readers(const ImageDownloadSettings& now, int row) const {
        const ImageDownloadRunSettings s = makeImageDownloadRunSettings(now, {}, {});
        return {downloadReferenceFolder(s, rowFolderOf(workspace.sheet(slot).grid(), row, s))};
    }
    // The widths of the files the cell opening opens for a row's cell, read with `now`; a web address
    // counts as 0, anything else (not found, several files) as -1.
    QList<int> opened(const ImageDownloadSettings& now, int row) const {
        QList<int> widths;
        for (const app::CellReference& r : app::cellReferences(cell(row), readers(now, row)))
            widths.append(r.kind == app::CellReference::Kind::Web         ? 0
                          : r.kind == app::CellReference::Kind::LocalFile ? widthOf(r.path)
                                                                          : -1);
        return widths;
    }
    ImageRenamingCounts rename(const ImageDownloadSettings& now, bool keepFolders) {
        ImageRenamingSettings renaming;
        renaming.folder = settings.saveFolder;
        renaming.startRow = 2;
        renaming.keepFolders = keepFolders;
        renamingNotifier.messages.clear();
        return RenameImagesInTable(workspace, slot, renaming, renamingNotifier,
                                   [&](int row) { return readers(now, row); });
    }

    LoopbackHttpServer server;
    QTemporaryDir dir;
    QString root;
    app::Workspace workspace;
    ScriptedNotifier notifier;
    ScriptedNotifier renamingNotifier;
    ImageDownloadRun run{workspace, notifier};
    int slot = -1;
    ImageDownloadSettings settings;
};

} // namespace

// A run with a folders column of two-level names and a per-folder limit writes "images/Ofisnye/p1.png" for
// "Kresla/Ofisnye/p1.png", and gives a row of another folder that shares an address the reference of the
// file saved for the first. Whatever the download window's folders and limit fields say by then (a restart
// puts them back to 0), the cell opening opens every row's own files, and the renaming renames every one of
// them and removes none; failed addresses stay in their cells, counted apart.
TEST_F(DownloadedReferences, AreReadBackToTheirFilesWhateverTheWindowsSettingsNow) {
    constexpr int kRows = 30;
    constexpr int kSharedWidth = 100;
    const QString shared = image("/u/shared5.png", kSharedWidth);
    const QString failed = server.url("/missing/404.png");
    QList<QStringList> rows;
    QList<QList<int>> expected; // per row, the widths its cell opens (0: a web address)
    for (int i = 0; i < kRows; ++i) {
        QString urls = image(QStringLiteral("/u/p%1.png").arg(i), i + 1);
        QList<int> widths{i + 1};
        if (i % 5 == 0) {
            urls += u',' + shared;
            widths.append(kSharedWidth);
        }
        if (i % 7 == 3) {
            urls += u',' + failed;
            widths.append(0);
        }
        rows.append({QStringLiteral("Товар %1").arg(i), "", urls, i < 20 ? "Кресла/Офисные" : "Шкафы"});
        expected.append(widths);
    }
    putRows(rows);
    settings.foldersColumn = 4;
    settings.imagesPerFolder = 4;
    ASSERT_TRUE(download());
    EXPECT_EQ(run.counts().failed, 4);
    EXPECT_EQ(cell(2), "images/Ofisnye/p0.png,images/Ofisnye/shared5.png");
    EXPECT_TRUE(QFileInfo(settings.saveFolder + "Kresla/Ofisnye_2/p4.png").isFile());
    const QStringList files = filesBelow(root);
    ASSERT_EQ(files.size(), kRows + 1);

    ImageDownloadSettings reset = settings;
    reset.foldersColumn = 0;
    reset.imagesPerFolder = 0;
    for (const ImageDownloadSettings& now : {settings, reset})
        for (int i = 0; i < kRows; ++i)
            EXPECT_EQ(opened(now, i + 2), expected[i])
                << "row " << i + 2 << ": " << cell(i + 2).toStdString();

    for (const bool keepFolders : {true, false}) {
        SCOPED_TRACE(keepFolders);
        const ImageRenamingCounts counts = rename(reset, keepFolders);
        EXPECT_EQ(counts.notFound, 0);
        EXPECT_EQ(counts.failed, 0);
        EXPECT_EQ(counts.uncertain, 0);
        EXPECT_EQ(counts.addresses, 4);
        EXPECT_EQ(counts.renamed, keepFolders ? kRows + 1 : 0);
        EXPECT_EQ(counts.duplicates, 5);
        EXPECT_TRUE(renamingNotifier.texts().value(0).contains("\r\nАдресов в сети оставлено: 4"));
        EXPECT_EQ(filesBelow(root).size(), kRows + 1);
        for (int i = 0; i < kRows; ++i)
            EXPECT_EQ(opened(reset, i + 2), expected[i]) << cell(i + 2).toStdString();
    }
    EXPECT_EQ(cell(2), "images/Ofisnye/Tovar-0.png,images/Ofisnye/Tovar-0_2.png");
    EXPECT_EQ(cell(22).section(u',', 1), "images/Ofisnye/Tovar-0_2.png");
    EXPECT_TRUE(cell(5).endsWith(u',' + failed));
}

// An address shared by rows of two folders whose reference would name another file too from the second
// row (a folder of the same last name elsewhere holds a file of that name) gives that row a copy of its own.
// Read with the window's settings every row opens its own file; read without them, the ambiguous reference
// is kept and listed by the renaming, and no other file is renamed.
TEST_F(DownloadedReferences, ACacheHitItsRowCouldNotReadBackIsACopyOfItsOwn) {
    ASSERT_TRUE(writeFileBytes(settings.saveFolder + "Stoly/Ofisnye/shared5.png", pngOfWidth(7)));
    const QString shared = image("/u/shared5.png", 100);
    putRows({{"Кресло", "", shared, "Кресла/Офисные"}, {"Шкаф", "", shared, "Шкафы"}});
    settings.foldersColumn = 4;
    settings.imagesPerFolder = 20;
    ASSERT_TRUE(download());
    EXPECT_EQ(cell(2), "images/Ofisnye/shared5.png");
    EXPECT_EQ(cell(3), "images/SHkafy/shared5.png");
    EXPECT_EQ(run.counts().downloaded, 2);
    EXPECT_EQ(opened(settings, 2), QList<int>{100});
    EXPECT_EQ(opened(settings, 3), QList<int>{100});

    ImageDownloadSettings reset = settings;
    reset.foldersColumn = 0;
    reset.imagesPerFolder = 0;
    EXPECT_EQ(opened(reset, 2), QList<int>{-1});
    EXPECT_EQ(app::cellReference(cell(2), readers(reset, 2)).kind, app::CellReference::Kind::Ambiguous);
    const ImageRenamingCounts counts = rename(reset, true);
    EXPECT_EQ(counts.uncertain, 1);
    EXPECT_EQ(counts.notFound, 0);
    EXPECT_EQ(counts.renamed, 1);
    EXPECT_EQ(cell(2), "images/Ofisnye/shared5.png");
    EXPECT_EQ(cell(3), "images/SHkafy/SHkaf.png");
    EXPECT_EQ(widthOf(settings.saveFolder + "Stoly/Ofisnye/shared5.png"), 7);
    EXPECT_EQ(widthOf(settings.saveFolder + "Kresla/Ofisnye/shared5.png"), 100);
    EXPECT_TRUE(renamingNotifier.texts().value(0).contains(
        "\r\nНе удалось однозначно определить файл: 1 (оставлены в ячейках как были):\r\n"
        "images/Ofisnye/shared5.png — подходят: "));
}

// With a limit and no folders column the run numbers the save folder itself beside it ("Images_2/"): the
// renaming renames the files there too rather than refusing them as lying outside its folder.
TEST_F(DownloadedReferences, TheNumberedSaveFoldersAreRenamedToo) {
    putRows({{"Стол", "", image("/u/1.png", 1) + u',' + image("/u/2.png", 2) + u',' + image("/u/3.png", 3)}});
    settings.imagesPerFolder = 2;
    ASSERT_TRUE(download());
    EXPECT_EQ(cell(2), "images/Images/1.png,images/Images/2.png,images/Images_2/3.png");
    ImageDownloadSettings reset = settings;
    reset.imagesPerFolder = 0;
    const ImageRenamingCounts counts = rename(reset, true);
    EXPECT_EQ(counts.renamed, 3);
    EXPECT_EQ(counts.failed, 0);
    EXPECT_EQ(cell(2), "images/Images/Stol.png,images/Images/Stol_2.png,images/Images_2/Stol.png");
    EXPECT_EQ(widthOf(root + "Images_2/Stol.png"), 3);
    EXPECT_EQ(opened(reset, 2), (QList<int>{1, 2, 3}));
}

// A web address is never a file reference for the renaming: it stays as written, beside the renamed files,
// and is counted apart; an address whose last part names a local file leaves that file alone. A reference to
// a file that is truly missing is still removed, and a row's own file still takes its product's name.
TEST(ImageRenamingAddresses, StayAsWrittenAndAreNeverReadByTheirBareName) {
    QTemporaryDir dir;
    const QString folder = dir.path() + "/Images/";
    for (const char* name : {"a.jpg", "b.jpg", "own.jpg"})
        ASSERT_TRUE(writeFileBytes(folder + name, name));
    app::Workspace workspace;
    const int slot = workspace.createBlankSheet();
    const QList<QStringList> rows = {
        {"Первый", "", "images/a.jpg,http://shop.example/404.jpg"},
        {"Второй", "", "http://shop.example/p2.jpg"},
        {"Третий", "", "https://shop.example/upload/iblock/b.jpg"},
        {"Четвертый", "", "images/gone.jpg, own.jpg ,ftp://files.example/x.jpg, //cdn.example/b.jpg"},
    };
    putCells(workspace, slot, [&](app::Grid& g) {
        for (int i = 0; i < rows.size(); ++i)
            g.setRowTexts(i + 2, rows[i]);
    });
    for (const bool keepFolders : {false, true}) {
        SCOPED_TRACE(keepFolders);
        ImageRenamingSettings settings;
        settings.folder = folder;
        settings.startRow = 2;
        settings.keepFolders = keepFolders;
        ScriptedNotifier notifier;
        const ImageRenamingCounts counts = RenameImagesInTable(workspace, slot, settings, notifier, [](int) {
            return QList<app::ReferenceFolder>{{"", "images/"}};
        });
        const app::Grid& grid = workspace.sheet(slot).grid();
        EXPECT_EQ(grid.cellAtColRow(3, 2), "images/Pervyj.jpg,http://shop.example/404.jpg");
        EXPECT_EQ(grid.cellAtColRow(3, 3), "http://shop.example/p2.jpg");
        EXPECT_EQ(grid.cellAtColRow(3, 4), "https://shop.example/upload/iblock/b.jpg");
        EXPECT_EQ(grid.cellAtColRow(3, 5), "CHetvertyj.jpg,ftp://files.example/x.jpg,//cdn.example/b.jpg");
        EXPECT_EQ(counts.addresses, 5);
        EXPECT_EQ(counts.notFound, keepFolders ? 0 : 1);
        EXPECT_EQ(counts.renamed, keepFolders ? 0 : 2);
        EXPECT_EQ(fileBytes(folder + "b.jpg"), "b.jpg");
        EXPECT_EQ(
            notifier.texts().value(0),
            QStringLiteral("Переименовано файлов на диске: %1\r\nДублей файлов: 0\r\nНе найдено файлов: "
                           "%2 (удалены из ячеек)\r\nАдресов в сети оставлено: 5")
                .arg(keepFolders ? 0 : 2)
                .arg(keepFolders ? 0 : 1));
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name),
              (QStringList{"CHetvertyj.jpg", "Pervyj.jpg", "b.jpg"}));
    for (const char* text :
         {"http://x/a.jpg", "HTTPS://x/a.jpg", "ftp://x/a.jpg", "//x/a.jpg", " s3://b/k.jpg"})
        EXPECT_TRUE(isWebAddress(QString::fromUtf8(text))) << text;
    for (const char* text : {"C://Images/a.jpg", "images/a.jpg", "/home/u/a.jpg", "a://", "1a://x.jpg"})
        EXPECT_FALSE(isWebAddress(QString::fromUtf8(text))) << text;
}
