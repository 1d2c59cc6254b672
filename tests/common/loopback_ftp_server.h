#pragma once

// Starts ftp_server.py (pyftpdlib) on 127.0.0.1 for one test and stops it at the end. The served folder
// is a temporary folder the test can look into.
#include "test_time.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class LoopbackFtpServer {
public:
    // How the server behaves beyond plain FTP.
    enum class Mode {
        Plain,
        Tls,
        Slow,    // data connections move 2 KB a second
        Trickle, // data connections move about 40 bytes a second
        Late,    // a file received whole is confirmed a second late
    };

    // `options` are further options of ftp_server.py ("busy=NAME").
    LoopbackFtpServer(const QString& user, const QString& password, bool tls = false,
                      const QStringList& options = {})
        : LoopbackFtpServer(user, password, tls ? Mode::Tls : Mode::Plain, options) {}
    LoopbackFtpServer(const QString& user, const QString& password, Mode mode,
                      const QStringList& options = {}) {
        QDir(dir_.path()).mkpath(QStringLiteral("root"));
        process_.setProgram(python());
        QStringList args{QStringLiteral(GRIDORA_TESTS_COMMON_DIR "/ftp_server.py"), root(), user, password};
        if (mode == Mode::Tls)
            args.append(QStringLiteral("tls"));
        if (mode == Mode::Slow)
            args.append(QStringLiteral("slow"));
        if (mode == Mode::Trickle)
            args.append(QStringLiteral("trickle"));
        if (mode == Mode::Late)
            args.append(QStringLiteral("late"));
        args += options;
        process_.setArguments(args);
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        process_.start();
        if (!process_.waitForStarted(kEventWaitMs)) {
            ADD_FAILURE() << "the FTP server did not start";
            return;
        }
        for (int i = 0; i < 100 && !process_.canReadLine(); ++i)
            process_.waitForReadyRead(100);
        port_ = process_.readLine().trimmed().toInt();
        if (port_ <= 0)
            ADD_FAILURE() << "the FTP server gave no port: " << process_.readAllStandardError().toStdString();
    }
    ~LoopbackFtpServer() {
        process_.kill();
        process_.waitForFinished(5000);
    }

    int port() const { return port_; }
    QString root() const { return dir_.path() + QStringLiteral("/root"); }
    // "127.0.0.1[PORT]port", with "ftps://" in front when asked.
    QString serverText(bool ftps = false) const {
        return (ftps ? QStringLiteral("ftps://") : QString()) + QStringLiteral("127.0.0.1[PORT]") +
               QString::number(port_);
    }

    // The system's python has pyftpdlib; another python3 on the PATH may not.
    static QString python() {
        if (QFileInfo::exists(QStringLiteral("/usr/bin/python3")))
            return QStringLiteral("/usr/bin/python3");
        return QStandardPaths::findExecutable(QStringLiteral("python3"));
    }

private:
    QTemporaryDir dir_;
    QProcess process_;
    int port_ = 0;
};
