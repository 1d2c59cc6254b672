#pragma once

// Workbooks written by spreadsheet libraries and programs that are not ours, made once per test run in a
// temporary folder: openpyxl, XlsxWriter (tests/data/xlsx/make_workbooks.py) and LibreOffice.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace xlsx_workbooks {

// The Python that has the Debian packages (a Python of the user's own may come first on PATH).
inline QString python() {
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                 : QStringLiteral("python3");
}

inline QString folder() {
    static QTemporaryDir dir;
    return dir.path();
}

inline bool run(const QString& program, const QStringList& arguments, QString& output,
                int timeoutMs = 180000) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    if (!p.waitForStarted(10000)) {
        output = program + QStringLiteral(": cannot start");
        return false;
    }
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(2000);
        output = program + QStringLiteral(": timed out");
        return false;
    }
    output = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Writes (once) a workbook of make_workbooks.py and returns its path; fails the test when it cannot.
inline QString made(const QString& mode, const QStringList& extra = {}) {
    const QString out =
        QDir(folder()).filePath(mode + extra.join(QStringLiteral("_")) + QStringLiteral(".xlsx"));
    if (QFileInfo::exists(out))
        return out;
    QString output;
    const QString script = QStringLiteral(GRIDORA_SOURCE_DIR "/tests/data/xlsx/make_workbooks.py");
    if (!run(python(), QStringList{script, mode} + extra + QStringList{out}, output)) {
        ADD_FAILURE() << "make_workbooks.py " << mode.toStdString() << ": " << output.toStdString();
        return {};
    }
    return out;
}

// LibreOffice's own save of a workbook (it recomputes formulas and caches their values, and keeps every
// text in the shared strings). Empty when LibreOffice is not installed; fails the test when it fails.
inline QString savedByLibreOffice(const QString& source) {
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        return {};
    const QString outDir = QDir(folder()).filePath(QStringLiteral("libreoffice"));
    const QString out = QDir(outDir).filePath(QFileInfo(source).fileName());
    if (QFileInfo::exists(out))
        return out;
    QString output;
    const QString profile =
        QUrl::fromLocalFile(QDir(folder()).filePath(QStringLiteral("lo_profile"))).toString();
    if (!run(soffice,
             {QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
              QStringLiteral("--convert-to"), QStringLiteral("xlsx"), QStringLiteral("--outdir"), outDir,
              source},
             output) ||
        !QFileInfo::exists(out)) {
        ADD_FAILURE() << "LibreOffice: " << output.toStdString();
        return {};
    }
    return out;
}

// LibreOffice's conversion of a workbook to another format ("xls", "xlsx") in a folder of that format's
// own. Empty when LibreOffice is not installed; fails the test when it fails.
inline QString convertedByLibreOffice(const QString& source, const QString& format) {
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        return {};
    const QString outDir = QDir(folder()).filePath(QStringLiteral("libreoffice_") + format);
    const QString out = QDir(outDir).filePath(QFileInfo(source).completeBaseName() + u'.' + format);
    if (QFileInfo::exists(out))
        return out;
    QString output;
    const QString profile =
        QUrl::fromLocalFile(QDir(folder()).filePath(QStringLiteral("lo_profile"))).toString();
    if (!run(soffice,
             {QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
              QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"), outDir, source},
             output) ||
        !QFileInfo::exists(out)) {
        ADD_FAILURE() << "LibreOffice: " << output.toStdString();
        return {};
    }
    return out;
}

} // namespace xlsx_workbooks
