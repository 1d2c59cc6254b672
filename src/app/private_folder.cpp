#include "app/private_folder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#if defined(Q_OS_UNIX)
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace gridora::app {

namespace {

const QString kProgramFolder = QStringLiteral("gridora");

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

#else

QString privateFolderIn(const QString& base, const QString& name) {
    if (base.isEmpty())
        return {};
    const QString folder = QDir(base).filePath(kProgramFolder + u'/' + name);
    return QDir().mkpath(folder) ? folder : QString();
}

#endif

} // namespace

QString userPrivateFolder(const QString& name) {
    if (!plainName(name))
        return {};
    const QStringList bases = {
#if defined(Q_OS_UNIX)
        QFile::decodeName(qgetenv("XDG_RUNTIME_DIR")),
#endif
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation),
    };
    for (const QString& base : bases)
        if (const QString folder = privateFolderIn(base, name); !folder.isEmpty())
            return folder;
    // Made by mkdtemp, for the user alone; removed when the program ends.
    static QTemporaryDir run(QDir(QDir::tempPath()).filePath(QStringLiteral("gridora-XXXXXX")));
    return run.isValid() ? privateFolderIn(run.path(), name) : QString();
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
