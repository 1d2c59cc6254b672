#pragma once

// Files that tests make with slow programs that are not ours (LibreOffice, Python libraries), made once and
// kept in one folder that every test process of a build shares. ctest runs each test in a process of its
// own; each used to start LibreOffice with a fresh profile and repeat the same conversions.
//
// A file is kept under the hash of what it is made from (the source's bytes, the script's bytes, the
// arguments), so a changed input makes a new file and an unchanged one is never made twice. Processes that
// want the same file at once wait on a lock file for the first one to make it; a file is made in a folder
// of its own and renamed into place whole, so no process sees half of it. The folder is <build>/test-files,
// or $GRIDORA_TEST_CACHE_DIR (scripts/test points the sanitizer build's tests at the first build's folder).
#include <QByteArray>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>
#include <memory>

namespace made_files {

inline QString folder() {
    static const QString path = [] {
        QString dir = qEnvironmentVariable("GRIDORA_TEST_CACHE_DIR");
#ifdef GRIDORA_TEST_CACHE_DIR
        if (dir.isEmpty())
            dir = QStringLiteral(GRIDORA_TEST_CACHE_DIR);
#endif
        if (dir.isEmpty()) {
            static QTemporaryDir temporary;
            dir = temporary.path();
        }
        QDir().mkpath(dir);
        return dir;
    }();
    return path;
}

// Runs a program to its end with its output (stdout and stderr) in `output`; false when it cannot start,
// runs longer than timeoutMs or ends with an error.
inline bool run(const QString& program, const QStringList& arguments, QString& output,
                int timeoutMs = 600000) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    if (!p.waitForStarted(60000)) {
        output = program + QStringLiteral(": cannot start");
        return false;
    }
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(60000);
        output = program + QStringLiteral(": timed out");
        return false;
    }
    output = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

inline QByteArray fileContent(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The key of a file made from these parts (a file's content, a script's, the arguments, the program).
inline QString keyOf(const QList<QByteArray>& parts) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QByteArray& part : parts) {
        hash.addData(QByteArray::number(part.size()) + ':');
        hash.addData(part);
    }
    return QString::fromLatin1(hash.result().toHex().left(32));
}

// The file `name` made under `key`: kept from before, or made now by `make`, which writes it into the
// (empty) folder it is given. Empty, with the reason in `error`, when making fails.
inline QString made(const QString& key, const QString& name,
                    const std::function<bool(const QString& dir, QString& error)>& make, QString& error) {
    const QDir cache(folder());
    const QString out = cache.filePath(key + u'/' + name);
    if (QFileInfo::exists(out))
        return out;
    QLockFile lock(cache.filePath(key + QStringLiteral(".lock")));
    lock.setStaleLockTime(0); // held as long as its maker lives, however long making takes
    if (!lock.lock()) {
        error = QStringLiteral("cannot lock ") + lock.fileName();
        return {};
    }
    if (QFileInfo::exists(out))
        return out;
    const QString part = cache.filePath(key + QStringLiteral(".part"));
    QDir(part).removeRecursively();
    QDir().mkpath(part);
    if (!make(part, error)) {
        QDir(part).removeRecursively();
        return {};
    }
    if (!QFileInfo::exists(QDir(part).filePath(name))) {
        error = QStringLiteral("nothing made as ") + name + u' ' + error;
        QDir(part).removeRecursively();
        return {};
    }
    QDir(cache.filePath(key)).removeRecursively();
    if (!QDir().rename(part, cache.filePath(key))) {
        error = QStringLiteral("cannot rename ") + part;
        return {};
    }
    return out;
}

inline QString sofficeProgram() {
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

// Takes one of the folder's LibreOffice profiles under its lock: a free one, or else waits for one. The
// profile's number; -1 when no lock can be had.
inline int takeLibreOfficeProfile(std::unique_ptr<QLockFile>& lock) {
    constexpr int kProfiles = 3;
    const auto lockOf = [](int profile) {
        auto l = std::make_unique<QLockFile>(
            QDir(folder()).filePath(QStringLiteral("libreoffice-%1.lock").arg(profile)));
        l->setStaleLockTime(0);
        return l;
    };
    for (int profile = 0; profile < kProfiles; ++profile) {
        lock = lockOf(profile);
        if (lock->tryLock(0))
            return profile;
    }
    const int profile = int(QCoreApplication::applicationPid() % kProfiles);
    lock = lockOf(profile);
    return lock->lock() ? profile : -1;
}

// LibreOffice's conversion of `source` to `format` ("xls", "xlsx"), named as the source with the format's
// suffix. Empty when LibreOffice is not installed (and `error` empty) or when the conversion fails. Two
// LibreOffice processes cannot share a profile: the runs take one of a few profiles kept in the folder
// (waiting for one when all are in use), so conversions of parallel tests overlap and only a profile's
// first run pays for making it.
inline QString convertedByLibreOffice(const QString& source, const QString& format, QString& error) {
    const QString soffice = sofficeProgram();
    if (soffice.isEmpty())
        return {};
    const QString name = QFileInfo(source).completeBaseName() + u'.' + format;
    const QString key = keyOf({"libreoffice", format.toUtf8(), name.toUtf8(), fileContent(source)});
    return made(
        key, name,
        [&](const QString& dir, QString& why) {
            std::unique_ptr<QLockFile> lock;
            const int profile = takeLibreOfficeProfile(lock);
            if (profile < 0) {
                why = QStringLiteral("cannot lock a LibreOffice profile");
                return false;
            }
            const QString profileUrl =
                QUrl::fromLocalFile(
                    QDir(folder()).filePath(QStringLiteral("libreoffice-profile-%1").arg(profile)))
                    .toString();
            QString output;
            const bool ok =
                run(soffice,
                    {QStringLiteral("-env:UserInstallation=") + profileUrl, QStringLiteral("--headless"),
                     QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"), dir, source},
                    output);
            why = QStringLiteral("LibreOffice: ") + output;
            return ok;
        },
        error);
}

} // namespace made_files
