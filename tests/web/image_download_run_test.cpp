#include "app/workspace.h"
#include "file_bytes.h"
#include "loopback_ftp_server.h"
#include "loopback_http_server.h"
#include "scripted_notifier.h"
#include "silent_tcp_server.h"
#include "test_time.h"
#include "web/image_download_run.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace gridora;
using namespace gridora::web;

namespace {

QByteArray translucentPngBytes(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(QColor(10, 200, 30, 128));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// What the image routes answer: a real image, for a download counts only bytes of a known image format.
const QByteArray& imageBytes() {
    static const QByteArray bytes = translucentPngBytes(3, 2);
    return bytes;
}

class DownloadRun : public ::testing::Test {
protected:
    void SetUp() override {
        LoopbackHttpServer::Reply image;
        image.body = imageBytes();
        server.routePrefix("/img/", image);
        LoopbackHttpServer::Reply png;
        png.body = translucentPngBytes(40, 20);
        server.routePrefix("/png/", png);
        slot = workspace.createBlankSheet();
        settings.saveFolder = dir.path() + "/Images/";
        settings.threadCount = 4;
        settings.saveCache = false;
        run.downloadOptions.retryPauseMs = 10;
        run.downloadOptions.limits.stallTimeoutSec = 5;
        run.ftpOptions.retryPauseMs = 10;
        run.ftpOptions.makeDirPauseMs = 10;
    }
    const app::Grid& grid() const { return workspace.sheet(slot).grid(); }
    void setCell(int col, int row, const QString& text) {
        workspace.editTable(slot, app::TableExtent::cell(col, row),
                            [&](app::Grid& g) { return g.setCellAtColRow(col, row, text); });
    }
    void setUrlCells(const QStringList& cells, int column = 3) {
        workspace.editTable(slot, app::TableExtent::wholeTable(), [&](app::Grid& g) {
            g.setRowCount(std::max(g.rowCount(), int(cells.size()) + 3));
            for (int i = 0; i < cells.size(); ++i)
                g.setCellAtColRow(column, i + 2, cells[i]);
            return true;
        });
    }
    bool runToEnd() {
        QSignalSpy finished(&run, &ImageDownloadRun::finished);
        if (!run.start(slot, settings, ftp, processing))
            return false;
        return finished.count() > 0 || finished.wait(60000);
    }
    QString url(const QString& path) const { return server.url(path); }
    // `count` rows whose images arrive in two pieces `pauseMs` apart; returns the URL cells.
    QStringList setSlowRows(int count, int pauseMs) {
        LoopbackHttpServer::Reply slow;
        slow.body = imageBytes();
        slow.pieces = 2;
        slow.pauseMs = pauseMs;
        server.routePrefix("/slow/", slow);
        QStringList cells;
        for (int i = 0; i < count; ++i)
            cells.append(url(QStringLiteral("/slow/%1.jpg").arg(i)));
        setUrlCells(cells);
        return cells;
    }
    // Starts the run and waits until a worker has taken its first row.
    void startAndWaitForTheFirstRow() {
        ASSERT_TRUE(run.start(slot, settings, ftp, processing));
        ASSERT_TRUE(QTest::qWaitFor([&] { return run.counts().lastRowHandedOut > 0; }, kEventWaitMs));
    }

    LoopbackHttpServer server;
    QTemporaryDir dir;
    app::Workspace workspace;
    ScriptedNotifier notifier;
    ImageDownloadRun run{workspace, notifier};
    int slot = -1;
    ImageDownloadSettings settings;
    FtpSettings ftp;
    ImageProcessingSettings processing;
};

} // namespace

TEST_F(DownloadRun, AThousandRowsWithTenWorkers) {
    QStringList cells;
    for (int i = 0; i < 1000; ++i)
        cells.append(url(QStringLiteral("/img/a%1.jpg").arg(i)) + u',' +
                     url(QStringLiteral("/img/b%1.png").arg(i)) + u',' + url("/img/shared.jpg"));
    setUrlCells(cells);
    settings.threadCount = 10;
    ASSERT_TRUE(runToEnd());
    const ImageDownloadCounts c = run.counts();
    EXPECT_EQ(c.downloaded, 2001);
    EXPECT_EQ(c.fromCache, 999);
    EXPECT_EQ(c.failed, 0);
    EXPECT_EQ(c.lastRow, 1001);
    EXPECT_EQ(server.hits("/img/shared.jpg"), 1);
    for (int i = 0; i < 1000; ++i) {
        const QString expected = QStringLiteral("images/a%1.jpg,images/b%1.png,images/shared.jpg").arg(i);
        ASSERT_EQ(grid().cellAtColRow(3, i + 2), expected) << i;
        ASSERT_EQ(fileBytes(settings.saveFolder + QStringLiteral("a%1.jpg").arg(i)), imageBytes());
    }
    EXPECT_EQ(QDir(settings.saveFolder).entryList(QDir::Files | QDir::Hidden).size(), 2001);
    EXPECT_TRUE(workspace.sheet(slot).modified());
    EXPECT_FALSE(workspace.isBusy(slot));
    // One undo brings every address back.
    ASSERT_TRUE(workspace.restoreSnapshot(slot));
    EXPECT_EQ(grid().cellAtColRow(3, 500), cells[498]);
}

TEST_F(DownloadRun, FailedAddressesAreLeftOutAndListed) {
    QDir().mkpath(settings.saveFolder);
    {
        QFile existing(settings.saveFolder + "kept.jpg");
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("an image from before");
    }
    settings.numberedRenaming = false;
    settings.namesColumn = 4;
    setUrlCells({url("/img/1.jpg") + u',' + url("/missing/2.jpg"), url("/missing/3.jpg"), "no address here",
                 "images/earlier.jpg"});
    setCell(4, 3, "kept");
    settings.threadCount = 1;
    ASSERT_TRUE(runToEnd());
    // An address that failed stays in its cell, behind the references of the row's other images.
    EXPECT_EQ(grid().cellAtColRow(3, 2), "images/1.jpg," + url("/missing/2.jpg"));
    EXPECT_EQ(grid().cellAtColRow(3, 3), url("/missing/3.jpg"));
    // A cell without an address (a reference an earlier run wrote, say) stays as it is.
    EXPECT_EQ(grid().cellAtColRow(3, 4), "no address here");
    EXPECT_EQ(grid().cellAtColRow(3, 5), "images/earlier.jpg");
    EXPECT_EQ(run.failedUrls(), url("/missing/2.jpg") + "\r\n" + url("/missing/3.jpg") + "\r\n");
    EXPECT_EQ(run.counts().failed, 2);
    // Two attempts per failed address; the image that was there stays, no empty placeholder is left.
    EXPECT_EQ(server.hits("/missing/3.jpg"), 2);
    EXPECT_EQ(fileBytes(settings.saveFolder + "kept.jpg"), "an image from before");
    EXPECT_FALSE(QFileInfo::exists(settings.saveFolder + "2.jpg"));
}

TEST_F(DownloadRun, FailedAddressesLeaveTheCellsOnlyWhenThatIsChosen) {
    settings.dropFailedAddresses = true;
    setUrlCells({url("/img/1.jpg") + u',' + url("/missing/2.jpg"), url("/missing/3.jpg")});
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(grid().cellAtColRow(3, 2), "images/1.jpg");
    EXPECT_EQ(grid().cellAtColRow(3, 3), "");
    EXPECT_EQ(run.counts().failed, 2);
}

// A second run over the cells the first one wrote fetches nothing again and changes nothing, whatever
// the prefixes; local references beside fresh addresses stay where they are.
TEST_F(DownloadRun, ASecondRunKeepsItsOwnAndOtherLocalReferences) {
    struct Case {
        const char* name;
        QString referencePrefix;
        QString urlPrefix;
        QString cell;
        QString written;
    };
    const QString shop = url("/shop/img/"); // answers 404, as an address that is no image yet would
    const Case cases[] = {
        {"URL prefix", "images/", url("/site"), url("/img/r1.jpg"), "images/r1.jpg"},
        {"web reference prefix", shop, QString(), url("/img/r1.jpg"), shop + "r1.jpg"},
        {"both prefixes", shop, url("/site"), url("/img/r1.jpg"), shop + "r1.jpg"},
        {"no reference prefix, URL prefix", QString(), url("/site"), url("/img/r1.jpg"), "r1.jpg"},
        {"local reference beside an address", "images/", QString(), "images/p1.jpg," + url("/img/p2.jpg"),
         "images/p1.jpg,images/p2.jpg"},
        {"absolute local path beside an address", "images/", url("/site"),
         dir.path() + "/own.jpg," + url("/img/p3.jpg"), dir.path() + "/own.jpg,images/p3.jpg"},
        {"relative address behind the URL prefix", "images/", url("/img"), "new.jpg", "images/new.jpg"},
    };
    QFile own(dir.path() + "/own.jpg");
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write(imageBytes());
    own.close();
    int caseNumber = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.saveFolder = dir.path() + QStringLiteral("/Images%1/").arg(++caseNumber);
        settings.referencePrefix = c.referencePrefix;
        settings.urlPrefix = c.urlPrefix;
        setUrlCells({c.cell});
        ASSERT_TRUE(runToEnd());
        EXPECT_EQ(grid().cellAtColRow(3, 2), c.written);
        EXPECT_EQ(run.counts().failed, 0);
        const int hits = server.totalHits();
        ASSERT_TRUE(runToEnd());
        EXPECT_EQ(grid().cellAtColRow(3, 2), c.written);
        EXPECT_EQ(run.counts().failed, 0);
        EXPECT_EQ(run.counts().downloaded, 0);
        EXPECT_EQ(server.totalHits(), hits);
    }
}

TEST_F(DownloadRun, SeparatorsPrefixesFoldersAndNames) {
    settings.separator = ",[OUT]; ";
    settings.referencePrefix = "/pics/";
    settings.urlPrefix = server.url("/img/");
    settings.foldersColumn = 5;
    settings.namesColumn = 4;
    setUrlCells({"a.jpg,/b.jpg", "c.jpg"});
    setCell(4, 2, "Синий чайник");
    setCell(5, 2, "Посуда/Чайники");
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(grid().cellAtColRow(3, 2),
              "/pics/Posuda/CHajniki/Sinij-chajnik.jpg; /pics/Posuda/CHajniki/Sinij-chajnik_1.jpg");
    EXPECT_EQ(grid().cellAtColRow(3, 3), "/pics/Untitled/c.jpg");
    EXPECT_TRUE(QFileInfo::exists(settings.saveFolder + "Posuda/CHajniki/Sinij-chajnik_1.jpg"));
}

TEST_F(DownloadRun, ReEncodingAndConversion) {
    settings.recompress = true;
    processing.convertToJpg = true;
    processing.width = 10;
    // A PNG cut after its header: taken for an image, but the re-encoding cannot read it.
    LoopbackHttpServer::Reply broken;
    broken.body = translucentPngBytes(40, 20).left(40);
    server.routePrefix("/broken/", broken);
    setUrlCells({url("/png/p.png"), url("/broken/cut.png")});
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(grid().cellAtColRow(3, 2), "images/p.jpg");
    const QString converted = settings.saveFolder + "p.jpg";
    EXPECT_EQ(QImageReader(converted).format(), "jpeg");
    EXPECT_EQ(QImage(converted).size(), QSize(10, 5));
    // A file that cannot be re-encoded stays as downloaded, and is counted.
    EXPECT_EQ(fileBytes(settings.saveFolder + "cut.jpg"), broken.body);
    EXPECT_EQ(run.counts().downloaded, 2);
    EXPECT_EQ(run.counts().notReEncoded, 1);
    EXPECT_TRUE(imageDownloadStatusLine(run.counts()).endsWith("   не обработано: 1"));
}

TEST_F(DownloadRun, AnAnswerThatIsNoImageIsAnErrorNeitherSavedNorUploadedNorReferenced) {
    LoopbackFtpServer ftpServer("shop", "pw");
    ftp.userName = "shop";
    ftp.password = "pw";
    ftp.server = ftpServer.serverText();
    ftp.passiveMode = true;
    settings.uploadToFtp = true;
    settings.threadCount = 1;
    LoopbackHttpServer::Reply page;
    page.body = "<html><body>Not found</body></html>\r\n";
    page.headers = {{"Content-Type", "image/jpeg"}};
    server.routePrefix("/page/", page);
    setUrlCells({url("/page/notimage.jpg"), url("/img/good.jpg") + u',' + url("/page/other.png")});
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(grid().cellAtColRow(3, 2), url("/page/notimage.jpg"));
    EXPECT_EQ(grid().cellAtColRow(3, 3), "images/good.jpg," + url("/page/other.png"));
    EXPECT_EQ(run.counts().downloaded, 1);
    EXPECT_EQ(run.counts().failed, 2);
    EXPECT_EQ(run.counts().uploaded, 1);
    EXPECT_EQ(run.counts().notUploaded, 0);
    EXPECT_EQ(run.failedUrls(), url("/page/notimage.jpg") + "\r\n" + url("/page/other.png") + "\r\n");
    EXPECT_FALSE(QFileInfo::exists(settings.saveFolder + "notimage.jpg"));
    EXPECT_FALSE(QFileInfo::exists(settings.saveFolder + "other.png"));
    EXPECT_FALSE(QFileInfo::exists(ftpServer.root() + "/notimage.jpg"));
    EXPECT_TRUE(QFileInfo::exists(ftpServer.root() + "/good.jpg"));
}

TEST_F(DownloadRun, RunningAgainAfterAStopKeepsTheReferencesWritten) {
    const QStringList cells = setSlowRows(12, 150);
    settings.threadCount = 2;
    QSignalSpy finished(&run, &ImageDownloadRun::finished);
    startAndWaitForTheFirstRow();
    run.stop();
    ASSERT_TRUE(finished.wait(kEventWaitMs));
    QStringList written;
    for (int i = 0; i < 12; ++i)
        if (grid().cellAtColRow(3, i + 2).startsWith("images/"))
            written.append(grid().cellAtColRow(3, i + 2));
    ASSERT_FALSE(written.isEmpty());

    ASSERT_TRUE(runToEnd());
    for (int i = 0; i < 12; ++i)
        EXPECT_TRUE(grid().cellAtColRow(3, i + 2).startsWith("images/")) << i;
    for (int i = 0; i < written.size(); ++i)
        EXPECT_EQ(grid().cellAtColRow(3, i + 2), written[i]);
    EXPECT_EQ(run.counts().failed, 0);
}

TEST_F(DownloadRun, TheCacheFileCarriesReferencesToTheNextRun) {
    settings.saveCache = true;
    settings.cacheFile = dir.path() + "/cache.txt";
    setUrlCells({url("/img/1.jpg"), url("/img/2.jpg")});
    ASSERT_TRUE(runToEnd());
    const QByteArray bytes = fileBytes(settings.cacheFile);
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QString file = QString::fromUtf8(bytes);
    EXPECT_TRUE(
        file.contains("127.0.0.1:" + QString::number(server.port()) + "/img/1.jpg{DATASEP}1.jpg\r\n"));

    setUrlCells({url("/img/2.jpg"), url("/img/1.jpg")});
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(run.counts().fromCache, 2);
    EXPECT_EQ(server.hits("/img/1.jpg"), 1);
    EXPECT_EQ(grid().cellAtColRow(3, 2), "images/2.jpg");

    // With the cache off nothing is read, and the same address is fetched again under a new name.
    settings.useCache = false;
    setUrlCells({url("/img/1.jpg")});
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(grid().cellAtColRow(3, 2), "images/1_1.jpg");
}

TEST_F(DownloadRun, StopLeavesTheRowsNotHandedOut) {
    const QStringList cells = setSlowRows(20, 200);
    settings.threadCount = 2;
    QSignalSpy finished(&run, &ImageDownloadRun::finished);
    startAndWaitForTheFirstRow();
    run.stop();
    ASSERT_TRUE(finished.wait(kEventWaitMs));
    int written = 0;
    for (int i = 0; i < 20; ++i)
        written += grid().cellAtColRow(3, i + 2).startsWith("images/") ? 1 : 0;
    EXPECT_GE(written, 1);
    EXPECT_LE(written, 2);
    EXPECT_EQ(grid().cellAtColRow(3, 21), cells[19]);
    EXPECT_FALSE(run.running());
}

TEST_F(DownloadRun, StartsThatEndAtOnceOrNotAtAll) {
    setUrlCells({url("/img/1.jpg")});
    settings.startRow = 50;
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(grid().cellAtColRow(3, 2), url("/img/1.jpg"));
    EXPECT_FALSE(run.running());

    const QString aFile = dir.path() + "/file";
    QFile(aFile).open(QIODevice::WriteOnly);
    settings.saveFolder = aFile + "/sub/";
    EXPECT_FALSE(run.start(slot, settings, ftp, processing));
    ASSERT_EQ(notifier.texts().size(), 1);
    EXPECT_TRUE(notifier.texts()[0].startsWith("Программа не может создать папку "));
}

TEST_F(DownloadRun, TheTabIsBusyUntilTheRunEndsOrIsBrokenOff) {
    LoopbackHttpServer::Reply stalled;
    stalled.body = "never sent";
    stalled.stall = true;
    server.routePrefix("/stall/", stalled);
    QStringList cells;
    for (int i = 0; i < 10; ++i)
        cells.append(url(QStringLiteral("/stall/%1.jpg").arg(i)));
    setUrlCells(cells);
    run.downloadOptions.limits.stallTimeoutSec = 60;
    ASSERT_TRUE(run.start(slot, settings, ftp, processing));
    EXPECT_TRUE(workspace.isBusy(slot));
    EXPECT_FALSE(workspace.closeSheet(slot));
    // A second run over the same tab is refused with the busy message.
    ImageDownloadRun second(workspace, notifier);
    EXPECT_FALSE(second.start(slot, settings, ftp, processing));
    EXPECT_EQ(notifier.texts().value(0), app::kTableBusyMessage);
    QTest::qWait(100);
    run.abort(); // breaks the stalled transfers off and joins the workers
    EXPECT_FALSE(run.running());
    EXPECT_FALSE(workspace.isBusy(slot));
    QTest::qWait(50);
    EXPECT_EQ(grid().cellAtColRow(3, 2), cells[0]);
}

TEST_F(DownloadRun, AStopAskedForTheTabEndsTheRun) {
    const QStringList cells = setSlowRows(30, 100);
    settings.threadCount = 1;
    QSignalSpy finished(&run, &ImageDownloadRun::finished);
    startAndWaitForTheFirstRow();
    workspace.requestStop(slot); // what closing the program asks of every busy tab
    ASSERT_TRUE(finished.wait(kEventWaitMs));
    EXPECT_LT(run.counts().lastRowHandedOut, 10);
    EXPECT_EQ(grid().cellAtColRow(3, 31), cells[29]);
    EXPECT_FALSE(workspace.isBusy(slot));
}

TEST_F(DownloadRun, UploadsEveryDownloadedFile) {
    LoopbackFtpServer ftpServer("shop", "pw");
    ftp.userName = "shop";
    ftp.password = "pw";
    ftp.server = ftpServer.serverText();
    ftp.folder = "/www/img";
    ftp.passiveMode = true;
    settings.uploadToFtp = true;
    settings.foldersColumn = 4;
    setUrlCells({url("/img/1.jpg"), url("/img/2.jpg")});
    setCell(4, 2, "cat");
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(run.counts().uploaded, 2);
    EXPECT_EQ(fileBytes(ftpServer.root() + "/www/img/cat/1.jpg"), imageBytes());
    EXPECT_EQ(fileBytes(ftpServer.root() + "/www/img/Untitled/2.jpg"), imageBytes());

    // Without a password nothing is uploaded or counted.
    ftp.password.clear();
    setUrlCells({url("/img/3.jpg")});
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(run.counts().uploaded + run.counts().notUploaded, 0);
    EXPECT_EQ(imageDownloadFtpStatusLine(run.counts(), run.uploading()), "ftp   uploaded: 0   ошибка: 0");
}

TEST_F(DownloadRun, StopBreaksOffAnUploadToAServerThatDoesNotAnswer) {
    SilentTcpServer silent;
    ftp.userName = "shop";
    ftp.password = "pw";
    ftp.server = QStringLiteral("127.0.0.1[PORT]%1").arg(silent.port());
    ftp.passiveMode = true;
    settings.uploadToFtp = true;
    settings.threadCount = 1;
    run.ftpOptions = FtpUploadOptions(); // the program's limits: five attempts of up to 30 s each
    setUrlCells({url("/img/1.jpg"), url("/img/2.jpg")});
    QSignalSpy finished(&run, &ImageDownloadRun::finished);
    ASSERT_TRUE(run.start(slot, settings, ftp, processing));
    ASSERT_TRUE(silent.waitForConnections(1));
    // The window's ftp line says what the run waits for.
    const QString waiting = QStringLiteral("подключение к 127.0.0.1:%1, попытка 1 из 5").arg(silent.port());
    EXPECT_EQ(run.counts().ftpWait, waiting);
    EXPECT_EQ(imageDownloadFtpStatusLine(run.counts(), true), "ftp   uploaded: 0   ошибка: 0   " + waiting);
    run.stop();
    // The hanging attempt is broken off and no other starts: the run ends long before the attempts
    // would have run out.
    ASSERT_TRUE(finished.count() > 0 || finished.wait(60000));
    EXPECT_EQ(silent.connections(), 1);
    EXPECT_EQ(run.counts().uploaded, 0);
    EXPECT_EQ(run.counts().notUploaded, 1);
    EXPECT_EQ(run.counts().ftpWait, QString());
    EXPECT_EQ(grid().cellAtColRow(3, 3), url("/img/2.jpg")); // the row after the stop is not handed out
}

TEST(DownloadStatus, Lines) {
    ImageDownloadCounts c{12, 40, 20, 2, 3, 5, 1, 0, QString()};
    EXPECT_EQ(imageDownloadStatusLine(c), "строка: 12/40   скачано: 20   ошибка: 2   взято из cache: 3");
    EXPECT_EQ(imageDownloadFtpStatusLine(c, true), "ftp   uploaded: 5   ошибка: 1");
    EXPECT_EQ(imageDownloadFtpStatusLine(c, false), "ftp   (upload не включен)");
    c.ftpWait = QStringLiteral("подключение к h:21, попытка 2 из 5");
    EXPECT_EQ(imageDownloadFtpStatusLine(c, true),
              "ftp   uploaded: 5   ошибка: 1   подключение к h:21, попытка 2 из 5");
    EXPECT_EQ(imageDownloadFtpStatusLine(c, false), "ftp   (upload не включен)");
}
