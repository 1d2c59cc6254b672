#include "app/private_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#if defined(Q_OS_UNIX)
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace gridora::app {

namespace {

const QString kProgramFolder = QStringLiteral("gridora");
// A run's own temporary folder: "gridora-<the run's process id>-XXXXXX", so that a later run can tell
// whether the run that made it still lives.
const QString kRunFolderPrefix = QStringLiteral("gridora-");

QString cacheBase() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return QDir::isAbsolutePath(base) ? QDir::cleanPath(base) : QString();
}

bool plainName(const QString& name) {
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(u'\\');
}

#if defined(Q_OS_UNIX)

// A folder this user alone may enter and change: a real folder (never a link) owned by the user, with no
// rights for the group or others.
bool ownPrivate(const struct stat& status) {
    return S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() && (status.st_mode & 077) == 0;
}

// A folder in which the program's own may be made: the user's or the system's, and where others may write,
// one whose entries only their owners may remove or rename (a temporary folder with its sticky bit).
bool usableBase(const QString& folder) {
    struct stat status;
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder) ||
        ::stat(QFile::encodeName(folder).constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return false;
    if (status.st_uid != ::geteuid() && status.st_uid != 0)
        return false;
    return (status.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (status.st_mode & S_ISVTX) != 0;
}

// `folder` made when missing, with rights for the user alone, and checked whether made now or found.
bool makeOwnPrivate(const QString& folder) {
    const QByteArray name = QFile::encodeName(folder);
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat status;
    return ::lstat(name.constData(), &status) == 0 && ownPrivate(status);
}

QString privateFolderIn(const QString& base, const QString& name) {
    if (!usableBase(base))
        return {};
    const QString program = QDir(base).filePath(kProgramFolder);
    const QString folder = QDir(program).filePath(name);
    return makeOwnPrivate(program) && makeOwnPrivate(folder) ? folder : QString();
}

// The folders of `path` that are missing, made with rights for the user alone (a first run's ~/.cache).
void makeMissingFolders(const QString& path) {
    QStringList missing;
    for (QString folder = path; !folder.isEmpty() && !QFileInfo::exists(folder);) {
        missing.prepend(folder);
        const QString parent = QFileInfo(folder).path();
        if (parent == folder)
            break;
        folder = parent;
    }
    for (const QString& folder : missing)
        if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST)
            return;
}

// `path` is a real folder (no link) of this user that nobody else may enter.
bool isOwnPrivate(const QString& path) {
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && ownPrivate(status);
}

#else

QString privateFolderIn(const QString& base, const QString& name) {
    if (base.isEmpty())
        return {};
    const QString folder = QDir(base).filePath(kProgramFolder + u'/' + name);
    return QDir().mkpath(folder) ? folder : QString();
}

void makeMissingFolders(const QString& path) {
    QDir().mkpath(path);
}

bool isOwnPrivate(const QString& path) {
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink();
}

#endif

} // namespace

QString userPrivateFolder(const QString& name) {
    if (!plainName(name))
        return {};
#if defined(Q_OS_UNIX)
    if (const QString folder = privateFolderIn(QFile::decodeName(qgetenv("XDG_RUNTIME_DIR")), name);
        !folder.isEmpty())
        return folder;
#endif
    if (const QString folder = userLastingFolder(name); !folder.isEmpty())
        return folder;
    // Made by mkdtemp, for the user alone; removed when the program ends (or by a later run, when this one
    // is killed).
    static QTemporaryDir run(QDir(QDir::tempPath())
                                 .filePath(kRunFolderPrefix +
                                           QString::number(QCoreApplication::applicationPid()) +
                                           QStringLiteral("-XXXXXX")));
    return run.isValid() ? privateFolderIn(run.path(), name) : QString();
}

QString userLastingFolder(const QString& name) {
    const QString base = cacheBase();
    if (!plainName(name) || base.isEmpty())
        return {};
    makeMissingFolders(base);
    return privateFolderIn(base, name);
}

int removeStaleLastingEntries(const QString& name, const QRegularExpression& madeByProgram,
                              const QDateTime& before) {
    const QString base = cacheBase();
    if (!plainName(name) || base.isEmpty())
        return 0;
    const QString program = QDir(base).filePath(kProgramFolder);
    const QString folder = QDir(program).filePath(name);
    // Only in the folders as the program makes them: nothing else is looked into, let alone through a link.
    if (!isOwnPrivate(program) || !isOwnPrivate(folder))
        return 0;
    const QRegularExpression whole(QRegularExpression::anchoredPattern(madeByProgram.pattern()),
                                   madeByProgram.patternOptions());
    int removed = 0;
    const QDir dir(folder);
    for (const QString& entry :
         dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (!whole.match(entry).hasMatch())
            continue;
        const QString path = dir.filePath(entry);
#if defined(Q_OS_UNIX)
        struct stat status;
        if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || status.st_uid != ::geteuid() ||
            QDateTime::fromSecsSinceEpoch(status.st_mtime) >= before)
            continue;
        if (S_ISREG(status.st_mode))
            removed += ::unlink(QFile::encodeName(path).constData()) == 0 ? 1 : 0;
        else if (S_ISDIR(status.st_mode)) // removeRecursively removes links inside, never what they lead to
            removed += QDir(path).removeRecursively() ? 1 : 0;
#else
        const QFileInfo info(path);
        if (info.isSymLink() || info.lastModified() >= before)
            continue;
        removed += (info.isDir() ? QDir(path).removeRecursively() : QFile::remove(path)) ? 1 : 0;
#endif
    }
    return removed;
}

int removeLeftRunFolders() {
    int removed = 0;
#if defined(Q_OS_UNIX)
    static const QRegularExpression runFolder(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(kRunFolderPrefix) + QStringLiteral("(\\d+)-[A-Za-z0-9]{6}")));
    // Only where another user can neither rename the user's folders nor put a link in their place between
    // the check below and the removal: a temporary folder of the user's or the system's, with its sticky
    // bit where others may write it.
    const QString tempPath = QDir::tempPath();
    if (!usableBase(tempPath))
        return 0;
    const QDir temp(tempPath);
    for (const QString& entry : temp.entryList({kRunFolderPrefix + u'*'},
                                               QDir::Dirs | QDir::NoSymLinks | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch match = runFolder.match(entry);
        bool number = false;
        const qint64 pid = match.hasMatch() ? match.captured(1).toLongLong(&number) : 0;
        if (!number || pid <= 0 || pid == QCoreApplication::applicationPid() || pid != qint64(pid_t(pid)))
            continue;
        // A folder of someone else's, or a link, is never entered; the user's own stays as checked.
        const QString path = temp.filePath(entry);
        struct stat status;
        if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISDIR(status.st_mode) ||
            status.st_uid != ::geteuid())
            continue;
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue; // the run lives (or belongs to someone the user cannot signal)
        removed += QDir(path).removeRecursively() ? 1 : 0;
    }
#endif
    return removed;
}

QString writeUserPrivateFile(const QString& folderName, const QString& fileName, const QByteArray& bytes) {
    if (!plainName(fileName))
        return {};
    const QString folder = userPrivateFolder(folderName);
    if (folder.isEmpty())
        return {};
    const QString path = QDir(folder).filePath(fileName);
#if defined(Q_OS_UNIX)
    // Through the folder opened once and checked again: what is written lands in that very folder whatever
    // happens to its name meanwhile.
    const int dir =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0)
        return {};
    struct stat status;
    bool written = false;
    if (::fstat(dir, &status) == 0 && ownPrivate(status)) {
        const QByteArray name = QFile::encodeName(fileName);
        ::unlinkat(dir, name.constData(), 0);
        const int fd =
            ::openat(dir, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            qsizetype done = 0;
            while (done < bytes.size()) {
                const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    break;
                done += n;
            }
            written = ::close(fd) == 0 && done == bytes.size();
            if (!written)
                ::unlinkat(dir, name.constData(), 0);
        }
    }
    ::close(dir);
    return written ? path : QString();
#else
    QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(bytes) != bytes.size() ||
        !file.flush())
        return {};
    return path;
#endif
}

} // namespace gridora::app
