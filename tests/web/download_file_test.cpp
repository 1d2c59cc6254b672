#include "app/folder_handle.h"
#include "file_bytes.h"
#include "link_attacker.h"
#include "loopback_http_server.h"
#include "png_bytes.h"
#include "web/download_file.h"
#include "web/image_bytes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

using namespace gridora::web;

namespace {

class DownloadFile : public ::testing::Test {
protected:
    void SetUp() override {
        LoopbackHttpServer::Reply image;
        image.body = QByteArray(5000, 'i');
        server.route("/img.jpg", image);
        LoopbackHttpServer::Reply moved;
        moved.status = 302;
        moved.headers = {{"Location", "/img.jpg"}};
        moved.body = "moved";
        server.route("/moved", moved);
        LoopbackHttpServer::Reply empty;
        server.route("/empty", empty);
        LoopbackHttpServer::Reply cut;
        cut.body = "0123456789";
        cut.declaredLength = 1000;
        server.route("/cut", cut);
        LoopbackHttpServer::Reply slow;
        slow.body = QByteArray(4000, 's');
        slow.pieces = 4;
        slow.pauseMs = 150;
        server.route("/slow", slow);
        LoopbackHttpServer::Reply stalled;
        stalled.body = "never";
        stalled.stall = true;
        server.route("/stalled", stalled);
        options.retryPauseMs = 20;
        options.limits.stallTimeoutSec = 1;
        options.limits.connectTimeoutMs = 2000;
    }
    QString path(const QString& name) const { return dir.path() + u'/' + name; }
    // Into the folder `confined` when set, else into the test's folder opened for the download.
    bool download(const QString& url, const QString& target, int attempts = 1) {
        const gridora::app::FolderHandle whole(dir.path());
        return DownloadFileNEW(url, QStringLiteral("TestAgent/1.0"), confined ? *confined : whole, target,
                               attempts, QString(), options);
    }
    // Only the files the test expects are in the folder: no temporary file is left behind.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    LoopbackHttpServer server;
    QTemporaryDir dir;
    DownloadOptions options;
    const gridora::app::FolderHandle* confined = nullptr;
};

} // namespace

TEST_F(DownloadFile, SavesTheBodyAndSendsTheUserAgent) {
    EXPECT_TRUE(download(server.url("/img.jpg"), path("a.jpg")));
    EXPECT_EQ(fileBytes(path("a.jpg")), QByteArray(5000, 'i'));
    EXPECT_EQ(server.lastUserAgent(), "TestAgent/1.0");
    EXPECT_EQ(files(), QStringList{"a.jpg"});
}

// The bytes put in place are handed back when asked, so that the caller never opens the file again; a
// failed download, and a file bigger than asked for, hand back none.
TEST_F(DownloadFile, TheBytesWrittenAreHandedBackWhenAsked) {
    QByteArray kept = "stale";
    options.keptBytes = &kept;
    EXPECT_TRUE(download(server.url("/slow"), path("s.jpg")));
    EXPECT_EQ(kept, QByteArray(4000, 's'));
    EXPECT_EQ(fileBytes(path("s.jpg")), kept);
    EXPECT_FALSE(download(server.url("/cut"), path("c.jpg")));
    EXPECT_TRUE(kept.isEmpty());
    options.keptBytesMax = 3000;
    EXPECT_TRUE(download(server.url("/slow"), path("t.jpg")));
    EXPECT_TRUE(kept.isEmpty());
    EXPECT_EQ(fileBytes(path("t.jpg")), QByteArray(4000, 's'));
}

TEST_F(DownloadFile, FollowsRedirects) {
    EXPECT_TRUE(download(server.url("/moved"), path("a.jpg")));
    EXPECT_EQ(fileBytes(path("a.jpg")), QByteArray(5000, 'i'));
    EXPECT_EQ(server.hits("/moved"), 1);
    EXPECT_EQ(server.hits("/img.jpg"), 1);
}

TEST_F(DownloadFile, FailuresLeaveAnExistingImageWhole) {
    for (const char* route : {"/missing", "/empty", "/cut", "/stalled"}) {
        ASSERT_TRUE(writeFileBytes(path("keep.jpg"), "the old image"));
        EXPECT_FALSE(download(server.url(route), path("keep.jpg"))) << route;
        EXPECT_EQ(fileBytes(path("keep.jpg")), "the old image") << route;
        EXPECT_FALSE(download(server.url(route), path("new.jpg"))) << route;
        EXPECT_EQ(files(), QStringList{"keep.jpg"}) << route;
    }
}

TEST_F(DownloadFile, ASlowButSteadyAnswerArrivesWhole) {
    EXPECT_TRUE(download(server.url("/slow"), path("s.jpg")));
    EXPECT_EQ(fileBytes(path("s.jpg")), QByteArray(4000, 's'));
}

TEST_F(DownloadFile, RetriesUpToTheCount) {
    EXPECT_FALSE(download(server.url("/missing"), path("x.jpg"), 3));
    EXPECT_EQ(server.hits("/missing"), 3);
    EXPECT_TRUE(download(server.url("/img.jpg"), path("x.jpg"), 3));
    EXPECT_EQ(server.hits("/img.jpg"), 1);
}

TEST_F(DownloadFile, AddressesArePreparedAndEncoded) {
    LoopbackHttpServer::Reply ok;
    ok.body = "x";
    server.route("/%D1%84%D0%BE%D1%82%D0%BE%201.jpg", ok);
    const QString schemeLess = QStringLiteral("//127.0.0.1:%1/фото 1.jpg#part").arg(server.port());
    EXPECT_TRUE(download(schemeLess, path("a.jpg")));
    const QString noScheme = QStringLiteral("127.0.0.1:%1/img.jpg").arg(server.port());
    EXPECT_TRUE(download(noScheme, path("b.jpg")));
    EXPECT_EQ(server.requestedPaths(), (QList<QByteArray>{"/%D1%84%D0%BE%D1%82%D0%BE%201.jpg", "/img.jpg"}));
}

TEST_F(DownloadFile, AMissingFolderOrADeadServerFails) {
    EXPECT_FALSE(download(server.url("/img.jpg"), path("no/such/folder/a.jpg")));
    quint16 deadPort = 0;
    {
        LoopbackHttpServer gone;
        deadPort = gone.port();
    }
    EXPECT_FALSE(download(QStringLiteral("http://127.0.0.1:%1/img.jpg").arg(deadPort), path("a.jpg"), 2));
    EXPECT_FALSE(QFileInfo::exists(path("a.jpg")));
}

TEST_F(DownloadFile, AnAbortBreaksAStalledTransferOff) {
    std::atomic_bool abort{false};
    options.abort = &abort;
    options.limits.stallTimeoutSec = 60;
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        abort = true;
    });
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(download(server.url("/stalled"), path("a.jpg"), 5));
    stopper.join();
    EXPECT_LT(timer.elapsed(), 30000); // not the minute of the stall limit
}

// Only raster images count as images: a vector drawing is told by text that an HTML page may hold too, so
// an answer that is a drawing is refused and never saved. Where Qt's SVG image plugin is missing no reader
// takes a drawing for an image anyway, and the refusal cannot be told from that.
TEST_F(DownloadFile, AVectorDrawingIsNoImage) {
    const QByteArray png = pngBytes(3, 2);
    EXPECT_TRUE(isImageData(png));
    const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                           "<rect width=\"10\" height=\"10\" fill=\"red\"/></svg>\n";
    if (!QImageReader::supportedImageFormats().contains("svg"))
        GTEST_SKIP() << "Qt's SVG image plugin (libqt6svg6) is not installed";
    LoopbackHttpServer::Reply drawing;
    drawing.body = svg;
    server.route("/drawing.jpg", drawing);
    LoopbackHttpServer::Reply prolog;
    prolog.body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + svg;
    server.route("/prolog.png", prolog);
    options.imagesOnly = true;
    for (const char* name : {"/drawing.jpg", "/prolog.png"}) {
        SCOPED_TRACE(name);
        const QString target = path(QString::fromLatin1(name).mid(1));
        EXPECT_FALSE(download(server.url(QString::fromLatin1(name)), target));
        EXPECT_FALSE(QFileInfo::exists(target));
    }
    EXPECT_FALSE(isImageData(svg));
    server.route("/real.png", {200, png, {}});
    EXPECT_TRUE(download(server.url("/real.png"), path("real.png")));
}

// A download confined to an open folder never writes through a link (a dangling one either, or one to another
// file of the folder), into a folder that is a link out of it, or past a ".." step, also in folders still to
// be made; a plain name inside it is written. So whether it replaces a file or takes a new name.
TEST_F(DownloadFile, AConfinedDownloadStaysInItsFolder) {
    const QString outside = path("outside/");
    const QString inside = path("in/");
    ASSERT_TRUE(QDir().mkpath(outside) && QDir().mkpath(inside));
    ASSERT_TRUE(QFile::link("../outside/pwn.jpg", inside + "pwn.jpg"));
    ASSERT_TRUE(QFile::link(outside, inside + "sub"));
    ASSERT_TRUE(writeFileBytes(inside + "other.jpg", "another image"));
    ASSERT_TRUE(QFile::link("other.jpg", inside + "alias.jpg"));
    const gridora::app::FolderHandle folder(inside);
    ASSERT_TRUE(folder.isOpen());
    confined = &folder;
    for (const bool newName : {false, true}) {
        SCOPED_TRACE(newName);
        options.newName = newName;
        for (const QString& target :
             {inside + "pwn.jpg", inside + "alias.jpg", inside + "sub/x.jpg", inside + "sub/new/x.jpg",
              inside + "../outside/y.jpg", inside + "missing/../../outside/z.jpg", path("elsewhere.jpg")}) {
            EXPECT_FALSE(download(server.url("/img.jpg"), target)) << target.toStdString();
        }
        EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                  QStringList());
        EXPECT_EQ(fileBytes(inside + "other.jpg"), "another image");
        EXPECT_TRUE(QFileInfo(inside + "alias.jpg").isSymLink());
        EXPECT_FALSE(QFileInfo::exists(path("elsewhere.jpg")));
    }
    // A new name taken meanwhile is not replaced; a file is, when replacing is what was asked.
    EXPECT_FALSE(download(server.url("/img.jpg"), inside + "other.jpg"));
    EXPECT_EQ(fileBytes(inside + "other.jpg"), "another image");
    options.newName = false;
    EXPECT_TRUE(download(server.url("/img.jpg"), inside + "other.jpg"));
    EXPECT_EQ(fileBytes(inside + "other.jpg"), QByteArray(5000, 'i'));
    EXPECT_TRUE(download(server.url("/img.jpg"), inside + "ok.jpg"));
    EXPECT_TRUE(QFileInfo(inside + "ok.jpg").isFile());
    EXPECT_EQ(QDir(inside).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
              (QStringList{"alias.jpg", "ok.jpg", "other.jpg", "pwn.jpg"}));
}

// A link put in the file's place, or in its folder's, while the server has not yet answered is not written
// through either: the folder entered when the attempt began stays the one written into.
TEST_F(DownloadFile, ALinkPlantedBeforeTheAnswerIsNotWrittenThrough) {
    LoopbackHttpServer::Reply late;
    late.body = QByteArray(5000, 'l');
    late.pauseMs = 600;
    server.route("/late.jpg", late);
    const QString outside = path("outside/");
    const QString inside = path("in/");
    ASSERT_TRUE(QDir().mkpath(outside) && QDir().mkpath(inside + "sub"));
    const gridora::app::FolderHandle folder(inside);
    confined = &folder;
    const struct {
        QString target;
        std::function<bool()> plant;
    } cases[] = {
        {inside + "pwn.jpg", [&] { return QFile::link(outside + "pwn.jpg", inside + "pwn.jpg"); }},
        {inside + "sub/pwn2.jpg",
         [&] { return QDir(inside + "sub").removeRecursively() && QFile::link(outside, inside + "sub"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        const int before = server.hits("/late.jpg");
        bool ok = true;
        std::thread run([&] { ok = download(server.url("/late.jpg"), c.target); });
        for (int i = 0; i < 3000 && server.hits("/late.jpg") == before; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const bool planted = c.plant();
        run.join();
        ASSERT_TRUE(planted);
        EXPECT_FALSE(ok);
        EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                  QStringList());
    }
}

// Another user who may write the folder keeps putting links into a folder of the user's own at the names
// being saved and keeps swapping the sub-folder for a link to it, while downloads go on as the download run
// makes them (a placeholder reserved in the sub-folder, then replaced) and as the picker does (a new name):
// nothing lands there, and every download reported saved is a regular file in the folder holding the body.
TEST_F(DownloadFile, LinksSwappedInWhileDownloadsGoOnAreNeverWrittenThrough) {
    if (!LinkAttacker::available())
        GTEST_SKIP() << "no atomic exchange of names here";
    const QString outside = path("outside");
    const QString inside = path("in/");
    ASSERT_TRUE(QDir().mkpath(outside) && QDir().mkpath(inside + "sub") && QDir().mkpath(inside + "kept"));
    const gridora::app::FolderHandle folder(inside);
    confined = &folder;
    LinkAttacker attacker({{inside + "sub"}, {inside + "p.png"}, {inside + "sub"}}, outside);
    QStringList saved;
    int savedNew = 0;
    for (int i = 0; i < 300; ++i) {
        options.newName = i % 2 == 1;
        if (options.newName) {
            if (!download(server.url("/img.jpg"), inside + "p.png"))
                continue;
            const QFileInfo file(inside + "p.png");
            EXPECT_TRUE(file.isFile() && !file.isSymLink());
            EXPECT_EQ(file.size(), 5000);
            ASSERT_TRUE(QFile::rename(inside + "p.png", inside + QStringLiteral("kept/%1.png").arg(i)));
            ++savedNew;
            continue;
        }
        const QString name = QStringLiteral("r%1.png").arg(i);
        const gridora::app::FolderHandle sub = folder.folder(u"sub", false);
        if (!sub.makeEmptyFile(name)) // the sub-folder is a link just now
            continue;
        if (download(server.url("/img.jpg"), inside + "sub/" + name))
            saved.append(name);
        else
            sub.removeFile(name, true);
    }
    attacker.stop();
    EXPECT_GT(attacker.links(), 0);
    EXPECT_GT(savedNew, 0);
    EXPECT_FALSE(saved.isEmpty());
    EXPECT_EQ(attacker.seenOutside(), QStringList());
    EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
              QStringList());
    const QString realInside = QFileInfo(inside).canonicalFilePath() + u'/';
    for (const QString& name : saved) {
        SCOPED_TRACE(name.toStdString());
        const QFileInfo file(inside + "sub/" + name);
        EXPECT_TRUE(file.isFile() && !file.isSymLink());
        EXPECT_TRUE(file.canonicalFilePath().startsWith(realInside));
        EXPECT_EQ(file.size(), 5000);
    }
}
