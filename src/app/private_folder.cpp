#include "app/private_folder.h"

#include "app/folder_handle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QUuid>

#if defined(Q_OS_UNIX)
#include <cerrno>
#include <csignal>
#include <cstring>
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

// The user's cache folder: $XDG_CACHE_HOME when it is an absolute path (a relative one is ignored, as the
// XDG rules say), else ~/.cache.
QString cacheBase() {
#if defined(Q_OS_UNIX)
    const QString set = qEnvironmentVariable("XDG_CACHE_HOME");
    const QString base = QDir::isAbsolutePath(set) ? set : QDir::homePath() + QStringLiteral("/.cache");
#else
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
#endif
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

// A folder in which the program's own may be made and cleaned up (FolderHandle::othersCannotChange).
bool usableBase(const QString& folder) {
    return QDir::isAbsolutePath(folder) && FolderHandle(folder).othersCannotChange();
}

// Why `folder` cannot hold the program's folders (usableBase), and what to change, in Russian.
QString baseProblem(const QString& folder) {
    struct stat status;
    const QString shown = QDir::toNativeSeparators(folder);
    if (::stat(QFile::encodeName(folder).constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return QStringLiteral("папки %1 нет, и создать её не удалось").arg(shown);
    if (status.st_uid != ::geteuid() && status.st_uid != 0)
        return QStringLiteral("папка %1 принадлежит другому пользователю").arg(shown);
    return QStringLiteral("в папку %1 могут писать и другие пользователи; уберите у них это право "
                          "командой chmod go-w %1")
        .arg(shown);
}

// Why `folder` is no folder of the user's own for the user alone (ownPrivate), and what to change.
QString privateProblem(const QString& folder) {
    struct stat status;
    const QString shown = QDir::toNativeSeparators(folder);
    if (::lstat(QFile::encodeName(folder).constData(), &status) != 0)
        return QStringLiteral("не удалось создать папку %1 (%2)")
            .arg(shown, QString::fromLocal8Bit(std::strerror(errno)));
    if (S_ISLNK(status.st_mode) || !S_ISDIR(status.st_mode))
        return QStringLiteral("%1 — не папка, а ссылка или файл; уберите его, и программа создаст папку "
                              "заново")
            .arg(shown);
    if (status.st_uid != ::geteuid())
        return QStringLiteral("папка %1 принадлежит другому пользователю; уберите её, и программа создаст "
                              "папку заново")
            .arg(shown);
    return QStringLiteral("папка %1 открыта другим пользователям; закройте её командой chmod go-rwx %1")
        .arg(shown);
}

// `folder` made when missing, with rights for the user alone, and checked whether made now or found.
bool makeOwnPrivate(const QString& folder) {
    const QByteArray name = QFile::encodeName(folder);
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat status;
    return ::lstat(name.constData(), &status) == 0 && ownPrivate(status);
}

QString privateFolderIn(const QString& base, const QString& name, QString* problem = nullptr) {
    if (!usableBase(base)) {
        if (problem)
            *problem = baseProblem(base);
        return {};
    }
    const QString program = QDir(base).filePath(kProgramFolder);
    const QString folder = QDir(program).filePath(name);
    for (const QString& made : {program, folder})
        if (!makeOwnPrivate(made)) {
            if (problem)
                *problem = privateProblem(made);
            return {};
        }
    return folder;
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

#else

QString privateFolderIn(const QString& base, const QString& name, QString* problem = nullptr) {
    if (base.isEmpty())
        return {};
    const QString folder = QDir(base).filePath(kProgramFolder + u'/' + name);
    if (QDir().mkpath(folder))
        return folder;
    if (problem)
        *problem = QStringLiteral("не удалось создать папку %1").arg(QDir::toNativeSeparators(folder));
    return {};
}

void makeMissingFolders(const QString& path) {
    QDir().mkpath(path);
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

QString userLastingFolder(const QString& name, QString* problem) {
    const QString base = cacheBase();
    if (!plainName(name) || base.isEmpty()) {
        if (problem)
            *problem = QStringLiteral("не найдена домашняя папка пользователя");
        return {};
    }
    makeMissingFolders(base);
    return privateFolderIn(base, name, problem);
}

FolderHandle existingLastingFolder(const QString& name) {
    const QString base = cacheBase();
    if (!plainName(name) || base.isEmpty())
        return {};
    // Opened once and checked as opened: whatever happens to the names meanwhile, what is looked at and
    // removed later is in these very folders.
    const FolderHandle cache(base);
    if (!cache.othersCannotChange())
        return {};
    FolderHandle program = cache.folder(kProgramFolder, false);
    if (!program.forUserAlone())
        return {};
    FolderHandle folder = program.folder(name, false);
    return folder.forUserAlone() ? std::move(folder) : FolderHandle();
}

QString runSocketName(const QString& what) {
    return kRunFolderPrefix + what + u'-' + QString::number(QCoreApplication::applicationPid()) + u'-' +
           QUuid::createUuid().toString(QUuid::Id128).left(12);
}

int removeLeftRunFolders() {
    int removed = 0;
#if defined(Q_OS_UNIX)
    // A run's folder (see userPrivateFolder) and a run's local server socket (runSocketName).
    static const QRegularExpression runFolder(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(kRunFolderPrefix) + QStringLiteral("(\\d+)-[A-Za-z0-9]{6}")));
    static const QRegularExpression runSocket(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(kRunFolderPrefix) + QStringLiteral("[a-z]+-(\\d+)-[0-9a-f]{12}")));
    // Only where another user can neither rename the user's entries nor put a link in their place between
    // the look at them and their removal: a temporary folder of the user's or the system's, with its
    // sticky bit where others may write it; and through that folder opened once.
    const QString tempPath = QDir::tempPath();
    if (!QDir::isAbsolutePath(tempPath))
        return 0;
    const FolderHandle temp(tempPath);
    QStringList entries;
    if (!temp.othersCannotChange() || !temp.names(entries))
        return 0;
    for (const QString& entry : entries) {
        if (!entry.startsWith(kRunFolderPrefix))
            continue;
        const QRegularExpressionMatch folder = runFolder.match(entry);
        const QRegularExpressionMatch socket =
            folder.hasMatch() ? QRegularExpressionMatch() : runSocket.match(entry);
        const QRegularExpressionMatch& match = folder.hasMatch() ? folder : socket;
        bool number = false;
        const qint64 pid = match.hasMatch() ? match.captured(1).toLongLong(&number) : 0;
        if (!number || pid <= 0 || pid == QCoreApplication::applicationPid() || pid != qint64(pid_t(pid)))
            continue;
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue; // the run lives (or belongs to someone the user cannot signal)
        // Only the user's own: a run folder for the user alone holding nothing but the user's files and
        // folders, or a socket; never a link, nor what it leads to.
        removed += (folder.hasMatch() ? temp.removeOwnFolder(entry) : temp.removeOwnSocket(entry)) ? 1 : 0;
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
