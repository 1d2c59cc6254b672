#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A stand-in for the system's opener, first on PATH while it lives: an "xdg-open" script that writes down
// the arguments of each call (one line a call: the count, then each argument in brackets), stays while the
// test holds it, and ends with the exit code the test gave (0 unless told), writing it down as it ends. The
// program's own opener runs it as it would run the real one.
class FakeDesktopOpener {
public:
    FakeDesktopOpener() {
        const QString script =
            QStringLiteral("#!/bin/sh\n"
                           "{ printf '%s' \"$#\"; for a in \"$@\"; do printf ' [%s]' \"$a\"; "
                           "done; printf '\\n'; } >> '%1'\n"
                           "while [ -e '%2' ]; do sleep 0.05; done\n"
                           "code=0\n"
                           "[ -e '%3' ] && code=$(cat '%3')\n"
                           "echo \"$code\" >> '%4'\n"
                           "exit $code\n")
                .arg(path(u"calls"), path(u"hold"), path(u"code"), path(u"ended"));
        QFile fake(path(u"xdg-open"));
        EXPECT_TRUE(fake.open(QIODevice::WriteOnly));
        fake.write(script.toUtf8());
        fake.setPermissions(fake.permissions() | QFileDevice::ExeOwner);
        fake.close();
        savedPath_ = qgetenv("PATH");
        qputenv("PATH", bin_.path().toUtf8() + ':' + savedPath_);
    }
    ~FakeDesktopOpener() {
        hold(false);
        qputenv("PATH", savedPath_);
    }
    FakeDesktopOpener(const FakeDesktopOpener&) = delete;
    FakeDesktopOpener& operator=(const FakeDesktopOpener&) = delete;

    // While held, a started opener does not end.
    void hold(bool on) {
        if (on)
            QFile(path(u"hold")).open(QIODevice::WriteOnly);
        else
            QFile::remove(path(u"hold"));
    }
    void exitWith(int code) {
        QFile file(path(u"code"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::number(code));
    }
    // The calls so far, each as "1 [argument]".
    QStringList calls() const {
        QFile file(path(u"calls"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    // How many calls have ended.
    int ended() const {
        QFile file(path(u"ended"));
        return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
    }
    static QString call(const QString& argument) { return QStringLiteral("1 [") + argument + u']'; }

private:
    QString path(QStringView name) const { return QDir(bin_.path()).filePath(name.toString()); }

    QTemporaryDir bin_;
    QByteArray savedPath_;
};
