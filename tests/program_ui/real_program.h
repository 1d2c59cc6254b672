#pragma once

// The real executable, started as its users start it: a copy in a folder of its own (the program keeps its
// options beside itself) with its web-windows library beside it, on the offscreen platform, with the
// user's runtime, cache, data and configuration folders inside that folder. `env` may be changed before
// start(); the standard output is gathered as it comes.
#include "test_time.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

class RealProgram {
public:
    explicit RealProgram(const QString& folder)
        : env(QProcessEnvironment::systemEnvironment()), folder_(folder) {
        program_ = QDir(folder).filePath(QStringLiteral("gridora"));
        EXPECT_TRUE(QFile::copy(QStringLiteral(GRIDORA_EXECUTABLE), program_));
        const QString built = QFileInfo(QStringLiteral(GRIDORA_EXECUTABLE)).absolutePath();
        const QString library = QStringLiteral("libgridora_web_windows.so");
        EXPECT_TRUE(QFile::link(QDir(built).filePath(library), QDir(folder).filePath(library)));
        for (const char* name : {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
            const QString path = userFolder(name);
            EXPECT_TRUE(QDir().mkpath(path));
            QFile::setPermissions(path,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            env.insert(QString::fromLatin1(name), path);
        }
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("GRIDORA_REPORT_SHOWN"), QStringLiteral("1"));
        env.insert(QStringLiteral("GRIDORA_UPDATE_URL"), QStringLiteral("http://127.0.0.1:9/"));
    }
    ~RealProgram() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }
    RealProgram(const RealProgram&) = delete;
    RealProgram& operator=(const RealProgram&) = delete;

    // The user's folder the program was given for an XDG variable ("XDG_CACHE_HOME").
    QString userFolder(const char* variable) const {
        return QDir(folder_).filePath(QStringLiteral("user/") + QString::fromLatin1(variable).toLower());
    }

    // Started, and its main window shown.
    bool start(const QStringList& arguments = {}) {
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(program_, arguments);
        return process.waitForStarted(kEventWaitMs) && waitForOutput("gridora: window shown");
    }
    // Until the output holds `text`, the program ends, or `ms` passed.
    bool waitForOutput(const QByteArray& text, int ms = kEventWaitMs) {
        (void)QTest::qWaitFor(
            [&] {
                process.waitForReadyRead(100);
                output += process.readAllStandardOutput();
                return output.contains(text) || process.state() != QProcess::Running;
            },
            ms);
        output += process.readAllStandardOutput();
        return output.contains(text);
    }
    bool running() const { return process.state() == QProcess::Running; }

    QProcessEnvironment env;
    QProcess process;
    QByteArray output;

private:
    QString folder_;
    QString program_;
};
