#include "app/workspace.h"
#include "file_bytes.h"
#include "link_attacker.h"
#include "loopback_ftp_server.h"
#include "loopback_http_server.h"
#include "scripted_notifier.h"
#include "silent_tcp_server.h"
#include "test_time.h"
#include "web/image_download_run.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <iostream>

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

// An answer whose body comes in two pieces `pauseMs` apart.
LoopbackHttpServer::Reply slowReply(int status, const QByteArray& body, int pauseMs) {
    LoopbackHttpServer::Reply reply;
    reply.status = status;
    reply.body = body;
    reply.pieces = 2;
    reply.pauseMs = pauseMs;
    return reply;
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
        server.routePrefix("/slow/", slowReply(200, imageBytes(), pauseMs));
        QStringList cells;
        for (int i = 0; i < count; ++i)
            cells.append(url(QStringLiteral("/slow/%1.jpg").arg(i)));
        setUrlCells(cells);
        return cells;
    }
    // Every downloaded file goes to `ftpServer` as user "shop", in passive mode.
    void uploadTo(const LoopbackFtpServer& ftpServer) {
        ftp.userName = "shop";
        ftp.password = "pw";
        ftp.server = ftpServer.serverText();
        ftp.passiveMode = true;
        settings.uploadToFtp = true;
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
        int fetched; // addresses the first run downloads
    };
    const QString shop = url("/shop/img/"); // answers 404, as an address that is no image yet would
    const Case cases[] = {
        {"URL prefix", "images/", url("/site"), url("/img/r1.jpg"), "images/r1.jpg", 1},
        {"web reference prefix", shop, QString(), url("/img/r1.jpg"), shop + "r1.jpg", 1},
        {"both prefixes", shop, url("/site"), url("/img/r1.jpg"), shop + "r1.jpg", 1},
        {"no reference prefix, URL prefix", QString(), url("/site"), url("/img/r1.jpg"), "r1.jpg", 1},
        {"local reference beside an address", "images/", QString(), "images/p1.jpg," + url("/img/p2.jpg"),
         "images/p1.jpg,images/p2.jpg", 1},
        {"absolute local path beside an address", "images/", url("/site"),
         dir.path() + "/own.jpg," + url("/img/p3.jpg"), dir.path() + "/own.jpg,images/p3.jpg", 1},
        {"relative address behind the URL prefix", "images/", url("/img"), "new.jpg", "images/new.jpg", 1},
        // Entries that merely begin with the reference prefix name no saved file yet: they are fetched.
        {"web reference prefix that begins the addresses", url("/img/"), QString(),
         url("/img/p1.jpg") + u',' + url("/img/p2.jpg"), url("/img/p1.jpg") + u',' + url("/img/p2.jpg"), 2},
        {"relative addresses that begin with the reference prefix", "images/", url("/img"),
         "images/p1.jpg,img/p2.jpg", "images/p1.jpg,images/p2.jpg", 2},
        {"absolute folder as the reference prefix", dir.path() + "/Images10/", url("/img"),
         dir.path() + "/Images10/p1.jpg", dir.path() + "/Images10/p1.jpg", 1},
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
        EXPECT_EQ(run.counts().downloaded, c.fetched);
        const int hits = server.totalHits();
        ASSERT_TRUE(runToEnd());
        EXPECT_EQ(grid().cellAtColRow(3, 2), c.written);
        EXPECT_EQ(run.counts().failed, 0);
        EXPECT_EQ(run.counts().downloaded, 0);
        EXPECT_EQ(server.totalHits(), hits);
    }
}

// References written into a folder of the folders column, with the per-folder limit (whose references
// begin with the last folder's name), are the run's own on the next run.
TEST_F(DownloadRun, ReferencesIntoRowFoldersAreRecognisedOnTheNextRun) {
    settings.urlPrefix = url("/img");
    settings.foldersColumn = 4;
    settings.imagesPerFolder = 1;
    setUrlCells({"n1.jpg,n2.jpg"});
    setCell(4, 2, "Посуда/Чайники");
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(grid().cellAtColRow(3, 2), "images/CHajniki/n1.jpg,images/CHajniki_2/n2.jpg");
    EXPECT_TRUE(QFileInfo(settings.saveFolder + "Posuda/CHajniki/n1.jpg").isFile());
    EXPECT_TRUE(QFileInfo(settings.saveFolder + "Posuda/CHajniki_2/n2.jpg").isFile());
    const int hits = server.totalHits();
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(run.counts().downloaded, 0);
    EXPECT_EQ(run.counts().failed, 0);
    EXPECT_EQ(server.totalHits(), hits);
    EXPECT_EQ(grid().cellAtColRow(3, 2), "images/CHajniki/n1.jpg,images/CHajniki_2/n2.jpg");
}

// Without a folders column the per-folder limit numbers the save folder itself: its siblings are made beside
// it, in the folder above, however the save folder's path was typed.
TEST_F(DownloadRun, AFullSaveFolderTakesItsNumberedSiblingsBesideIt) {
    settings.saveFolder = dir.path() + "//Images/";
    settings.imagesPerFolder = 1;
    setUrlCells({url("/img/1.jpg") + u',' + url("/img/2.jpg")});
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(run.counts().downloaded, 2);
    EXPECT_EQ(grid().cellAtColRow(3, 2), "images/Images/1.jpg,images/Images_2/2.jpg");
    EXPECT_EQ(fileBytes(dir.path() + "/Images/1.jpg"), imageBytes());
    EXPECT_EQ(fileBytes(dir.path() + "/Images_2/2.jpg"), imageBytes());
}

// A folder name cut to what a file system takes leaves room for the numbered folders after it.
TEST_F(DownloadRun, ALongRowFolderTakesItsNumberedSiblings) {
    settings.foldersColumn = 4;
    settings.imagesPerFolder = 1;
    setUrlCells({url("/img/1.jpg") + u',' + url("/img/2.jpg")});
    setCell(4, 2, QString(5000, u'a'));
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(run.counts().downloaded, 2);
    EXPECT_EQ(run.counts().failed, 0);
    const QString folder = QString(kMaxNameBytes - kFolderNumberBytes, u'a');
    EXPECT_EQ(grid().cellAtColRow(3, 2), "images/" + folder + "/1.jpg,images/" + folder + "_2/2.jpg");
    EXPECT_TRUE(QFileInfo(settings.saveFolder + folder + "_2/2.jpg").isFile());
}

// Rows that reach an address another row is fetching take its outcome: a failure leaves the address in
// every row that had it (counted once in each), a success gives each the reference of the saved file.
TEST_F(DownloadRun, RowsSharingAnAddressTakeItsOutcome) {
    server.routePrefix("/missing/", slowReply(404, "not here", 300));
    server.routePrefix("/slow/", slowReply(200, imageBytes(), 300));
    const QString failing = url("/missing/shared.jpg");
    const QString saved = url("/slow/common.jpg");
    QStringList cells;
    for (int i = 0; i < 12; ++i)
        cells.append(url(QStringLiteral("/img/own%1.jpg").arg(i)) + u',' + failing + u',' + saved);
    setUrlCells(cells);
    settings.threadCount = 10;
    ASSERT_TRUE(runToEnd());
    int keptFailing = 0;
    for (int i = 0; i < 12; ++i) {
        const QString cell = grid().cellAtColRow(3, i + 2);
        EXPECT_EQ(cell, QStringLiteral("images/own%1.jpg,").arg(i) + failing + ",images/common.jpg") << i;
        keptFailing += cell.contains(failing) ? 1 : 0;
    }
    std::cout << "rows keeping the shared failing address: " << keptFailing << " of 12\n";
    EXPECT_EQ(run.counts().failed, 12);
    EXPECT_EQ(run.counts().downloaded, 12 + 1);
    EXPECT_EQ(run.counts().fromCache, 11);
    // Rows planned after the failure try the address again (the cache forgets a failed address); each
    // download that failed lists it once.
    const int failingHits = server.hits("/missing/shared.jpg");
    EXPECT_GE(failingHits, 2);
    EXPECT_EQ(failingHits % 2, 0); // two attempts per download
    EXPECT_EQ(run.failedUrls(), QString(failing + "\r\n").repeated(failingHits / 2));
    EXPECT_EQ(server.hits("/slow/common.jpg"), 1);
    EXPECT_TRUE(QFileInfo(settings.saveFolder + "common.jpg").isFile());
    EXPECT_FALSE(QFileInfo::exists(settings.saveFolder + "shared.jpg"));

    // One address written in a cell in three spellings of one request (a #fragment, an escaped letter), on
    // one worker: fetched once, failed once.
    settings.threadCount = 1;
    const QString thrice =
        url("/missing/x.jpg") + u',' + url("/missing/x.jpg#top") + u',' + url("/missing/%78.jpg");
    QStringList onlyTheFirst(12);
    onlyTheFirst[0] = thrice;
    setUrlCells(onlyTheFirst);
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(grid().cellAtColRow(3, 2), thrice);
    EXPECT_EQ(run.counts().failed, 1);
    EXPECT_EQ(run.counts().fromCache, 0);
    EXPECT_EQ(server.hits("/missing/x.jpg"), 2); // two attempts of one download
}

// "…/a.jpg/" and "…/a.jpg" are two addresses: the first failing (slowly) never decides the second, however
// many workers share the rows.
TEST_F(DownloadRun, AddressesDifferingInTheirPathAreTwoAddressesOnAnyNumberOfWorkers) {
    server.route("/t/a.jpg/", slowReply(404, "not here", 300));
    LoopbackHttpServer::Reply image;
    image.body = imageBytes();
    server.route("/t/a.jpg", image);
    const QString base = settings.saveFolder;
    QMap<int, QStringList> cellsOnThreads;
    for (const int threads : {1, 10}) {
        settings.threadCount = threads;
        settings.saveFolder = base + QString::number(threads) + u'/';
        setUrlCells({url("/t/a.jpg/"), url("/t/a.jpg"), url("/img/other.jpg")});
        ASSERT_TRUE(runToEnd());
        cellsOnThreads[threads] = {grid().cellAtColRow(3, 2), grid().cellAtColRow(3, 3),
                                   grid().cellAtColRow(3, 4)};
        std::cout << threads << " thread(s): " << cellsOnThreads[threads].join(" | ").toStdString() << "\n";
        EXPECT_EQ(run.counts().failed, 1) << threads;
        EXPECT_EQ(run.counts().downloaded, 2) << threads;
    }
    EXPECT_EQ(cellsOnThreads[1], (QStringList{url("/t/a.jpg/"), "images/a.jpg", "images/other.jpg"}));
    EXPECT_EQ(cellsOnThreads[10], cellsOnThreads[1]);
    EXPECT_EQ(server.hits("/t/a.jpg"), 2);
}

// A link left in the save folder is never written through, nor a row folder that is a link: nothing lands
// outside the folder the user chose, whether a taken name is numbered or not.
TEST_F(DownloadRun, NothingIsWrittenThroughALinkOrOutsideTheSaveFolder) {
    const QString outside = dir.path() + "/outside/";
    ASSERT_TRUE(QDir().mkpath(outside) && QDir().mkpath(settings.saveFolder));
    ASSERT_TRUE(QFile::link("../outside/pwn.jpg", settings.saveFolder + "pwn.jpg")); // dangling
    ASSERT_TRUE(QFile::link(outside, settings.saveFolder + "Posuda"));
    settings.threadCount = 1;
    for (const bool numbered : {true, false}) {
        SCOPED_TRACE(numbered);
        settings.numberedRenaming = numbered;
        settings.foldersColumn = 0;
        setUrlCells({url("/img/pwn.jpg")});
        ASSERT_TRUE(runToEnd());
        // Numbered, the link's name is taken and the image gets the next one; unnumbered it is refused.
        EXPECT_EQ(grid().cellAtColRow(3, 2), numbered ? "images/pwn_1.jpg" : url("/img/pwn.jpg"));
        // A row folder that is a link out of the save folder is neither made nor written into.
        settings.foldersColumn = 4;
        setUrlCells({url("/img/deep.jpg")});
        setCell(4, 2, "Posuda/Inner");
        ASSERT_TRUE(runToEnd());
        EXPECT_EQ(grid().cellAtColRow(3, 2), url("/img/deep.jpg"));
        EXPECT_EQ(run.failedUrls(), url("/img/deep.jpg") + "\r\n");
        EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                  QStringList());
        EXPECT_TRUE(QFileInfo(settings.saveFolder + "pwn.jpg").isSymLink());
        setCell(4, 2, "");
    }
    EXPECT_EQ(fileBytes(settings.saveFolder + "pwn_1.jpg"), imageBytes());

    // The save folder the user chose may itself be a link: it is judged by its real path.
    const QString real = dir.path() + "/real/";
    ASSERT_TRUE(QDir().mkpath(real));
    ASSERT_TRUE(QFile::link(real, dir.path() + "/linked"));
    settings.saveFolder = dir.path() + "/linked/";
    settings.foldersColumn = 0;
    setUrlCells({url("/img/kept.jpg")});
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(grid().cellAtColRow(3, 2), "images/kept.jpg");
    EXPECT_EQ(fileBytes(real + "kept.jpg"), imageBytes());
}

// Another user who may write the save folder keeps putting links into a folder of the user's own at the
// names being saved, and keeps swapping a row folder for a link to it, while the run goes on: nothing lands
// there, a lost race is an error that keeps its address in the cell, and every file a cell names is a regular
// file inside the save folder holding the image.
TEST_F(DownloadRun, LinksPlantedWhileTheRunGoesOnAreNeverWrittenThrough) {
    if (!LinkAttacker::available())
        GTEST_SKIP() << "no atomic exchange of names here";
    const QString outside = dir.path() + "/outside";
    const QString save = settings.saveFolder;
    ASSERT_TRUE(QDir().mkpath(outside) && QDir().mkpath(save + "sub") && QDir().mkpath(save + "top"));
    constexpr int kRows = 300;
    QStringList cells;
    for (int i = 0; i < kRows; ++i)
        cells.append(url(QStringLiteral("/img/r%1.png").arg(i)));
    setUrlCells(cells);
    workspace.editTable(slot, app::TableExtent::wholeTable(), [&](app::Grid& g) {
        for (int i = 0; i < kRows; ++i)
            g.setCellAtColRow(4, i + 2, i % 2 ? "sub" : "top");
        return true;
    });
    settings.foldersColumn = 4;
    LinkAttacker attacker({{save + "sub", save + "top"}, {}, {save + "sub"}}, outside);
    ASSERT_TRUE(runToEnd());
    attacker.stop();
    EXPECT_GT(attacker.links(), 0);
    EXPECT_EQ(attacker.seenOutside(), QStringList());
    EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
              QStringList());
    const ImageDownloadCounts counts = run.counts();
    EXPECT_EQ(counts.downloaded + counts.failed, kRows);
    const QString realSave = QFileInfo(save).canonicalFilePath() + u'/';
    int saved = 0;
    int kept = 0;
    for (int i = 0; i < kRows; ++i) {
        const QString cell = grid().cellAtColRow(3, i + 2);
        if (cell == cells[i]) {
            ++kept;
            continue;
        }
        SCOPED_TRACE(cell.toStdString());
        ASSERT_TRUE(cell.startsWith("images/"));
        const QFileInfo file(save + cell.mid(7));
        EXPECT_FALSE(file.isSymLink());
        EXPECT_TRUE(file.isFile());
        EXPECT_TRUE(file.canonicalFilePath().startsWith(realSave));
        EXPECT_EQ(fileBytes(file.filePath()), imageBytes());
        ++saved;
    }
    EXPECT_EQ(saved, counts.downloaded);
    EXPECT_EQ(kept, counts.failed);
}

// The same user swaps a row folder for a link to a folder of the user's own holding private files of the
// names being saved, while the saved files are uploaded: the server only ever gets the downloaded images.
TEST_F(DownloadRun, AnUploadNeverSendsAFileALinkedRowFolderLeadsTo) {
    if (!LinkAttacker::available())
        GTEST_SKIP() << "no atomic exchange of names here";
    LoopbackFtpServer ftpServer("shop", "pw");
    uploadTo(ftpServer);
    const QString outside = dir.path() + "/outside/";
    const QString save = settings.saveFolder;
    ASSERT_TRUE(QDir().mkpath(outside) && QDir().mkpath(save + "sub"));
    const QByteArray secret = "the user's own private file";
    constexpr int kRows = 60;
    QStringList cells;
    for (int i = 0; i < kRows; ++i) {
        cells.append(url(QStringLiteral("/img/r%1.jpg").arg(i)));
        ASSERT_TRUE(writeFileBytes(outside + QStringLiteral("r%1.jpg").arg(i), secret));
    }
    workspace.editTable(slot, app::TableExtent::wholeTable(), [&](app::Grid& g) {
        for (int i = 0; i < kRows; ++i)
            g.setCellAtColRow(4, i + 2, "sub");
        return true;
    });
    settings.foldersColumn = 4;
    // On a busy machine the attacker can win every row's race, and a run that downloads nothing uploads
    // nothing: the run is made again (failed addresses stay in their cells) until some rows were downloaded.
    ImageDownloadCounts counts;
    int links = 0;
    for (int attempt = 0; attempt < 20 && counts.downloaded == 0; ++attempt) {
        setUrlCells(cells);
        LinkAttacker attacker({{}, {}, {save + "sub"}}, outside);
        ASSERT_TRUE(runToEnd());
        attacker.stop();
        links += attacker.links();
        counts = run.counts();
    }
    EXPECT_GT(links, 0);
    EXPECT_GT(counts.downloaded, 0);
    EXPECT_EQ(counts.uploaded + counts.notUploaded, counts.downloaded);
    int received = 0;
    for (QDirIterator it(ftpServer.root(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();
         ++received) {
        const QString file = it.next();
        EXPECT_EQ(fileBytes(file), imageBytes()) << file.toStdString();
    }
    EXPECT_EQ(received, counts.uploaded);
    for (int i = 0; i < kRows; ++i)
        EXPECT_EQ(fileBytes(outside + QStringLiteral("r%1.jpg").arg(i)), secret);
}

// A saved file emptied since is no saved image: the cache does not take it, and the address is fetched again
// into that very file, which the cell names again; no second, numbered file is left beside an empty one.
TEST_F(DownloadRun, AnEmptiedFileIsFetchedAgainNotTakenFromTheCache) {
    settings.saveCache = true;
    settings.cacheFile = dir.path() + "/cache.txt";
    setUrlCells({url("/img/1.jpg")});
    ASSERT_TRUE(runToEnd());
    ASSERT_EQ(grid().cellAtColRow(3, 2), "images/1.jpg");
    QFile emptied(settings.saveFolder + "1.jpg");
    ASSERT_TRUE(emptied.resize(0));
    setUrlCells({url("/img/1.jpg")});
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(run.counts().fromCache, 0);
    EXPECT_EQ(run.counts().downloaded, 1);
    EXPECT_EQ(grid().cellAtColRow(3, 2), "images/1.jpg");
    EXPECT_EQ(fileBytes(settings.saveFolder + "1.jpg"), imageBytes());
    EXPECT_EQ(QDir(settings.saveFolder).entryList(QDir::Files | QDir::Hidden), QStringList{"1.jpg"});
    EXPECT_EQ(server.hits("/img/1.jpg"), 2);
}

// An entry of the cache file whose file is gone is fetched again, never referenced.
TEST_F(DownloadRun, ACachedReferenceWhoseFileIsGoneIsFetchedAgain) {
    settings.saveCache = true;
    settings.cacheFile = dir.path() + "/cache.txt";
    setUrlCells({url("/img/1.jpg")});
    ASSERT_TRUE(runToEnd());
    ASSERT_TRUE(QFile::remove(settings.saveFolder + "1.jpg"));
    setUrlCells({url("/img/1.jpg")});
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(run.counts().fromCache, 0);
    EXPECT_EQ(run.counts().downloaded, 1);
    EXPECT_EQ(grid().cellAtColRow(3, 2), "images/1.jpg");
    EXPECT_TRUE(QFileInfo(settings.saveFolder + "1.jpg").isFile());
    EXPECT_EQ(server.hits("/img/1.jpg"), 2);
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
    uploadTo(ftpServer);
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
    // Stop once a row is written: the downloads in progress then are broken off.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return grid().cellAtColRow(3, 2).startsWith("images/"); }, kEventWaitMs));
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
    // The rows in hand (one per worker) get their references, or keep their addresses when the stop broke
    // their downloads off; no row after them is touched, and nothing counts as failed.
    int written = 0;
    for (int i = 0; i < 20; ++i) {
        const QString cell = grid().cellAtColRow(3, i + 2);
        written += cell.startsWith("images/") ? 1 : 0;
        if (i >= 2) {
            EXPECT_EQ(cell, cells[i]) << i;
        }
    }
    EXPECT_LE(written, 2);
    EXPECT_EQ(run.counts().failed, 0);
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
    uploadTo(ftpServer);
    ftp.folder = "/www/img";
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
    run.ftpOptions = FtpUploadOptions(); // the program's limits: five attempts
    // Only the stop can end the wait for the greeting.
    run.ftpOptions.limits.stallTimeoutSec = 3600;
    run.ftpOptions.limits.connectTimeoutMs = 3600 * 1000;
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

// Stop breaks off a download from a server that accepts the connection and never answers: the run ends
// without waiting out the transfer's limits, the address stays and counts as no failure.
TEST_F(DownloadRun, StopBreaksOffADownloadFromAServerThatNeverAnswers) {
    SilentTcpServer silent;
    const QString silentUrl = QStringLiteral("http://127.0.0.1:%1/a.jpg").arg(silent.port());
    setUrlCells({silentUrl + u',' + url("/img/after.jpg"), url("/img/2.jpg")});
    settings.threadCount = 1;
    run.downloadOptions = DownloadOptions();
    run.downloadOptions.limits.stallTimeoutSec = 3600; // only the stop can end the wait
    QSignalSpy finished(&run, &ImageDownloadRun::finished);
    ASSERT_TRUE(run.start(slot, settings, ftp, processing));
    ASSERT_TRUE(silent.waitForConnections(1));
    // The status line says what the run waits for.
    const QString waiting = "скачивание " + silentUrl + ", попытка 1 из 2";
    EXPECT_TRUE(QTest::qWaitFor([&] { return run.counts().downloadWait == waiting; }, kEventWaitMs));
    EXPECT_TRUE(imageDownloadStatusLine(run.counts()).endsWith("   " + waiting));
    QElapsedTimer sinceStop;
    sinceStop.start();
    run.stop();
    EXPECT_TRUE(imageDownloadStatusLine(run.counts()).contains("   остановка"));
    ASSERT_TRUE(finished.count() > 0 || finished.wait(kEventWaitMs));
    std::cout << "HTTP stop to the run's end: " << sinceStop.elapsed() << " ms\n";
    EXPECT_EQ(silent.connections(), 1); // no second attempt
    // The row in hand is finished: the address broken off stays, the one after it is not started.
    EXPECT_EQ(grid().cellAtColRow(3, 2), silentUrl + u',' + url("/img/after.jpg"));
    EXPECT_EQ(grid().cellAtColRow(3, 3), url("/img/2.jpg"));
    EXPECT_EQ(run.counts().failed, 0);
    EXPECT_EQ(run.counts().downloaded, 0);
    EXPECT_EQ(run.counts().downloadWait, QString());
    EXPECT_EQ(server.totalHits(), 0);
    EXPECT_FALSE(QFileInfo::exists(settings.saveFolder + "a.jpg"));
}

// Breaking a run off (the program closing) in the middle of a row leaves none of the empty files reserved for
// that row's addresses, the ones not yet started included.
TEST_F(DownloadRun, BreakingOffLeavesNoEmptyFileOfTheRowInHand) {
    SilentTcpServer silent;
    const QString silentUrl = QStringLiteral("http://127.0.0.1:%1/a.jpg").arg(silent.port());
    setUrlCells({silentUrl + u',' + url("/img/after.jpg") + u',' + url("/img/last.jpg")});
    settings.threadCount = 1;
    run.downloadOptions = DownloadOptions();
    run.downloadOptions.limits.stallTimeoutSec = 3600; // only the break can end the wait
    ASSERT_TRUE(run.start(slot, settings, ftp, processing));
    ASSERT_TRUE(silent.waitForConnections(1));
    run.abort();
    EXPECT_EQ(QDir(settings.saveFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList());
    EXPECT_EQ(server.totalHits(), 0);
}

// A stop that comes after every byte of a file reached the server waits for the server's confirmation: a
// file that arrived whole counts as uploaded, not as failed.
TEST_F(DownloadRun, AStopAfterAFileWasSentWholeCountsItAsUploaded) {
    LoopbackFtpServer ftpServer("shop", "pw", LoopbackFtpServer::Mode::Late);
    uploadTo(ftpServer);
    settings.threadCount = 1;
    run.ftpOptions = FtpUploadOptions(); // the program's limits
    setUrlCells({url("/img/1.jpg"), url("/img/2.jpg")});
    QSignalSpy finished(&run, &ImageDownloadRun::finished);
    ASSERT_TRUE(run.start(slot, settings, ftp, processing));
    const QString remote = ftpServer.root() + "/1.jpg";
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return QFileInfo(remote).size() == imageBytes().size(); }, kEventWaitMs));
    run.stop(); // the server has the file and confirms it a second later
    ASSERT_TRUE(finished.count() > 0 || finished.wait(kEventWaitMs));
    EXPECT_EQ(run.counts().uploaded, 1);
    EXPECT_EQ(run.counts().notUploaded, 0);
    EXPECT_EQ(fileBytes(remote), imageBytes());
    EXPECT_EQ(grid().cellAtColRow(3, 2), "images/1.jpg");
    EXPECT_EQ(grid().cellAtColRow(3, 3), url("/img/2.jpg"));
}

namespace {

// A PNG of noise, so that it is about w * h * 3 bytes long.
QByteArray noisePngBytes(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    quint32 seed = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            image.setPixel(x, y, seed >> 8);
        }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// Stop on a server that takes 40 bytes a second: the upload still sending is broken off at once; the one
// whose bytes all went out (they wait in the server's receive buffer, minutes from being written) has a
// couple of seconds for the server's confirmation, does not get it and is broken off too. The run ends soon
// after the stop, the counts say what the server keeps whole, and the files it lacks are named at the end.
// The status line counts the downloads while their uploads go on. In both modes: in active mode the data
// connection is one libcurl accepted, which it closes without telling.
TEST_F(DownloadRun, AStopCountsWhatTheFtpServerKeepsAndNamesTheFilesItLacks) {
    // Minutes at 40 bytes a second; the big one far more than the connection holds on its way.
    const QByteArray small = noisePngBytes(50, 50);
    const QByteArray big = noisePngBytes(600, 600);
    LoopbackHttpServer::Reply reply;
    reply.body = small;
    server.route("/small.png", reply);
    server.route("/big.png", slowReply(200, big, 500)); // its upload begins well after the small one's
    for (const bool passive : {true, false}) {
        SCOPED_TRACE(passive ? "passive mode" : "active mode");
        LoopbackFtpServer ftpServer("shop", "pw", LoopbackFtpServer::Mode::Trickle);
        uploadTo(ftpServer);
        ftp.passiveMode = passive;
        run.ftpOptions = FtpUploadOptions(); // the program's limits
        ASSERT_TRUE(QDir(settings.saveFolder).removeRecursively());
        notifier.messages.clear();
        setUrlCells({url("/small.png"), url("/big.png")});
        settings.threadCount = 2;
        QSignalSpy finished(&run, &ImageDownloadRun::finished);
        ASSERT_TRUE(run.start(slot, settings, ftp, processing));
        const QString remoteSmall = ftpServer.root() + "/small.png";
        const QString remoteBig = ftpServer.root() + "/big.png";
        // Both uploads have begun; the small file goes out whole at once.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return QFileInfo::exists(remoteSmall) && QFileInfo::exists(remoteBig); }, kEventWaitMs));
        EXPECT_EQ(run.counts().downloaded, 2);
        EXPECT_TRUE(imageDownloadStatusLine(run.counts()).contains(u"скачано: 2"));
        EXPECT_EQ(run.counts().uploaded + run.counts().notUploaded, 0);
        QTest::qWait(1000); // the server writes a few dozen bytes meanwhile
        QElapsedTimer sinceStop;
        sinceStop.start();
        run.stop();
        // The big file's upload ends at once; the ftp line says what the run still waits for.
        EXPECT_TRUE(QTest::qWaitFor([&] { return run.counts().notUploaded == 1; }, kEventWaitMs));
        EXPECT_EQ(run.counts().ftpWait, "ожидание подтверждения сервера о файле /small.png, попытка 1 из 5");
        ASSERT_TRUE(finished.count() > 0 || finished.wait(kEventWaitMs));
        const qint64 stopToEnd = sinceStop.elapsed();
        std::cout << (passive ? "passive" : "active") << " FTP stop at 40 B/s to the run's end: " << stopToEnd
                  << " ms\n";
        // The server's couple of seconds, with room for a busy machine; a grace several times longer would
        // hold the stop past it.
        EXPECT_LT(stopToEnd, 8000);
        // The counts follow what the server keeps whole.
        QTest::qWait(300);
        const int keptWhole = int(fileBytes(remoteSmall) == small) + int(fileBytes(remoteBig) == big);
        EXPECT_EQ(run.counts().uploaded, keptWhole);
        EXPECT_EQ(run.counts().uploaded, 0);
        EXPECT_EQ(run.counts().notUploaded, 2);
        EXPECT_LT(QFileInfo(remoteSmall).size(), small.size());
        EXPECT_LT(QFileInfo(remoteBig).size(), big.size());
        const auto line = [&](const QString& name) {
            return "/" + name + " (" + QDir::toNativeSeparators(settings.saveFolder + name) + ")";
        };
        const QList<NotUploadedFile> lacking = run.notUploadedFiles();
        ASSERT_EQ(lacking.size(), 2);
        EXPECT_EQ(lacking[0].file, line("big.png"));
        EXPECT_EQ(lacking[1].file, line("small.png"));
        EXPECT_EQ(lacking[1].error, kFtpNotConfirmedMessage);
        for (const NotUploadedFile& file : lacking)
            EXPECT_EQ(file.failure, FtpUploadFailure::Stopped) << file.file.toStdString();
        EXPECT_EQ(notifier.texts(), QStringList{notUploadedFilesMessage(lacking)});
        EXPECT_EQ(notifier.texts().value(0),
                  "Не загружено на FTP-сервер файлов: 2 (загрузите их заново).\r\n"
                  "Загрузка прервана остановкой: сервер не подтвердил получение:\r\n" +
                      line("big.png") + "\r\n" + line("small.png"));
        // Both files were saved: the cells name them.
        EXPECT_EQ(grid().cellAtColRow(3, 2), "images/small.png");
        EXPECT_EQ(grid().cellAtColRow(3, 3), "images/big.png");
        EXPECT_EQ(run.counts().downloaded, 2);
        EXPECT_EQ(run.counts().failed, 0);
    }
}

// A server that cannot be reached is said to be so at the end of the run, with the reason, and not taken
// for one that did not confirm the files.
TEST_F(DownloadRun, TheClosingMessageSaysAServerCouldNotBeReached) {
    quint16 deadPort = 0;
    {
        LoopbackFtpServer gone("shop", "pw");
        deadPort = quint16(gone.port());
    }
    ftp.userName = "shop";
    ftp.password = "pw";
    ftp.server = QStringLiteral("127.0.0.1[PORT]%1").arg(deadPort);
    ftp.passiveMode = true;
    settings.uploadToFtp = true;
    settings.threadCount = 1;
    setUrlCells({url("/img/1.jpg"), url("/img/2.jpg")});
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(run.counts().uploaded, 0);
    EXPECT_EQ(run.counts().notUploaded, 2);
    const QList<NotUploadedFile> lacking = run.notUploadedFiles();
    ASSERT_EQ(lacking.size(), 2);
    for (const NotUploadedFile& file : lacking) {
        EXPECT_EQ(file.failure, FtpUploadFailure::Unreachable);
        EXPECT_TRUE(file.error.startsWith(u"Не удалось подключиться к серверу ("))
            << file.error.toStdString();
    }
    ASSERT_EQ(notifier.texts().size(), 1);
    const QString text = notifier.texts()[0];
    const QString local = QDir::toNativeSeparators(settings.saveFolder);
    EXPECT_EQ(text, "Не загружено на FTP-сервер файлов: 2 (загрузите их заново).\r\nFTP-сервер недоступен: " +
                        lacking[0].error + ":\r\n/1.jpg (" + local + "1.jpg)\r\n/2.jpg (" + local + "2.jpg)");
    EXPECT_FALSE(text.contains(u"подтверд"));
}

TEST(DownloadStatus, NotUploadedFilesAreNamedTheFirstThirtyOfThem) {
    QList<NotUploadedFile> files;
    for (int i = 1; i <= 32; ++i)
        files.append({QStringLiteral("/p%1.jpg").arg(i), FtpUploadFailure::Stopped, kFtpNotConfirmedMessage});
    QString text = notUploadedFilesMessage(files);
    EXPECT_TRUE(text.startsWith(u"Не загружено на FTP-сервер файлов: 32 "));
    EXPECT_TRUE(text.contains(u"\r\n/p1.jpg\r\n/p2.jpg\r\n"));
    EXPECT_TRUE(text.contains(u"\r\n/p30.jpg\r\n… и ещё 2"));
    EXPECT_FALSE(text.contains(u"/p31.jpg"));

    // Grouped by what became of them, in the order each first came: failed uploads by their error, the
    // others by kind under the first one's reason; the thirty named are counted over all the groups.
    files = {
        {"/a.jpg", FtpUploadFailure::Unreachable, "Не удалось подключиться к серверу (after 0 ms)"},
        {"/b.jpg", FtpUploadFailure::Failed, "553 Could not create file."},
        {"/c.jpg", FtpUploadFailure::Unreachable, "Не удалось подключиться к серверу (after 1 ms)"},
        {"/d.jpg", FtpUploadFailure::Failed, "550 Permission denied."},
        {"/e.jpg", FtpUploadFailure::Stopped, kFtpUploadStoppedMessage},
        {"/f.jpg", FtpUploadFailure::Failed, "553 Could not create file."},
        {"/g.jpg", FtpUploadFailure::StoppedUnsent, "Operation was aborted by an application callback"},
    };
    EXPECT_EQ(notUploadedFilesMessage(files),
              "Не загружено на FTP-сервер файлов: 7 (загрузите их заново).\r\n"
              "FTP-сервер недоступен: Не удалось подключиться к серверу (after 0 ms):\r\n/a.jpg\r\n/c.jpg\r\n"
              "Ошибка загрузки: 553 Could not create file:\r\n/b.jpg\r\n/f.jpg\r\n"
              "Ошибка загрузки: 550 Permission denied:\r\n/d.jpg\r\n"
              "Загрузка прервана остановкой: сервер не подтвердил получение:\r\n/e.jpg\r\n"
              "Загрузка прервана остановкой до отправки файла:\r\n/g.jpg");
    files.removeLast();
    for (int i = 1; i <= 30; ++i)
        files.prepend({QStringLiteral("/p%1.jpg").arg(i), FtpUploadFailure::Failed, "451 Busy."});
    text = notUploadedFilesMessage(files);
    EXPECT_TRUE(text.endsWith(u"\r\n/p1.jpg\r\n… и ещё 6")) << text.toStdString();
    EXPECT_FALSE(text.contains(u"недоступен"));
}

TEST(DownloadStatus, Lines) {
    ImageDownloadCounts c{12, 40, 20, 2, 3, 5, 1, 0, QString(), QString(), false};
    EXPECT_EQ(imageDownloadStatusLine(c), "строка: 12/40   скачано: 20   ошибка: 2   взято из cache: 3");
    // What a download waits for, and a stop on its way.
    c.downloadWait = QStringLiteral("скачивание http://a.ru/1.jpg, попытка 1 из 2");
    c.stopping = true;
    EXPECT_EQ(imageDownloadStatusLine(c),
              "строка: 12/40   скачано: 20   ошибка: 2   взято из cache: 3   остановка"
              "   скачивание http://a.ru/1.jpg, попытка 1 из 2");
    c.downloadWait.clear();
    c.stopping = false;
    EXPECT_EQ(imageDownloadFtpStatusLine(c, true), "ftp   uploaded: 5   ошибка: 1");
    EXPECT_EQ(imageDownloadFtpStatusLine(c, false), "ftp   (upload не включен)");
    c.ftpWait = QStringLiteral("подключение к h:21, попытка 2 из 5");
    EXPECT_EQ(imageDownloadFtpStatusLine(c, true),
              "ftp   uploaded: 5   ошибка: 1   подключение к h:21, попытка 2 из 5");
    EXPECT_EQ(imageDownloadFtpStatusLine(c, false), "ftp   (upload не включен)");
}
