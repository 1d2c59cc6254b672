#include "app/safe_save.h"

#include <QFileInfo>
#include <cerrno>

#if defined(Q_OS_WIN)
#include <io.h>
#else
#include <unistd.h>
#endif
#if defined(Q_OS_LINUX)
#include <fcntl.h>
#endif

namespace gridora::app {

namespace {

// Pushes what the system still holds of the file to the disk. A file system that cannot sync (EINVAL)
// is no failure: the data are then as safe as that system makes them.
bool syncToDisk(int handle, int& systemError) {
    if (handle < 0)
        return true;
#if defined(Q_OS_WIN)
    if (::_commit(handle) == 0)
        return true;
#else
    if (::fsync(handle) == 0)
        return true;
    if (errno == EINVAL)
        return true;
#endif
    systemError = errno;
    return false;
}

// Once this much has been written since the last hint, the system is asked to start writing it to disk.
constexpr qint64 kWriteBackStep = qint64(8) << 20;

// Starts the disk write of bytes [from, to) of the file without waiting for it, so that the disk works
// while the writer formats the next block and the sync at commit finds little left to do. Only a hint:
// the sync at commit still checks that everything reached the disk, so a failure here is not one.
void startWriteBack(int handle, qint64 from, qint64 to) {
#if defined(Q_OS_LINUX)
    if (handle >= 0 && to > from)
        (void)::sync_file_range(handle, from, to - from, SYNC_FILE_RANGE_WRITE);
#else
    (void)handle;
    (void)from;
    (void)to;
#endif
}

} // namespace

QString describeWriteError(int systemError, const QString& fallback) {
    switch (systemError) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return QStringLiteral("кончилось место на диске");
    case EFBIG:
        return QStringLiteral("файл слишком большой");
    case EACCES:
    case EPERM:
        return QStringLiteral("нет прав на запись в файл или папку");
    case EROFS:
        return QStringLiteral("диск доступен только для чтения");
    case EIO:
        return QStringLiteral("ошибка ввода-вывода диска");
    case EISDIR:
        return QStringLiteral("на месте файла находится папка");
    default:
        return fallback.isEmpty() ? QStringLiteral("неизвестная ошибка записи") : fallback;
    }
}

SafeSaveFile::SafeSaveFile(const QString& path) : path_(path), file_(path) {}

SafeSaveFile::~SafeSaveFile() {
    if (!committed_)
        cancel();
}

void SafeSaveFile::fail(int systemError, const QString& fallback) {
    if (failed_)
        return; // the first failure is the one that explains the rest
    failed_ = true;
    errorText_ = describeWriteError(systemError, fallback);
}

bool SafeSaveFile::begin() {
    if (isOpen())
        return !failed_;
    const QFileInfo target(path_);
    errno = 0;
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        // A folder in the target's place makes the later rename fail; say so now.
        fail(target.isDir() ? EISDIR : errno, file_.errorString());
        return false;
    }
    return QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

bool SafeSaveFile::writeAll(QByteArrayView bytes) {
    return write(bytes.data(), bytes.size()) == bytes.size();
}

qint64 SafeSaveFile::readData(char*, qint64) {
    return -1;
}

qint64 SafeSaveFile::writeData(const char* data, qint64 size) {
    if (failed_)
        return -1;
    qint64 done = 0;
    while (done < size) {
        errno = 0;
        const qint64 n = file_.write(data + done, size - done);
        if (n <= 0) {
            fail(errno, file_.errorString());
            return -1;
        }
        done += n;
    }
    written_ += done;
    if (written_ - writeBackFrom_ >= kWriteBackStep) {
        startWriteBack(file_.handle(), writeBackFrom_, written_);
        writeBackFrom_ = written_;
    }
    return done;
}

bool SafeSaveFile::commit() {
    if (committed_)
        return true;
    if (!isOpen() && !failed_)
        fail(0, QStringLiteral("файл не открыт для записи"));
    if (failed_) {
        cancel();
        return false;
    }
    errno = 0;
    if (!file_.flush()) {
        fail(errno, file_.errorString());
        cancel();
        return false;
    }
    int systemError = 0;
    if (!syncToDisk(file_.handle(), systemError)) {
        fail(systemError, file_.errorString());
        cancel();
        return false;
    }
    // The temporary file must hold every byte the writer was told were written.
    if (file_.size() != written_) {
        fail(0, QStringLiteral("на диск записаны не все данные"));
        cancel();
        return false;
    }
    errno = 0;
    const bool renamed = file_.commit();
    const int renameError = errno;
    QIODevice::close();
    if (!renamed || file_.error() != QFileDevice::NoError) {
        fail(QFileInfo(path_).isDir() ? EISDIR : renameError, file_.errorString());
        return false;
    }
    committed_ = true;
    const QFileInfo result(path_);
    if (!result.isFile() || result.size() != written_) {
        // Renamed, but the file on disk is not what was written: report it rather than trust it.
        committed_ = false;
        fail(0, QStringLiteral("файл на диске не совпал с записанными данными"));
        return false;
    }
    return true;
}

void SafeSaveFile::cancel() {
    if (file_.isOpen())
        file_.cancelWriting();
    if (file_.isOpen())
        file_.commit(); // after cancelWriting() this only removes the temporary file
    if (isOpen())
        QIODevice::close();
}

bool saveFileSafely(const QString& path, QByteArrayView bytes, QString* errorText) {
    SafeSaveFile file(path);
    if (file.begin() && file.writeAll(bytes) && file.commit())
        return true;
    if (errorText)
        *errorText = file.errorText();
    return false;
}

} // namespace gridora::app
