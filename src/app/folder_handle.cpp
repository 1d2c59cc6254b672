#include "app/folder_handle.h"

#include "app/safe_save.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <utility>

#if defined(Q_OS_UNIX)
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace gridora::app {

namespace {

QString realPathFollowing(const QString& path, int links) {
    const QFileInfo info(path);
    if (info.exists())
        return info.canonicalFilePath();
    // A dangling link (or one whose file was renamed meanwhile) still names the place of its target.
    constexpr int kLinksFollowedMax = 40;
    if (info.isSymLink() && links < kLinksFollowedMax)
        return realPathFollowing(info.symLinkTarget(), links + 1);
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return QString();
    const QString parent = QFileInfo(path.left(slash + 1)).canonicalFilePath();
    if (parent.isEmpty())
        return QString();
    return (parent.endsWith(u'/') ? parent : parent + u'/') + path.mid(slash + 1);
}

QString withEndSlash(QString folder) {
    folder = QDir::fromNativeSeparators(folder);
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder.append(u'/');
    return folder;
}

// The steps of a relative folder path, empty ones dropped; false when one of them is "." or "..".
bool folderSteps(QStringView relative, QStringList& steps) {
    for (const QString& step :
         QDir::fromNativeSeparators(relative.toString()).split(u'/', Qt::SkipEmptyParts)) {
        if (step == u"." || step == u"..")
            return false;
        steps.append(step);
    }
    return true;
}

#if defined(Q_OS_UNIX)
QByteArray encodedName(const QString& name) {
    return QFile::encodeName(name);
}

void closeHandle(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Hands `fd`, opened for reading, to `file` when it is a regular file; closes it otherwise.
bool readRegular(int fd, QFile& file) {
    struct stat status;
    if (fd >= 0 && (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)))
        closeHandle(fd);
    if (fd < 0)
        return false;
    if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return true;
    ::close(fd);
    return false;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether `name` in `dir` still bears the empty regular file `made`.
bool stillEmptyFile(int dir, const QByteArray& name, const struct stat& made) {
    struct stat now;
    return ::fstatat(dir, name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(now.st_mode) &&
           now.st_size == 0 && sameFile(now, made);
}

// The file system makes no second name for a file (no hard links, or none here).
bool noSecondNames(int error) {
    return error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK;
}

// Where the file system can neither rename without replacing nor make a second name: the name is claimed
// by an empty file made exclusively (which fails where anything bears it), and `from` is renamed over it
// only while the name still bears that empty file of this claim.
bool renameOverClaim(int dir, const QByteArray& from, const QByteArray& to) {
    const int claim =
        ::openat(dir, to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    if (claim < 0)
        return false;
    struct stat made;
    const bool known = ::fstat(claim, &made) == 0;
    ::close(claim);
    if (!known)
        return false;
    if (!stillEmptyFile(dir, to, made)) {
        errno = EEXIST;
        return false;
    }
    if (::renameat(dir, from.constData(), dir, to.constData()) == 0)
        return true;
    const int error = errno;
    if (stillEmptyFile(dir, to, made))
        ::unlinkat(dir, to.constData(), 0);
    errno = error;
    return false;
}

// Gives `from` the name `to` in the folder `dir` only where nothing bears `to`; errno tells why not (EEXIST
// where something does).
bool renameNoReplace(int dir, const QByteArray& from, const QByteArray& to) {
#if defined(Q_OS_LINUX)
    if (::renameat2(dir, from.constData(), dir, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return false;
#endif
    // A second name for the file is made only where none is: as sure a way never to replace one.
    if (::linkat(dir, from.constData(), dir, to.constData(), 0) == 0) {
        ::unlinkat(dir, from.constData(), 0);
        return true;
    }
    return noSecondNames(errno) && renameOverClaim(dir, from, to);
}
#endif

// Reads the whole of an opened file, at most `maxBytes`.
bool readOpened(QFile& file, QByteArray& bytes, qint64 maxBytes) {
    bytes.clear();
    if (file.size() > maxBytes)
        return false;
    bytes = file.readAll();
    if (bytes.size() == file.size())
        return true;
    bytes.clear();
    return false;
}

} // namespace

QString realPathOf(const QString& path) {
    return realPathFollowing(path, 0);
}

ConfinedFolder::ConfinedFolder(const QString& folder) {
    const QString real = QFileInfo(QDir::fromNativeSeparators(folder)).canonicalFilePath();
    if (!real.isEmpty())
        real_ = real.endsWith(u'/') ? real : real + u'/';
}

bool ConfinedFolder::contains(const QString& realPath) const {
    return real_.size() > 1 && realPath.startsWith(real_);
}

bool openRegularFile(const QString& path, QFile& file) {
#if defined(Q_OS_UNIX)
    // Non-blocking: a pipe at the path must not hold the open up.
    return readRegular(::open(encodedName(QDir::fromNativeSeparators(path)).constData(),
                              O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC),
                       file);
#else
    if (!QFileInfo(path).isFile())
        return false;
    file.setFileName(path);
    return file.open(QIODevice::ReadOnly);
#endif
}

bool readRegularFile(const QString& path, QByteArray& bytes, qint64 maxBytes) {
    bytes.clear();
    QFile file;
    return openRegularFile(path, file) && readOpened(file, bytes, maxBytes);
}

namespace {
const QString kTakenReason = QStringLiteral("на его месте или на месте его папки оказалась ссылка или чужой "
                                            "файл (через ссылки программа не пишет)");
} // namespace

QString linkRaceMessage(const QString& path) {
    return QStringLiteral("Файл %1 не записан: %2").arg(QDir::toNativeSeparators(path), kTakenReason);
}

bool FolderHandle::plainName(QStringView name) {
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') &&
           !name.contains(u'\\') && !name.contains(QChar(0));
}

FolderHandle::FolderHandle(const QString& folder) : path_(withEndSlash(folder)) {
    const QString real = QFileInfo(path_).canonicalFilePath();
    if (real.isEmpty())
        return;
#if defined(Q_OS_UNIX)
    // The folder's real place, its last step not followed should it turn into a link meanwhile.
    fd_ = ::open(encodedName(real).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat status;
    if (fd_ >= 0 && (::fstat(fd_, &status) != 0 || !S_ISDIR(status.st_mode)))
        closeHandle(fd_);
#else
    open_ = QFileInfo(real).isDir();
#endif
}

FolderHandle::~FolderHandle() {
#if defined(Q_OS_UNIX)
    closeHandle(fd_);
#endif
}

FolderHandle::FolderHandle(FolderHandle&& other) noexcept : path_(std::move(other.path_)) {
#if defined(Q_OS_UNIX)
    fd_ = std::exchange(other.fd_, -1);
#else
    open_ = std::exchange(other.open_, false);
#endif
}

FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept {
    if (this != &other) {
        path_ = std::move(other.path_);
#if defined(Q_OS_UNIX)
        closeHandle(fd_);
        fd_ = std::exchange(other.fd_, -1);
#else
        open_ = std::exchange(other.open_, false);
#endif
    }
    return *this;
}

bool FolderHandle::isOpen() const {
#if defined(Q_OS_UNIX)
    return fd_ >= 0;
#else
    return open_;
#endif
}

FolderHandle FolderHandle::folder(QStringView relative, bool make) const {
    FolderHandle out;
    QStringList steps;
    if (!isOpen() || !folderSteps(relative, steps))
        return out;
    out.path_ = path_ + (steps.isEmpty() ? QString() : steps.join(u'/') + u'/');
#if defined(Q_OS_UNIX)
    int current = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    for (const QString& step : steps) {
        if (current < 0)
            break;
        const QByteArray name = encodedName(step);
        int next = ::openat(current, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0 && errno == ENOENT && make &&
            (::mkdirat(current, name.constData(), 0777) == 0 || errno == EEXIST))
            next = ::openat(current, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(current);
        current = next;
    }
    out.fd_ = current;
#else
    QString walked = path_;
    for (const QString& step : steps) {
        walked += step;
        const QFileInfo info(walked);
        if (info.isSymLink())
            return out;
        if (!info.exists() && make)
            QDir().mkdir(walked);
        if (!QFileInfo(walked).isDir() || QFileInfo(walked).isSymLink())
            return out;
        walked += u'/';
    }
    out.open_ = true;
#endif
    return out;
}

FolderHandle::Entry FolderHandle::entry(const QString& name, qint64* size) const {
    if (size)
        *size = 0;
    if (!isOpen() || !plainName(name))
        return Entry::Other;
#if defined(Q_OS_UNIX)
    struct stat status;
    if (::fstatat(fd_, encodedName(name).constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? Entry::None : Entry::Other;
    if (S_ISREG(status.st_mode)) {
        if (size)
            *size = status.st_size;
        return Entry::File;
    }
    return S_ISDIR(status.st_mode) ? Entry::Folder : Entry::Other;
#else
    const QFileInfo info(path_ + name);
    if (info.isSymLink())
        return Entry::Other;
    if (!info.exists())
        return Entry::None;
    if (info.isFile()) {
        if (size)
            *size = info.size();
        return Entry::File;
    }
    return info.isDir() ? Entry::Folder : Entry::Other;
#endif
}

bool FolderHandle::makeEmptyFile(const QString& name) const {
    if (!isOpen() || !plainName(name))
        return false;
#if defined(Q_OS_UNIX)
    const int fd = ::openat(fd_, encodedName(name).constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
#else
    if (entry(name) != Entry::None)
        return false;
    QFile file(path_ + name);
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
#endif
}

bool FolderHandle::removeFile(const QString& name, bool onlyEmpty) const {
    qint64 size = 0;
    if (entry(name, &size) != Entry::File || (onlyEmpty && size != 0))
        return false;
#if defined(Q_OS_UNIX)
    return ::unlinkat(fd_, encodedName(name).constData(), 0) == 0;
#else
    return QFile::remove(path_ + name);
#endif
}

bool FolderHandle::readFile(const QString& name, QByteArray& bytes, qint64 maxBytes) const {
    bytes.clear();
    QFile file;
    return openFile(name, file) && readOpened(file, bytes, maxBytes);
}

bool FolderHandle::openFile(const QString& name, QFile& file) const {
    if (!isOpen() || !plainName(name))
        return false;
#if defined(Q_OS_UNIX)
    // Non-blocking: a pipe put at the name must not hold the open up.
    return readRegular(::openat(fd_, encodedName(name).constData(),
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC),
                       file);
#else
    if (entry(name) != Entry::File)
        return false;
    file.setFileName(path_ + name);
    return file.open(QIODevice::ReadOnly);
#endif
}

bool FolderHandle::renameFile(const QString& from, const QString& to) const {
    if (entry(from) != Entry::File || !plainName(to))
        return false;
    if (from == to)
        return true;
#if defined(Q_OS_UNIX)
    const QByteArray source = encodedName(from);
    const QByteArray target = encodedName(to);
    switch (entry(to)) {
    case Entry::None:
        return renameNoReplace(fd_, source, target);
    case Entry::File:
        break;
    default:
        return false;
    }
    // The new name is taken only by the file itself (another letter case where the file system ignores
    // it): the rename goes through a name of its own.
    struct stat a;
    struct stat b;
    if (::fstatat(fd_, source.constData(), &a, AT_SYMLINK_NOFOLLOW) != 0 ||
        ::fstatat(fd_, target.constData(), &b, AT_SYMLINK_NOFOLLOW) != 0 || a.st_dev != b.st_dev ||
        a.st_ino != b.st_ino)
        return false;
    const QByteArray temporary =
        ".gridora-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
    if (!renameNoReplace(fd_, source, temporary))
        return false;
    if (renameNoReplace(fd_, temporary, target))
        return true;
    renameNoReplace(fd_, temporary, source);
    return false;
#else
    const Entry there = entry(to);
    if (there != Entry::None && there != Entry::File)
        return false;
    // QFile::rename never replaces another file, and goes through a name of its own for another letter case.
    return QFile::rename(path_ + from, path_ + to);
#endif
}

bool pathTaken(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

FolderHandle openFolderOf(const QString& filePath, QString& name) {
    const QString path = QDir::fromNativeSeparators(filePath);
    const qsizetype slash = path.lastIndexOf(u'/');
    name = path.mid(slash + 1);
    if (!FolderHandle::plainName(name))
        return FolderHandle();
    return FolderHandle(slash < 0 ? QStringLiteral("./") : path.left(slash + 1));
}

FolderFile::FolderFile(const FolderHandle& folder, const QString& name)
    : folder_(folder), name_(name), shownPath_(folder.path() + name) {}

void FolderFile::setName(const QString& name) {
    name_ = name;
    shownPath_ = folder_.path() + name;
}

namespace {
// Why a file could not be made in a folder that did not open, as a system error number: 0 when a link (or
// anything else put there meanwhile) stands in its way, which is told as such.
int folderError(const FolderHandle& folder) {
    QString path = folder.path();
    if (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    const QFileInfo info(path);
    if (info.isSymLink())
        return 0;
    if (!info.exists())
        return ENOENT;
    return info.isDir() ? 0 : ENOTDIR;
}
} // namespace

FolderFile::~FolderFile() {
    cancel();
}

void FolderFile::fail(int systemError) {
    failWith(describeWriteError(systemError, QStringLiteral("ошибка записи")));
}

void FolderFile::failTaken() {
    failWith(kTakenReason);
}

bool FolderFile::placedFree(bool placed) {
    if (placed)
        temporary_.clear();
    else
        failWith(QStringLiteral("все свободные имена для него заняты"));
    cancel();
    return placed;
}

void FolderFile::failWith(const QString& reason) {
    if (failed_)
        return;
    failed_ = true;
    reason_ = reason;
    errorText_ = QStringLiteral("Файл %1 не записан: %2").arg(QDir::toNativeSeparators(shownPath_), reason);
}

// The folder is open and the name a plain one; else the file fails with the reason.
bool FolderFile::canBegin() {
    if (!folder_.isOpen() && folderError(folder_) != 0) {
        fail(folderError(folder_));
        return false;
    }
    if (!folder_.isOpen() || !FolderHandle::plainName(name_)) {
        failTaken();
        return false;
    }
    return true;
}

#if defined(Q_OS_UNIX)

bool FolderFile::begin() {
    if (fd_ >= 0 || failed_)
        return !failed_;
    if (!canBegin())
        return false;
    // A name of its own in the folder, made for this file alone: no link can stand there.
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temporary_ = ".gridora-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        fd_ = ::openat(folder_.fd_, temporary_.constData(),
                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST)
            break;
    }
    if (fd_ < 0) {
        temporary_.clear();
        fail(errno);
        return false;
    }
    pacer_ = std::make_unique<WriteBackPacer>();
    return true;
}

bool FolderFile::writeAll(QByteArrayView bytes) {
    if (fd_ < 0 || failed_)
        return false;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            fail(n < 0 ? errno : ENOSPC);
            return false;
        }
        done += n;
    }
    written_ += bytes.size();
    int systemError = 0;
    if (!pacer_->wrote(fd_, written_, systemError)) {
        fail(systemError);
        return false;
    }
    return true;
}

bool FolderFile::finishWriting() {
    struct stat status;
    int systemError = 0;
    if (::fsync(fd_) != 0 && errno != EINVAL)
        fail(errno);
    else if (!pacer_->settleRest(fd_, written_, systemError))
        fail(systemError);
    else if (::fstat(fd_, &status) != 0 || status.st_size != written_)
        fail(EIO);
    else if (::close(std::exchange(fd_, -1)) != 0)
        fail(errno);
    return !failed_;
}

bool FolderFile::commit(Put put) {
    if (fd_ < 0 || failed_) {
        cancel();
        return false;
    }
    if (!finishWriting()) {
        cancel();
        return false;
    }
    const int dir = folder_.fd_;
    const QByteArray name = encodedName(name_);
    bool placed = false;
    if (put == Put::Replace) {
        // Only a file is replaced: a link or folder put at the name is someone else's.
        const FolderHandle::Entry there = folder_.entry(name_);
        if (there != FolderHandle::Entry::None && there != FolderHandle::Entry::File) {
            failTaken();
        } else if (::renameat(dir, temporary_.constData(), dir, name.constData()) == 0) {
            placed = true;
        } else {
            fail(errno);
        }
    } else {
        placed = renameNoReplace(dir, temporary_, name);
        if (!placed) {
            if (errno == EEXIST)
                failTaken();
            else
                fail(errno);
        }
    }
    if (placed)
        temporary_.clear();
    cancel();
    return placed;
}

bool FolderFile::commitFree(const NameAt& nameAt, qint64 first, qint64 last) {
    if (fd_ < 0 || failed_ || !finishWriting()) {
        cancel();
        return false;
    }
    bool placed = false;
    for (qint64 n = first; n <= last && !placed && !failed_; ++n) {
        const QString name = nameAt(n);
        if (!FolderHandle::plainName(name))
            continue;
        if (renameNoReplace(folder_.fd_, temporary_, encodedName(name))) {
            setName(name);
            placed = true;
        } else if (errno != EEXIST) {
            setName(name);
            fail(errno);
        }
    }
    return placedFree(placed);
}

void FolderFile::cancel() {
    if (fd_ >= 0)
        ::close(std::exchange(fd_, -1));
    if (!temporary_.isEmpty() && folder_.isOpen())
        ::unlinkat(folder_.fd_, temporary_.constData(), 0);
    temporary_.clear();
}

#else

// The plain fallback: the file is saved under a name of its own in the folder, then given its name by a
// rename that never replaces a file (a replaced file is removed first, so there the replace is not one step).
bool FolderFile::begin() {
    if (file_ || failed_)
        return !failed_;
    if (!canBegin())
        return false;
    for (int attempt = 0; attempt < 100 && temporary_.isEmpty(); ++attempt) {
        const QString candidate = ".gridora-" + QString::number(QRandomGenerator::global()->generate64(), 36);
        if (folder_.makeEmptyFile(candidate))
            temporary_ = candidate;
    }
    if (temporary_.isEmpty()) {
        fail(EEXIST);
        return false;
    }
    file_ = std::make_unique<SafeSaveFile>(folder_.path() + temporary_);
    if (!file_->begin()) {
        failWith(file_->errorText());
        return false;
    }
    return true;
}

bool FolderFile::writeAll(QByteArrayView bytes) {
    if (!file_ || failed_)
        return false;
    if (!file_->writeAll(bytes)) {
        failWith(file_->errorText());
        return false;
    }
    written_ += bytes.size();
    return true;
}

bool FolderFile::finishWriting() {
    const bool saved = file_->commit();
    if (!saved) {
        failWith(file_->errorText());
    }
    file_.reset();
    return saved;
}

bool FolderFile::commit(Put put) {
    if (!file_ || failed_ || !finishWriting()) {
        cancel();
        return false;
    }
    const FolderHandle::Entry there = folder_.entry(name_);
    bool placed = false;
    if (put == Put::NewName ? there != FolderHandle::Entry::None
                            : there != FolderHandle::Entry::None && there != FolderHandle::Entry::File)
        failTaken();
    else if ((there == FolderHandle::Entry::File && !QFile::remove(shownPath_)) ||
             !QFile::rename(folder_.path() + temporary_, shownPath_))
        failTaken();
    else
        placed = true;
    if (placed)
        temporary_.clear();
    cancel();
    return placed;
}

bool FolderFile::commitFree(const NameAt& nameAt, qint64 first, qint64 last) {
    if (!file_ || failed_ || !finishWriting()) {
        cancel();
        return false;
    }
    bool placed = false;
    for (qint64 n = first; n <= last && !placed; ++n) {
        const QString name = nameAt(n);
        if (!FolderHandle::plainName(name) || folder_.entry(name) != FolderHandle::Entry::None)
            continue;
        placed = QFile::rename(folder_.path() + temporary_, folder_.path() + name);
        if (placed)
            setName(name);
    }
    return placedFree(placed);
}

void FolderFile::cancel() {
    if (file_)
        file_->cancel();
    file_.reset();
    if (!temporary_.isEmpty())
        folder_.removeFile(temporary_);
    temporary_.clear();
}

#endif

// ---- The program's own folders, and the clean-ups of what it left in them ----

namespace {

#if defined(Q_OS_UNIX)

bool othersCannotChangeFolder(const struct stat& status) {
    if (!S_ISDIR(status.st_mode) || (status.st_uid != ::geteuid() && status.st_uid != 0))
        return false;
    return (status.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (status.st_mode & S_ISVTX) != 0;
}

bool folderForUserAlone(const struct stat& status) {
    return S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() && (status.st_mode & 077) == 0;
}

qint64 modifiedNs(const struct stat& status) {
    return qint64(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
}

EntryStamp stampOf(const struct stat& status) {
    return {quint64(status.st_dev), quint64(status.st_ino), qint64(status.st_size), modifiedNs(status)};
}

// The names the open folder `dir` holds, read through a description of its own (the folder's offset is
// shared by duplicates).
bool namesIn(int dir, QList<QByteArray>& out) {
    out.clear();
    const int own = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (own < 0)
        return false;
    DIR* listing = ::fdopendir(own);
    if (!listing) {
        ::close(own);
        return false;
    }
    errno = 0;
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            out.append(name);
    }
    const bool complete = errno == 0;
    ::closedir(listing);
    return complete;
}

// The folder `name` in `dir`, opened without following a link, when it is still the one `status` was
// looked at; -1 otherwise.
int openLookedAt(int dir, const QByteArray& name, const struct stat& status) {
    int folder = ::openat(dir, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat opened;
    if (folder >= 0 && (::fstat(folder, &opened) != 0 || !sameFile(status, opened)))
        closeHandle(folder);
    return folder;
}

// The folders of the program's own are no deeper than this; anything deeper is not its own.
constexpr int kOwnFolderDepthMax = 16;

// The open folder `dir` holds only regular files and folders for the user alone, all of the user's own and
// none changed since `beforeNs`; with `remove`, all of it is removed, a step at a time.
bool ownContents(int dir, qint64 beforeNs, bool remove, int depth) {
    QList<QByteArray> names;
    if (depth > kOwnFolderDepthMax || !namesIn(dir, names))
        return false;
    for (const QByteArray& name : names) {
        struct stat status;
        if (::fstatat(dir, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            status.st_uid != ::geteuid() || modifiedNs(status) >= beforeNs)
            return false;
        if (S_ISREG(status.st_mode)) {
            if (remove && ::unlinkat(dir, name.constData(), 0) != 0)
                return false;
            continue;
        }
        if (!folderForUserAlone(status))
            return false;
        const int sub = openLookedAt(dir, name, status);
        if (sub < 0)
            return false;
        const bool whole = ownContents(sub, beforeNs, remove, depth + 1);
        ::close(sub);
        if (!whole || (remove && ::unlinkat(dir, name.constData(), AT_REMOVEDIR) != 0))
            return false;
    }
    return true;
}

#endif

} // namespace

#if defined(Q_OS_UNIX)

bool FolderHandle::othersCannotChange() const {
    struct stat status;
    return isOpen() && ::fstat(fd_, &status) == 0 && othersCannotChangeFolder(status);
}

bool FolderHandle::forUserAlone() const {
    struct stat status;
    return isOpen() && ::fstat(fd_, &status) == 0 && folderForUserAlone(status);
}

bool FolderHandle::names(QStringList& out) const {
    out.clear();
    QList<QByteArray> names;
    if (!isOpen() || !namesIn(fd_, names))
        return false;
    for (const QByteArray& name : names)
        out.append(QFile::decodeName(name));
    return true;
}

bool FolderHandle::ownFileStamp(const QString& name, EntryStamp& stamp) const {
    struct stat status;
    if (!isOpen() || !plainName(name) ||
        ::fstatat(fd_, encodedName(name).constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(status.st_mode) || status.st_uid != ::geteuid())
        return false;
    stamp = stampOf(status);
    return true;
}

bool FolderHandle::removeFileIfUnchanged(const QString& name, const EntryStamp& stamp) const {
    EntryStamp now;
    return ownFileStamp(name, now) && now == stamp && ::unlinkat(fd_, encodedName(name).constData(), 0) == 0;
}

bool FolderHandle::removeOwnFolder(const QString& name, qint64 changedBeforeNs) const {
    if (!isOpen() || !plainName(name))
        return false;
    const QByteArray encoded = encodedName(name);
    struct stat status;
    if (::fstatat(fd_, encoded.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
        !folderForUserAlone(status) || modifiedNs(status) >= changedBeforeNs)
        return false;
    const int folder = openLookedAt(fd_, encoded, status);
    if (folder < 0)
        return false;
    // Looked over whole first, so that a folder that is not all the program's own is left as it is; then
    // removed (nobody else may change it meanwhile: it is for the user alone).
    const bool removed = ownContents(folder, changedBeforeNs, false, 0) &&
                         ownContents(folder, changedBeforeNs, true, 0) &&
                         ::unlinkat(fd_, encoded.constData(), AT_REMOVEDIR) == 0;
    ::close(folder);
    return removed;
}

bool FolderHandle::removeOwnSocket(const QString& name) const {
    struct stat status;
    if (!isOpen() || !plainName(name))
        return false;
    const QByteArray encoded = encodedName(name);
    return ::fstatat(fd_, encoded.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISSOCK(status.st_mode) && status.st_uid == ::geteuid() &&
           ::unlinkat(fd_, encoded.constData(), 0) == 0;
}

bool FolderHandle::updateFile(const QString& name, qint64 maxBytes,
                              const std::function<QByteArray(const QByteArray&)>& change) const {
    if (!isOpen() || !plainName(name))
        return false;
    const QByteArray encoded = encodedName(name);
    // Locked, and still the file at the name once locked: another process may have replaced it while this
    // one waited for the lock, and what is written to a file no longer at the name is lost.
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        fd = ::openat(fd_, encoded.constData(),
                      O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        struct stat opened;
        struct stat named;
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_uid != ::geteuid()) {
            closeHandle(fd);
            return false;
        }
        int locked;
        do
            locked = ::flock(fd, LOCK_EX);
        while (locked != 0 && errno == EINTR);
        if (locked != 0 || ::fstatat(fd_, encoded.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
            !sameFile(opened, named))
            closeHandle(fd);
    }
    if (fd < 0)
        return false;
    QFile file;
    QByteArray bytes;
    bool done = false;
    struct stat opened;
    if (::fstat(fd, &opened) == 0 && opened.st_size <= maxBytes &&
        file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
        bytes = file.readAll();
        file.close();
        if (bytes.size() == opened.st_size) {
            const QByteArray changed = change(bytes);
            if (changed == bytes) {
                done = true;
            } else {
                FolderFile replacement(*this, name);
                done = replacement.begin() && replacement.writeAll(changed) &&
                       replacement.commit(FolderFile::Put::Replace);
            }
        }
    }
    ::close(fd); // and the lock with it, once the new file bears the name
    return done;
}

#else

// Elsewhere the program keeps nothing of its own in shared folders: nothing is judged safe to clean up.
bool FolderHandle::othersCannotChange() const {
    return false;
}

bool FolderHandle::forUserAlone() const {
    return false;
}

bool FolderHandle::names(QStringList& out) const {
    out = QDir(path_).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return isOpen();
}

bool FolderHandle::ownFileStamp(const QString& name, EntryStamp& stamp) const {
    const QFileInfo info(path_ + name);
    if (entry(name) != Entry::File)
        return false;
    stamp = {0, 0, info.size(), info.lastModified().toMSecsSinceEpoch() * 1'000'000};
    return true;
}

bool FolderHandle::removeFileIfUnchanged(const QString&, const EntryStamp&) const {
    return false;
}

bool FolderHandle::removeOwnFolder(const QString&, qint64) const {
    return false;
}

bool FolderHandle::removeOwnSocket(const QString&) const {
    return false;
}

bool FolderHandle::updateFile(const QString& name, qint64 maxBytes,
                              const std::function<QByteArray(const QByteArray&)>& change) const {
    QByteArray bytes;
    if (entry(name) != Entry::None && !readFile(name, bytes, maxBytes))
        return false;
    FolderFile replacement(*this, name);
    return replacement.begin() && replacement.writeAll(change(bytes)) &&
           replacement.commit(FolderFile::Put::Replace);
}

#endif

} // namespace gridora::app
