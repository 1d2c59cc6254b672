// The version check is made by a process of its own, the program itself started for it: the program's own
// process never loads the HTTP library for it, and the answer still comes back to the main window.
#include "app/version_check.h"
#include "real_program.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

// A loopback server answering every GET with `body`; counts the requests.
class VersionServer {
public:
    explicit VersionServer(QByteArray body) : body_(std::move(body)) {
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost));
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    request_ += socket->readAll();
                    if (!request_.contains("\r\n\r\n"))
                        return;
                    ++requests;
                    socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body_.size()) +
                                  "\r\nConnection: close\r\n\r\n" + body_);
                    socket->disconnectFromHost();
                    request_.clear();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1/").arg(server_.serverPort()); }
    std::atomic<int> requests = 0;

private:
    QTcpServer server_;
    QByteArray body_;
    QByteArray request_;
};

} // namespace

// The request made by the program started for it: the body comes back whole.
TEST(VersionCheckProcess, TheProgramStartedForTheCheckBringsTheAnswer) {
    VersionServer server("9999");
    gridora::app::HttpGetResult reply;
    std::atomic<bool> done = false;
    std::thread check([&] {
        reply = gridora::app::httpGetInChildProcess(QStringLiteral(GRIDORA_EXECUTABLE),
                                                    QUrl(server.base() + QStringLiteral("GRIDORA/ver7.php")),
                                                    kEventWaitMs, 1024);
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return bool(done); }, 3 * kEventWaitMs));
    check.join();
    EXPECT_TRUE(reply.ok) << reply.error.toStdString();
    EXPECT_EQ(reply.body, QByteArray("9999"));
    EXPECT_EQ(int(server.requests), 1);

    // An answer longer than allowed is no answer.
    VersionServer longer(QByteArray(2048, '9'));
    done = false;
    std::thread tooLong([&] {
        reply = gridora::app::httpGetInChildProcess(QStringLiteral(GRIDORA_EXECUTABLE), QUrl(longer.base()),
                                                    kEventWaitMs, 1024);
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return bool(done); }, 3 * kEventWaitMs));
    tooLong.join();
    EXPECT_FALSE(reply.ok);
    EXPECT_TRUE(reply.body.isEmpty());
}

// The real program asks the server shortly after start and offers the newer version; the HTTP library is
// never in its own process.
TEST(VersionCheckProcess, TheRealProgramAsksWithoutLoadingTheHttpLibrary) {
    VersionServer server("9999");
    QTemporaryDir dir;
    RealProgram program(dir.path());
    program.env.insert(QStringLiteral("GRIDORA_UPDATE_URL"), server.base());
    QStringList presses;
    for (int i = 0; i < 20; ++i)
        presses << QStringLiteral("1000ms") << QStringLiteral("look");
    program.env.insert(QStringLiteral("GRIDORA_PRESS_AT_START"), presses.join(u','));
    ASSERT_TRUE(program.start()) << program.output.toStdString();
    ASSERT_TRUE(program.waitForOutput("Вышла новая версия (9999)!", 3 * kEventWaitMs))
        << program.output.toStdString();
    EXPECT_EQ(int(server.requests), 1);
    QFile maps(QStringLiteral("/proc/%1/maps").arg(program.process.processId()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    EXPECT_FALSE(maps.readAll().contains("libcurl"));
}
