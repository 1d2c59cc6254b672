// A stand-in for the auxiliary browser in the pool's tests: speaks the same lines and files, answers a
// request with a page made of the request's URL and text, and misbehaves as its --mode says:
//   normal             answers every request
//   die-before-hello   ends before announcing itself
//   silent-hello       connects but never announces itself
//   die-on-load        ends when asked to load a page
//   die-once FILE      ends on its first request while FILE does not exist (and creates it)
//   never-answer       takes requests and never answers
//   slow MS            answers after MS milliseconds
#include "web/page_host_protocol.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QTimer>

using namespace gridora::web;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const auto value = [&args](const QString& name) {
        const qsizetype at = args.indexOf(name);
        return at >= 0 ? args.value(at + 1) : QString();
    };
    const QString mode = value(QStringLiteral("--mode"));
    const QString modeArgument = args.value(args.indexOf(QStringLiteral("--mode")) + 2);
    const QString dataFolder = value(QStringLiteral("--data"));
    if (mode == u"die-before-hello")
        return 3;
    QLocalSocket socket;
    socket.connectToServer(value(QStringLiteral("--server")));
    if (!socket.waitForConnected(60000))
        return 2;
    if (mode != u"silent-hello") {
        socket.write("hello " + value(QStringLiteral("--token")).toLatin1() + ' ' +
                     QByteArray::number(QCoreApplication::applicationPid()) + '\n');
        socket.flush();
    }
    const auto answer = [&socket, dataFolder](int slot) {
        const QString path = QDir(dataFolder).filePath(QString::number(slot));
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        const PageHostRequestFields request = ParsePageHostRequest(QString::fromUtf8(file.readAll()));
        file.close();
        QFile out(path);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write("\xEF\xBB\xBF<html>" + request.url.toUtf8() + '|' + request.cddata.toUtf8() + "</html>");
        out.close();
        socket.write("done " + QByteArray::number(slot) + '\n');
        socket.flush();
    };
    QObject::connect(&socket, &QLocalSocket::disconnected, &app, &QCoreApplication::quit);
    QObject::connect(&socket, &QLocalSocket::readyRead, &app, [&] {
        while (socket.canReadLine()) {
            const QList<QByteArray> words = socket.readLine().trimmed().split(' ');
            if (words.value(0) == "quit") {
                QCoreApplication::quit();
                return;
            }
            const int slot = words.value(1).toInt();
            if (mode == u"die-on-load")
                ::exit(4);
            if (mode == u"die-once" && !QFile::exists(modeArgument)) {
                QFile marker(modeArgument);
                marker.open(QIODevice::WriteOnly);
                marker.close();
                ::exit(4);
            }
            if (mode == u"never-answer")
                continue;
            if (mode == u"slow")
                QTimer::singleShot(modeArgument.toInt(), &app, [answer, slot] { answer(slot); });
            else
                answer(slot);
        }
    });
    return app.exec();
}
