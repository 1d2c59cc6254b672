#pragma once

// Workbooks written by spreadsheet libraries and programs that are not ours: openpyxl, XlsxWriter
// (tests/data/xlsx/make_workbooks.py) and LibreOffice. Each is made once per build and kept in the folder
// that the build's test processes share (made_files.h).
#include "made_files.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace xlsx_workbooks {

// The Python that has the Debian packages (a Python of the user's own may come first on PATH).
inline QString python() {
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                 : QStringLiteral("python3");
}

// A folder of this test process for files a test writes itself.
inline QString folder() {
    static QTemporaryDir dir;
    return dir.path();
}

using made_files::run;

// A workbook of make_workbooks.py (made once) and its path; fails the test when it cannot be made.
inline QString made(const QString& mode, const QStringList& extra = {}) {
    const QString script = QStringLiteral(GRIDORA_SOURCE_DIR "/tests/data/xlsx/make_workbooks.py");
    const QString name = mode + extra.join(QStringLiteral("_")) + QStringLiteral(".xlsx");
    const QString key = made_files::keyOf({"make_workbooks", made_files::fileContent(script),
                                           (QStringList{mode} + extra).join(u'\n').toUtf8()});
    QString error;
    const QString out = made_files::made(
        key, name,
        [&](const QString& dir, QString& why) {
            return run(python(), QStringList{script, mode} + extra + QStringList{QDir(dir).filePath(name)},
                       why);
        },
        error);
    if (out.isEmpty())
        ADD_FAILURE() << "make_workbooks.py " << mode.toStdString() << ": " << error.toStdString();
    return out;
}

// LibreOffice's conversion of a workbook to another format ("xls", "xlsx"). Empty when LibreOffice is not
// installed; fails the test when it fails.
inline QString convertedByLibreOffice(const QString& source, const QString& format) {
    QString error;
    const QString out = made_files::convertedByLibreOffice(source, format, error);
    if (out.isEmpty() && !made_files::sofficeProgram().isEmpty())
        ADD_FAILURE() << error.toStdString();
    return out;
}

// LibreOffice's own save of a workbook (it recomputes formulas and caches their values, and keeps every
// text in the shared strings). Empty when LibreOffice is not installed; fails the test when it fails.
inline QString savedByLibreOffice(const QString& source) {
    return convertedByLibreOffice(source, QStringLiteral("xlsx"));
}

} // namespace xlsx_workbooks
