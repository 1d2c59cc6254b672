/*
 * Checks the update check against a small HTTP server on the loopback address. checkNow sends one
 * request; when the answer comes, its digits are read as a version number, a newer one leads to a
 * question through the notifier, and Yes opens two addresses through the callback given to the
 * checker. Server and checker share one thread, so the exchange moves on only while waitForCheck
 * runs the event loop.
 */
#include "app/version_check.h"

#include "scripted_notifier.h"
#include "test_time.h"

#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>

using namespace gridora::app;

namespace {

// A loopback HTTP server that answers every GET with the text it is given (or holds the answer back),
// and records the request targets.
class AnswerServer final : public QObject {
public:
    AnswerServer() {
        // Port 0 lets the system pick a free port, which base() then reports, so parallel runs do
        // not collide.
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                    // A request can arrive in pieces, so bytes are gathered until the blank line
                    // that ends the headers. The buffer is shared by the sockets and emptied after
                    // a complete request, so requests have to come one after another.
                    request_ += socket->readAll();
                    if (!request_.contains("\r\n\r\n"))
                        return;
                    // The target is the second word of the request line, as in GET /path HTTP/1.1.
                    targets.append(QString::fromLatin1(request_.split(' ').value(1)));
                    request_.clear();
                    if (holdAnswer) {
                        held_.append(socket);
                        return;
                    }
                    reply(socket);
                });
            }
        });
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1/").arg(server_.serverPort()); }
    void reply(QTcpSocket* socket) {
        // Content-Length counts bytes, not characters, so the text is encoded first: a Cyrillic
        // letter takes two bytes.
        const QByteArray body = answer.toUtf8();
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\n\r\n" + body);
        // The socket closes after the pending bytes have been written.
        socket->disconnectFromHost();
    }

    QString answer = QStringLiteral("3008");
    bool holdAnswer = false;
    QStringList targets;

private:
    QTcpServer server_;
    QByteArray request_;
    QList<QTcpSocket*> held_;
};

// Waits (boundedly) for the checker's next finished check.
bool waitForCheck(VersionChecker& checker, int ms = kEventWaitMs) {
    QEventLoop loop;
    bool finished = false;
    // Call this right after checkNow: a signal sent before this connection is made would be
    // missed. The loop is the context object, so the connection ends with it and the lambda cannot
    // run after the locals it refers to are gone.
    QObject::connect(&checker, &VersionChecker::checkFinished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return finished;
}

} // namespace

TEST(VersionCheck, AddressAndMachineNumber) {
    const QString vsn = getVSN();
    bool ok = false;
    vsn.toULongLong(&ok);
    EXPECT_TRUE(ok) << vsn.toStdString();
    EXPECT_LE(vsn.toULongLong(), 0xFFFFFFFFull);
    EXPECT_EQ(getVSN(), vsn); // the same every time
    EXPECT_EQ(
        versionCheckUrl(QStringLiteral("https://example.test/"), QStringLiteral("123"), 3008).toString(),
        QStringLiteral("https://example.test/GRIDORA/ver7.php?chk=123&ver=3008"));
    EXPECT_EQ(newVersionQuestion(3010),
              QStringLiteral("Вышла новая версия (3010)! Хотите ли вы обновить программу?"));
}

TEST(VersionCheck, OffersANewerVersionOncePerRun) {
    AnswerServer server;
    ScriptedNotifier notifier({MessageAnswer::No});
    QList<QUrl> opened;
    // The comma expression in the callback records the address and then returns true.
    VersionChecker checker(
        server.base(), notifier, [&](const QUrl& u) { return opened.append(u), true; },
        QStringLiteral("/opt/gridora"));

    // The same version: no question.
    ASSERT_TRUE(checker.checkNow());
    ASSERT_TRUE(waitForCheck(checker));
    ASSERT_EQ(server.targets.size(), 1);
    EXPECT_EQ(server.targets[0],
              QStringLiteral("/GRIDORA/ver7.php?chk=") + getVSN() + QStringLiteral("&ver=3008"));
    EXPECT_TRUE(notifier.messages.isEmpty());

    // Digits taken together: "3.010" is 3010, newer. The question comes once; "No" is final for the run.
    server.answer = QStringLiteral("Version: 3.010\n");
    ASSERT_TRUE(checker.checkNow());
    ASSERT_TRUE(waitForCheck(checker));
    EXPECT_EQ(notifier.texts(), QStringList{newVersionQuestion(3010)});
    EXPECT_TRUE(opened.isEmpty());
    // The server still offers 3010 and the third request does go out; what is held back is the
    // repeated question.
    ASSERT_TRUE(checker.checkNow());
    ASSERT_TRUE(waitForCheck(checker));
    EXPECT_EQ(notifier.messages.size(), 1);
    EXPECT_EQ(server.targets.size(), 3);
}

TEST(VersionCheck, AnswersWithoutANewerNumberSayNothing) {
    // No digits, an older number, an empty answer and a number too large for 32 bits: each ends
    // the check without an offer.
    for (const QString& answer : {QStringLiteral("нет данных"), QStringLiteral("3007"), QStringLiteral(""),
                                  QStringLiteral("99999999999999")}) {
        AnswerServer server;
        server.answer = answer;
        ScriptedNotifier notifier;
        VersionChecker checker(server.base(), notifier, {}, QString());
        ASSERT_TRUE(checker.checkNow());
        ASSERT_TRUE(waitForCheck(checker));
        EXPECT_TRUE(notifier.messages.isEmpty()) << answer.toStdString();
        EXPECT_FALSE(checker.offered());
    }
}

TEST(VersionCheck, YesOpensTheDownloadPageAndTheProgramFolder) {
    AnswerServer server;
    server.answer = QStringLiteral("3100");
    ScriptedNotifier notifier({MessageAnswer::Yes});
    QList<QUrl> opened;
    VersionChecker checker(
        server.base(), notifier, [&](const QUrl& u) { return opened.append(u), true; },
        QStringLiteral("/opt/gridora"));
    ASSERT_TRUE(checker.checkNow());
    ASSERT_TRUE(waitForCheck(checker));
    // The order counts: the download page comes first, then the program folder.
    EXPECT_EQ(opened, (QList<QUrl>{downloadPageUrl(server.base()),
                                   QUrl::fromLocalFile(QStringLiteral("/opt/gridora"))}));
}

TEST(VersionCheck, ATickWhileARequestWaitsIsSkippedAndEveryRequestEnds) {
    AnswerServer server;
    server.holdAnswer = true; // the server never answers
    ScriptedNotifier notifier;
    VersionChecker checker(server.base(), notifier, {}, QString());
    // This must be shorter than the wait in waitForCheck, or the test would give up before the
    // checker does.
    checker.setTimeoutMs(500);
    ASSERT_TRUE(checker.checkNow());
    EXPECT_TRUE(checker.pending());
    EXPECT_FALSE(checker.checkNow());   // skipped, not a second request
    ASSERT_TRUE(waitForCheck(checker)); // the time-out ends it
    EXPECT_FALSE(checker.pending());
    EXPECT_EQ(server.targets.size(), 1);
    EXPECT_TRUE(notifier.messages.isEmpty());

    // No server at all: silent as well.
    VersionChecker nowhere(QStringLiteral("http://127.0.0.1:1/"), notifier, {}, QString());
    // A failed connection has to end in checkFinished as well, otherwise the wait below would run
    // out and fail.
    ASSERT_TRUE(nowhere.checkNow());
    ASSERT_TRUE(waitForCheck(nowhere));
    EXPECT_TRUE(notifier.messages.isEmpty());
}
