#pragma once

// Starts form_http_server.py on 127.0.0.1 for one test and stops it at the end: the server that echoes,
// transforms, fails, answers slowly or with a byte-order mark (see the script for its paths).
#include "test_time.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

class FormHttpServer {
public:
    // `script`: another server script of this folder that prints its port the same way.
    explicit FormHttpServer(const QString& script = QStringLiteral("form_http_server.py")) {
        process_.setProgram(python());
        process_.setArguments({QStringLiteral(GRIDORA_TESTS_COMMON_DIR "/") + script});
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        process_.start();
        if (!process_.waitForStarted(kEventWaitMs)) {
            ADD_FAILURE() << "the HTTP server did not start";
            return;
        }
        // Python can take seconds to start on a loaded machine; wait for the port line up to 30 s.
        QElapsedTimer waited;
        waited.start();
        while (!process_.canReadLine() && waited.elapsed() < 30000)
            process_.waitForReadyRead(100);
        port_ = process_.readLine().trimmed().toInt();
        if (port_ <= 0)
            ADD_FAILURE() << "the HTTP server gave no port: "
                          << process_.readAllStandardError().toStdString();
    }
    ~FormHttpServer() {
        process_.kill();
        process_.waitForFinished(5000);
    }

    int port() const { return port_; }
    QString url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path);
    }

    static QString python() {
        if (QFileInfo::exists(QStringLiteral("/usr/bin/python3")))
            return QStringLiteral("/usr/bin/python3");
        return QStandardPaths::findExecutable(QStringLiteral("python3"));
    }

private:
    QProcess process_;
    int port_ = 0;
};
