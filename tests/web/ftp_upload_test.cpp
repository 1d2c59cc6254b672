#include "app/folder_handle.h"
#include "file_bytes.h"
#include "loopback_ftp_server.h"
#include "silent_tcp_server.h"
#include "web/ftp_upload.h"
#include "web/image_download_run.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <mutex>
#include <thread>

#include <sys/stat.h>

using namespace gridora::web;

namespace {

FtpUploadOptions quickUploadOptions() {
    FtpUploadOptions o;
    o.retryPauseMs = 10;
    o.makeDirPauseMs = 10;
    o.limits.connectTimeoutMs = 3000;
    o.limits.stallTimeoutSec = 5;
    return o;
}

class FtpUpload : public ::testing::Test {
protected:
    void SetUp() override {
        local = dir.path() + "/photo.jpg";
        QFile f(local);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(20000, 'p'));
    }
    QTemporaryDir dir;
    QString local;
};

} // namespace

TEST(FtpSettingsText, SchemeHostAndPort) {
    bool tls = false;
    EXPECT_EQ(PROCeedCLFTPSSettingsByFTPServerStr(QStringLiteral(" FTPS://host.ru "), tls), "host.ru");
    EXPECT_TRUE(tls);
    EXPECT_EQ(PROCeedCLFTPSSettingsByFTPServerStr(QStringLiteral("Ftp://host.ru"), tls), "host.ru");
    EXPECT_FALSE(tls);

    FtpEndpoint e = ftpEndpointFromServerText("ftps://host.ru[PORT] 990 ", "u", "p", true);
    EXPECT_EQ(e.host, "host.ru");
    EXPECT_EQ(e.port, 990);
    EXPECT_TRUE(e.tls);
    EXPECT_TRUE(e.passive);
    e = ftpEndpointFromServerText("host.ru [PORT]abc", "u", "p", false);
    EXPECT_EQ(e.host, "host.ru");
    EXPECT_EQ(e.port, 21);
    EXPECT_FALSE(e.tls);
}

TEST(FtpSettingsText, RemotePaths) {
    struct Case {
        const char* local;
        const char* dir;
        const char* path;
        const char* remote;
        const char* folder;
    } cases[] = {
        {"/tmp/a.jpg", " /public_html/img/ ", "shoes\\a.jpg", "/public_html/img/shoes/a.jpg",
         "/public_html/img/shoes"},
        {"/tmp/a.jpg", "", "shoes\\a.jpg", "/shoes/a.jpg", "/shoes"},
        {"/tmp/a.jpg", "up", "", "up/a.jpg", "up"},
        {"C:\\x\\b.png", "/up", "sub/", "/up/sub/b.png", "/up/sub"},
        {"/tmp/a.jpg", "", "a.jpg", "/a.jpg", ""},
    };
    for (const Case& c : cases) {
        const FtpRemoteTarget t = ftpUploadTarget(c.local, c.dir, c.path);
        EXPECT_EQ(t.path, c.remote) << c.path;
        EXPECT_EQ(t.folder, c.folder) << c.path;
    }
    bool ok = true;
    EXPECT_EQ(UPLoadFileToFTP2("", "/", "a.jpg", "127.0.0.1", "u", "p", true, ok), "");
    EXPECT_FALSE(ok);
}

TEST_F(FtpUpload, UploadsIntoNewFoldersInBothModes) {
    LoopbackFtpServer server("user", "secret");
    QDir(server.root()).mkpath("site");
    for (const bool passive : {true, false}) {
        bool ok = false;
        const QString name = passive ? "p/q/a.jpg" : "p/r/b.jpg";
        const QString message = UPLoadFileToFTP2(local, "/site/", name, server.serverText(), "user", "secret",
                                                 passive, ok, quickUploadOptions());
        EXPECT_TRUE(ok) << message.toStdString();
        EXPECT_EQ(message, "файл успешно загружен на FTP-сервер (/site/" + name + ")");
        EXPECT_EQ(fileBytes(server.root() + "/site/" + name), QByteArray(20000, 'p'));
    }
}

// A file read through its opened folder: a link or a folder at its name is a failed upload naming the file,
// and nothing it leads to is sent.
TEST_F(FtpUpload, AFileInAnOpenedFolderIsSentOnlyWhenItIsAFileThere) {
    LoopbackFtpServer server("user", "secret");
    const QString outside = dir.path() + "/outside/";
    const QString save = dir.path() + "/save/";
    ASSERT_TRUE(QDir().mkpath(outside) && QDir().mkpath(save + "folder.jpg"));
    ASSERT_TRUE(writeFileBytes(outside + "secret.jpg", "the user's own file"));
    ASSERT_TRUE(writeFileBytes(save + "own.jpg", "an image"));
    ASSERT_TRUE(QFile::link(outside + "secret.jpg", save + "linked.jpg"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(save + "pipe.jpg").constData(), 0600), 0);
    const gridora::app::FolderHandle folder(save);
    // Given the opened folder or not: without one the upload opens the file's folder itself, and never
    // reads the file by its path (a link would send its target, a pipe would hold the upload).
    for (const bool opened : {true, false}) {
        SCOPED_TRACE(opened ? "opened folder" : "no folder given");
        FtpUploadOptions options = quickUploadOptions();
        options.folder = opened ? &folder : nullptr;
        for (const QString name : {"linked.jpg", "folder.jpg", "missing.jpg", "pipe.jpg"}) {
            SCOPED_TRACE(name.toStdString());
            bool ok = true;
            FtpUploadFailure failure = FtpUploadFailure::None;
            const QString message = UPLoadFileToFTP2(save + name, "", name, server.serverText(), "user",
                                                     "secret", true, ok, options, &failure);
            EXPECT_FALSE(ok);
            EXPECT_EQ(failure, FtpUploadFailure::Failed);
            EXPECT_EQ(
                message,
                "Не удалось открыть файл для загрузки на FTP: " + QDir::toNativeSeparators(save + name) +
                    " (на его месте или на месте его папки оказалась ссылка или не файл; через "
                    "ссылки программа файлы не отправляет)");
        }
        EXPECT_EQ(QDir(server.root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        bool ok = false;
        UPLoadFileToFTP2(save + "own.jpg", "", "own.jpg", server.serverText(), "user", "secret", true, ok,
                         options);
        EXPECT_TRUE(ok);
        EXPECT_EQ(fileBytes(server.root() + "/own.jpg"), "an image");
        QFile::remove(server.root() + "/own.jpg");
    }
}

TEST_F(FtpUpload, ExplicitTlsWhenTheServerTextAsksForIt) {
    // The test server refuses every session that is not secured with AUTH TLS. (Its data connections do not
    // take part in TLS session resumption, so uploads over TLS are left to real servers.)
    LoopbackFtpServer server("user", "secret", true);
    FtpSettings s;
    s.userName = "user";
    s.password = "secret";
    s.passiveMode = true;
    s.folder = "/";
    s.server = server.serverText(true);
    EXPECT_EQ(testFtpConnection(s), kFtpConnectedMessage);
    s.server = server.serverText(false);
    EXPECT_TRUE(testFtpConnection(s).startsWith("550")) << testFtpConnection(s).toStdString();
    bool ok = true;
    FtpUploadOptions options = quickUploadOptions();
    options.maximalAttempts = 2;
    UPLoadFileToFTP2(local, "", "a.jpg", server.serverText(false), "user", "secret", true, ok, options);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(QFileInfo::exists(server.root() + "/a.jpg"));
}

TEST_F(FtpUpload, AWrongPasswordEndsAtOnceWithTheReplyCode) {
    LoopbackFtpServer server("user", "secret");
    bool ok = true;
    FtpUploadOptions options = quickUploadOptions();
    options.retryPauseMs = 2000; // a retry would show as a long wait; there is none
    QElapsedTimer timer;
    timer.start();
    const QString message =
        UPLoadFileToFTP2(local, "", "a.jpg", server.serverText(), "user", "wrong", true, ok, options);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(message.startsWith("530")) << message.toStdString();
    EXPECT_LT(timer.elapsed(), 2000);
}

TEST_F(FtpUpload, AnUnreachableServerIsTriedFiveTimes) {
    quint16 deadPort = 0;
    {
        LoopbackFtpServer gone("u", "p");
        deadPort = quint16(gone.port());
    }
    bool ok = true;
    FtpUploadOptions options = quickUploadOptions();
    QStringList waits;
    options.onActivity = [&waits](const QString& what) { waits.append(what); };
    const QString server = QStringLiteral("127.0.0.1[PORT]%1").arg(deadPort);
    const QString message = UPLoadFileToFTP2(local, "", "a.jpg", server, "u", "p", true, ok, options);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(message.isEmpty());
    // Each attempt is announced with its number, and so is each pause before the next.
    QStringList expected;
    for (int attempt = 1; attempt <= 5; ++attempt) {
        if (attempt > 1)
            expected.append(QStringLiteral("пауза перед попыткой %1 из 5").arg(attempt));
        expected.append(
            QStringLiteral("подключение к 127.0.0.1:%1, попытка %2 из 5").arg(deadPort).arg(attempt));
    }
    expected.append(QString());
    EXPECT_EQ(waits, expected);
}

// Why an upload failed: a server never reached (a folder typed as the server, an unknown host, a refused
// port) is told apart from one that answered and refused, and from a stop.
TEST_F(FtpUpload, AServerNeverReachedIsToldApart) {
    LoopbackFtpServer server("user", "secret");
    quint16 deadPort = 0;
    {
        LoopbackFtpServer gone("u", "p");
        deadPort = quint16(gone.port());
    }
    const std::atomic_bool stopped{true};
    const struct {
        QString server;
        QString password;
        const std::atomic_bool* stop;
        FtpUploadFailure failure;
        QString message; // how the message begins
    } cases[] = {
        {"/shop/props", "secret", nullptr, FtpUploadFailure::Unreachable,
         "Адрес сервера «/shop/props» — не имя и не IP-адрес сервера"},
        {"nosuchhost.invalid", "secret", nullptr, FtpUploadFailure::Unreachable, "Не удалось найти сервер"},
        {QStringLiteral("127.0.0.1[PORT]%1").arg(deadPort), "secret", nullptr, FtpUploadFailure::Unreachable,
         "Не удалось подключиться к серверу ("},
        {server.serverText(), "wrong", nullptr, FtpUploadFailure::Failed, "530"},
        {server.serverText(), "secret", &stopped, FtpUploadFailure::StoppedUnsent, kFtpUploadStoppedMessage},
    };
    for (const auto& c : cases) {
        FtpUploadOptions options = quickUploadOptions();
        options.maximalAttempts = 2;
        options.abort = c.stop;
        bool ok = true;
        FtpUploadFailure failure = FtpUploadFailure::None;
        const QString message =
            UPLoadFileToFTP2(local, "", "a.jpg", c.server, "user", c.password, true, ok, options, &failure);
        EXPECT_FALSE(ok) << c.server.toStdString();
        EXPECT_EQ(failure, c.failure) << c.server.toStdString();
        EXPECT_TRUE(message.startsWith(c.message)) << message.toStdString();
    }
    // A stop in the pause after an attempt that found no server: the server was still never reached.
    std::atomic_bool stop{false};
    FtpUploadOptions options = quickUploadOptions();
    options.abort = &stop;
    options.retryPauseMs = 60000;
    options.onActivity = [&stop](const QString& what) {
        if (what.startsWith(u"пауза"))
            stop = true;
    };
    bool ok = true;
    FtpUploadFailure failure = FtpUploadFailure::None;
    const QString message =
        UPLoadFileToFTP2(local, "", "a.jpg", QStringLiteral("127.0.0.1[PORT]%1").arg(deadPort), "u", "p",
                         true, ok, options, &failure);
    EXPECT_EQ(failure, FtpUploadFailure::Unreachable);
    EXPECT_TRUE(message.startsWith(u"Не удалось подключиться к серверу (")) << message.toStdString();

    failure = FtpUploadFailure::Failed;
    UPLoadFileToFTP2(local, "", "a.jpg", server.serverText(), "user", "secret", true, ok,
                     quickUploadOptions(), &failure);
    EXPECT_TRUE(ok);
    EXPECT_EQ(failure, FtpUploadFailure::None);
}

TEST_F(FtpUpload, AStopEndsTheAttemptOnAServerThatDoesNotAnswerAndStartsNoOther) {
    SilentTcpServer silent;
    std::atomic_bool stop{false};
    FtpUploadOptions options; // the program's limits: five attempts of up to 30 s each
    std::mutex lock;
    QStringList waits;
    options.abort = &stop;
    options.onActivity = [&](const QString& what) {
        std::lock_guard guard(lock);
        waits.append(what);
    };
    bool ok = true;
    QString message;
    FtpUploadFailure failure = FtpUploadFailure::None;
    const QString server = QStringLiteral("127.0.0.1[PORT]%1").arg(silent.port());
    std::thread upload([&] {
        message = UPLoadFileToFTP2(local, "", "a.jpg", server, "u", "p", true, ok, options, &failure);
    });
    const bool connected = silent.waitForConnections(1);
    stop = true;
    upload.join();
    ASSERT_TRUE(connected);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(message.isEmpty());
    // The server never greeted: nothing was sent, and the run's closing message does not say it was.
    EXPECT_EQ(failure, FtpUploadFailure::StoppedUnsent);
    const QString closing = notUploadedFilesMessage({{"/a.jpg", failure, message}});
    EXPECT_FALSE(closing.contains(u"подтверд")) << closing.toStdString();
    EXPECT_TRUE(closing.contains(u"до отправки файла")) << closing.toStdString();
    EXPECT_EQ(silent.connections(), 1);
    const QStringList expected{
        QStringLiteral("подключение к 127.0.0.1:%1, попытка 1 из 5").arg(silent.port()), QString()};
    EXPECT_EQ(waits, expected);

    // A stop asked before the upload starts it not at all.
    waits.clear();
    message = UPLoadFileToFTP2(local, "", "a.jpg", server, "u", "p", true, ok, options);
    EXPECT_EQ(message, kFtpUploadStoppedMessage);
    EXPECT_EQ(waits, QStringList{QString()});
    EXPECT_EQ(silent.connections(), 1);
}

// A stop breaks off a transfer in progress, not only a wait for a server's reply: the upload to a server
// that takes 2 KB a second would otherwise go on for half an hour.
TEST_F(FtpUpload, AStopBreaksOffATransferInProgress) {
    const QString big = dir.path() + "/big.jpg";
    QFile f(big);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4 << 20, 'b'));
    f.close();
    auto server = std::make_unique<LoopbackFtpServer>("user", "secret", LoopbackFtpServer::Mode::Slow);
    const QString remote = server->root() + "/big.jpg";
    std::atomic_bool stop{false};
    std::atomic_bool ended{false};
    FtpUploadOptions options; // the program's limits
    options.abort = &stop;
    bool ok = true;
    QString message;
    std::thread upload([&] {
        message =
            UPLoadFileToFTP2(big, "", "big.jpg", server->serverText(), "user", "secret", true, ok, options);
        ended = true;
    });
    const bool transferring = QTest::qWaitFor([&] { return QFileInfo(remote).size() > 0; }, kEventWaitMs);
    stop = true;
    const bool stopped = QTest::qWaitFor([&] { return ended.load(); }, kEventWaitMs);
    if (!stopped)
        server.reset(); // ends the transfer the stop did not
    upload.join();
    EXPECT_TRUE(transferring);
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(message.isEmpty());
}

// Stop on a server that takes 40 bytes a second: the whole file went out at once (it waits in the server's
// receive buffer), so the upload waits for the server's answer, which would take minutes. The server has a
// couple of seconds after the stop to confirm the file; then the upload is broken off, it fails, and the
// server does not keep the file whole. In both modes.
TEST_F(FtpUpload, AStopBreaksOffAnUploadTheServerDoesNotConfirmSoon) {
    QByteArray image(8 << 10, '\0');
    for (qsizetype i = 0; i < image.size(); ++i)
        image[i] = char(i * 7 % 251);
    const QString file = dir.path() + "/slow.jpg";
    ASSERT_TRUE(writeFileBytes(file, image));
    for (const bool passive : {true, false}) {
        SCOPED_TRACE(passive ? "passive mode" : "active mode");
        auto server = std::make_unique<LoopbackFtpServer>("user", "secret", LoopbackFtpServer::Mode::Trickle);
        const QString remote = server->root() + "/slow.jpg";
        std::atomic_bool stop{false};
        std::atomic_bool waiting{false};
        std::atomic_bool ended{false};
        FtpUploadOptions options; // the program's limits
        options.abort = &stop;
        options.onActivity = [&waiting](const QString& what) {
            if (what.startsWith(u"ожидание подтверждения сервера"))
                waiting = true;
        };
        bool ok = true;
        QString message;
        std::thread upload([&] {
            message = UPLoadFileToFTP2(file, "", "slow.jpg", server->serverText(), "user", "secret", passive,
                                       ok, options);
            ended = true;
        });
        const bool sentWhole = QTest::qWaitFor([&] { return waiting.load(); }, kEventWaitMs);
        QTest::qWait(1000); // the server writes a few dozen bytes meanwhile
        QElapsedTimer sinceStop;
        sinceStop.start();
        stop = true;
        const bool stopped = QTest::qWaitFor([&] { return ended.load(); }, kEventWaitMs);
        const qint64 stopToEnd = sinceStop.elapsed();
        if (!stopped)
            server.reset(); // ends the wait the stop did not
        upload.join();
        EXPECT_TRUE(sentWhole);
        // The server's couple of seconds, with room for a busy machine; a grace several times longer would
        // hold a stop past it.
        EXPECT_LT(stopToEnd, 8000);
        EXPECT_FALSE(ok);
        EXPECT_EQ(message, kFtpNotConfirmedMessage);
        // What the server keeps once it has let the upload go: never the whole file for a failed upload.
        if (server) {
            QTest::qWait(300);
            const QByteArray kept = fileBytes(remote);
            EXPECT_EQ(ok, kept == image);
            EXPECT_LT(kept.size(), image.size());
            std::cout << (passive ? "passive" : "active")
                      << " FTP stop at 40 B/s to the upload's end: " << stopToEnd << " ms; the server keeps "
                      << kept.size() << " of " << image.size() << " bytes\n";
        }
    }
}

TEST_F(FtpUpload, ConnectionTest) {
    LoopbackFtpServer server("user", "secret");
    QDir(server.root()).mkpath("work");
    FtpSettings s;
    s.userName = " user\r\n";
    s.password = "secret";
    s.server = " " + server.serverText() + " ";
    s.folder = "/work";
    s.passiveMode = true;
    cleanFtpSettings(s);
    EXPECT_EQ(s.userName, "user");
    EXPECT_EQ(testFtpConnection(s), kFtpConnectedMessage);
    // A working folder the upload would make passes, and the message says where it will be made.
    const struct {
        const char* folder;
        const char* madeIn; // the folder the message names as the one the upload makes it in
    } folders[] = {
        {"/work/new/deeper/", "«/work»"},
        {"/nowhere", "«/»"},
        {"work/new", "«work»"},
        {"new", "в начальной папке"},
    };
    for (const auto& c : folders) {
        s.folder = c.folder;
        const QString message = testFtpConnection(s);
        EXPECT_TRUE(ftpConnectionTestPassed(message)) << message.toStdString();
        EXPECT_TRUE(message.startsWith(kFtpConnectedMessage + "\n")) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.madeIn))) << message.toStdString();
        EXPECT_TRUE(message.contains(u"550")) << message.toStdString();
    }
    EXPECT_TRUE(ftpConnectionTestPassed(kFtpConnectedMessage));
    EXPECT_FALSE(QFileInfo::exists(server.root() + "/work/new")); // the test makes no folder
    s.password = "bad";
    EXPECT_TRUE(testFtpConnection(s).startsWith("530"));
    s.server.clear();
    EXPECT_EQ(testFtpConnection(s), kFtpNoServerMessage);
}

TEST_F(FtpUpload, ConnectionTestFailsForAWorkingFolderThatIsAFile) {
    LoopbackFtpServer server("user", "secret");
    QDir(server.root()).mkpath("work");
    QFile file(server.root() + "/work/photos");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close(); // an empty file: its size, 0, is still a size
    FtpSettings s;
    s.userName = "user";
    s.password = "secret";
    s.server = server.serverText();
    s.passiveMode = true;
    // The upload could neither enter nor make these folders ("550 File exists").
    const struct {
        const char* folder;
        const char* file; // the level the message names as a file
    } cases[] = {
        {"/work/photos", "/work/photos"},         {"/work/photos/", "/work/photos"},
        {"/work/photos/big/new", "/work/photos"}, {"work/photos", "work/photos"},
        {"work/photos/big", "work/photos"},
    };
    for (const auto& c : cases) {
        s.folder = c.folder;
        const QString message = testFtpConnection(s);
        EXPECT_FALSE(ftpConnectionTestPassed(message)) << c.folder << ": " << message.toStdString();
        EXPECT_TRUE(message.contains(
            QStringLiteral("«%1» на сервере — это файл, а не папка").arg(QString::fromUtf8(c.file))))
            << c.folder << ": " << message.toStdString();
    }
    EXPECT_TRUE(QFileInfo(server.root() + "/work/photos").isFile()); // the test changed nothing
}

TEST_F(FtpUpload, ConnectionTestFailsWhenTheServerAsksToTryTheWorkingFolderLater) {
    // A "450" to the change into the working folder is no sign that the folder is missing: the test fails
    // with the server's reply, though the folder above could be entered.
    LoopbackFtpServer server("user", "secret", false, {"busy=work"});
    QDir(server.root()).mkpath("shop/work");
    FtpSettings s;
    s.userName = "user";
    s.password = "secret";
    s.server = server.serverText();
    s.passiveMode = true;
    s.folder = "/shop/work";
    const QString message = testFtpConnection(s);
    EXPECT_FALSE(ftpConnectionTestPassed(message)) << message.toStdString();
    EXPECT_TRUE(message.startsWith("450")) << message.toStdString();
    s.folder = "/shop";
    EXPECT_EQ(testFtpConnection(s), kFtpConnectedMessage);
}

TEST_F(FtpUpload, AStopBreaksTheConnectionTestOffOnAServerThatDoesNotAnswer) {
    SilentTcpServer silent;
    FtpSettings s;
    s.server = QStringLiteral("127.0.0.1[PORT]%1").arg(silent.port());
    std::atomic_bool stop{false};
    QString message;
    // The program's limits: without the stop the test would wait a minute for the server's greeting.
    std::thread test([&] { message = testFtpConnection(s, {}, &stop); });
    const bool connected = silent.waitForConnections(1);
    stop = true;
    test.join();
    ASSERT_TRUE(connected);
    EXPECT_EQ(message, kFtpTestStoppedMessage);
}
