/*
 * Makes an FTP connection test and two HTTP downloads fail against local ports and checks the
 * wording of the errors they return. One port refuses connections and another accepts them without
 * ever replying, so both kinds of failure arise without an outside network.
 */
#include "app/http_get.h"
#include "loopback_ftp_server.h"
#include "web/curl_client.h"
#include "web/ftp_upload.h"

#include <QTcpServer>
#include <gtest/gtest.h>

using namespace gridora;

namespace {

// A port where nothing listens any more.
quint16 refusedPort() {
    QTcpServer server;
    EXPECT_TRUE(server.listen(QHostAddress::LocalHost));
    // The system picks a free port, and the server closes on return, so later connections to that
    // number are refused.
    return server.serverPort();
}

} // namespace

// Failed transfers reach the user as Russian sentences, with the library's own detail in brackets.
TEST(CurlErrorText, RefusedAndSilentServersAreReportedInRussian) {
    // Accepted by the kernel's backlog, never answered: no greeting, no HTTP reply.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    // Taken while the silent server is already listening, so the two ports cannot be the same.
    const quint16 deadPort = refusedPort();
    // Only the start is compared, up to the bracket, because the detail after it comes from the
    // library.
    const QString refused = QStringLiteral("Не удалось подключиться к серверу (");
    const QString timedOut = QStringLiteral("Время ожидания ответа сервера истекло (");

    web::FtpSettings ftp;
    ftp.userName = "u";
    ftp.password = "p";
    ftp.passiveMode = true;
    web::TransferLimits quick;
    quick.connectTimeoutMs = 2000;
    // This limit is in seconds, the one above in milliseconds.
    quick.stallTimeoutSec = 1;
    ftp.server = QStringLiteral("127.0.0.1[PORT]%1").arg(deadPort);
    EXPECT_TRUE(web::testFtpConnection(ftp, quick).startsWith(refused))
        << web::testFtpConnection(ftp, quick).toStdString();
    ftp.server = QStringLiteral("127.0.0.1[PORT]%1").arg(silent.serverPort());
    // Kept in a variable so that a failed check prints this same answer without waiting for a
    // second timeout.
    const QString ftpTimeOut = web::testFtpConnection(ftp, quick);
    EXPECT_TRUE(ftpTimeOut.startsWith(timedOut)) << ftpTimeOut.toStdString();

    web::HttpGetOptions get;
    get.totalTimeoutMs = 300;
    const auto consume = [](long, const char*, qsizetype) { return true; };
    const QByteArray silentUrl =
        QStringLiteral("http://127.0.0.1:%1/a.jpg").arg(silent.serverPort()).toUtf8();
    const QString getTimeOut = web::httpGet(silentUrl, get, consume).error;
    EXPECT_TRUE(getTimeOut.startsWith(timedOut)) << getTimeOut.toStdString();
    EXPECT_TRUE(getTimeOut.endsWith(u')')) << getTimeOut.toStdString();

    const app::HttpGetResult version =
        app::httpGet(QUrl(QStringLiteral("http://127.0.0.1:%1/v").arg(deadPort)), 2000);
    EXPECT_TRUE(version.error.startsWith(refused)) << version.error.toStdString();
}
