#include "app/safe_save.h"

#include "app/system_error_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#if defined(Q_OS_WIN)
#include <io.h>
#else
#include <unistd.h>
#endif
#if defined(Q_OS_LINUX)
#include <fcntl.h>
#endif
#if defined(Q_OS_UNIX)
#include <sys/stat.h>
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

// Waits until bytes [from, to) of the file are on the disk and lets the system drop them from memory. A
// big file written through the system's cache otherwise fills memory with pages nobody reads again, and
// taking ever new memory for them costs more than reusing the pages just dropped (in a virtual machine
// several times more than the copy itself). A failed disk write found here fails the save: once reported
// here the sync at commit would no longer report it.
bool settleWrittenRange(int handle, qint64 from, qint64 to, int& systemError) {
#if defined(Q_OS_LINUX)
    if (handle < 0 || to <= from)
        return true;
    if (::sync_file_range(handle, from, to - from,
                          SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER) !=
        0) {
        if (errno == EINVAL || errno == ESPIPE || errno == ENOSYS)
            return true; // a file system without it: the sync at commit does the work
        systemError = errno;
        return false;
    }
    (void)::posix_fadvise(handle, from, to - from, POSIX_FADV_DONTNEED);
#else
    (void)handle;
    (void)from;
    (void)to;
    (void)systemError;
#endif
    return true;
}

} // namespace

bool WriteBackPacer::wrote(int handle, qint64 written, int& systemError) {
    if (written - writeBackFrom_ < kWriteBackStep)
        return true;
    startWriteBack(handle, writeBackFrom_, written);
    // The range started two steps back has had time to reach the disk.
    if (!settleWrittenRange(handle, settledTo_, startedTo_[1], systemError))
        return false;
    settledTo_ = std::max(settledTo_, startedTo_[1]);
    startedTo_[1] = startedTo_[0];
    startedTo_[0] = written;
    writeBackFrom_ = written;
    return true;
}

bool WriteBackPacer::settleRest(int handle, qint64 written, int& systemError) {
    return settledTo_ == 0 || settleWrittenRange(handle, settledTo_, written, systemError);
}

namespace {

// Removes the second names of replaced files on threads of their own, and waits for them at exit.
class OldFileRemovals {
public:
    ~OldFileRemovals() { wait(); }

    void remove(const QByteArray& name) {
        {
            const std::lock_guard lock(mutex_);
            ++pending_;
        }
        try {
            std::thread([this, name] {
                ::unlink(name.constData());
                done();
            }).detach();
        } catch (const std::system_error&) {
            ::unlink(name.constData());
            done();
        }
    }

    void wait() {
        std::unique_lock lock(mutex_);
        finished_.wait(lock, [&] { return pending_ == 0; });
    }

private:
    void done() {
        const std::lock_guard lock(mutex_);
        --pending_;
        finished_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable finished_;
    int pending_ = 0;
};

OldFileRemovals& oldFileRemovals() {
    static OldFileRemovals removals;
    return removals;
}

// Gives the file at `path`, which is about to be replaced, a second name in its folder and returns that
// name; the rename that replaces the file then only drops one of its names, and freeing its blocks (a
// large part of a big save) happens when the second name is removed later. Empty when there is no such
// file, or it is small or a link, or the file system gives no second name: the rename then frees it as
// before. A second name left by an earlier save that did not finish is removed first.
QByteArray keepOldFileAside(const QString& path) {
#if defined(Q_OS_UNIX)
    const QFileInfo target(path);
    const QByteArray link =
        QFile::encodeName(target.dir().filePath(u'.' + target.fileName() + QLatin1String(OldFileLinkSuffix)));
    struct stat status;
    if (::lstat(link.constData(), &status) == 0) {
        oldFileRemovals().wait(); // a save of this process may still be removing it
        ::unlink(link.constData());
    }
    const QByteArray name = QFile::encodeName(path);
    if (::lstat(name.constData(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size < kBackgroundRemovalSize)
        return {};
    return ::link(name.constData(), link.constData()) == 0 ? link : QByteArray();
#else
    (void)path;
    return {};
#endif
}

// How many bytes of filled blocks may wait for the writer thread before the one handing them waits, and
// how many written buffers are kept to be filled again.
constexpr qsizetype kQueuedBytesLimit = qsizetype(24) << 20;
constexpr std::size_t kSpareBuffers = 32;

} // namespace

// The writer thread of writeBlock(): writes the blocks in the order they came, each through writeNow(),
// and keeps the first failure for the caller.
class SafeSaveFile::BlockWriter {
public:
    explicit BlockWriter(SafeSaveFile& file) : file_(file), thread_([this] { run(); }) {}
    ~BlockWriter() { stop(); }
    BlockWriter(const BlockWriter&) = delete;
    BlockWriter& operator=(const BlockWriter&) = delete;

    bool hand(QByteArray& block) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return queuedBytes_ < kQueuedBytesLimit || failed_; });
        if (failed_)
            return false;
        queuedBytes_ += block.size();
        queue_.push_back(std::move(block));
        block = QByteArray();
        if (!spares_.empty()) {
            block = std::move(spares_.back());
            spares_.pop_back();
        }
        changed_.notify_all();
        return true;
    }

    // Waits until every block handed over is written; false (with the failure) when one was not.
    bool drain(int& systemError, QString& systemText) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return (queue_.empty() && !writing_) || failed_; });
        systemError = error_;
        systemText = errorText_;
        return !failed_;
    }

    bool failed() const {
        const std::lock_guard lock(mutex_);
        return failed_;
    }

    // Ends the thread; blocks not yet written are dropped.
    void stop() {
        {
            const std::lock_guard lock(mutex_);
            queue_.clear();
            queuedBytes_ = 0;
            quit_ = true;
            changed_.notify_all();
        }
        if (thread_.joinable())
            thread_.join();
    }

private:
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] { return !queue_.empty() || quit_; });
            if (queue_.empty())
                return;
            QByteArray block = std::move(queue_.front());
            queue_.pop_front();
            queuedBytes_ -= block.size();
            writing_ = true;
            lock.unlock();
            int systemError = 0;
            QString systemText;
            const bool written = file_.writeNow(block.constData(), block.size(), systemError, systemText);
            block.resize(0); // keeps its room for the next block
            lock.lock();
            writing_ = false;
            if (!written) {
                failed_ = true;
                error_ = systemError;
                errorText_ = systemText;
                queue_.clear();
                queuedBytes_ = 0;
            } else if (spares_.size() < kSpareBuffers) {
                spares_.push_back(std::move(block));
            }
            changed_.notify_all();
        }
    }

    SafeSaveFile& file_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<QByteArray> queue_;
    std::vector<QByteArray> spares_;
    qsizetype queuedBytes_ = 0;
    bool writing_ = false;
    bool failed_ = false;
    bool quit_ = false;
    int error_ = 0;
    QString errorText_;
    std::thread thread_; // last: starts once everything it uses is made
};

void waitForOldFileRemovals() {
    oldFileRemovals().wait();
}

QString describeWriteError(int systemError, const QString& fallback) {
    return russianSystemErrorText(systemError, fallback, QStringLiteral("ошибка записи"));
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
        // A folder in the target's place makes the later rename fail; say so now. errno is not taken: the
        // temporary file's open goes on with other calls after the one that failed (a read-only disk then
        // leaves "no such file"), while the file's own text is that of the failure.
        fail(target.isDir() ? EISDIR : 0, file_.errorString());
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
    if (!finishBlocks())
        return -1;
    int systemError = 0;
    QString systemText;
    if (!writeNow(data, size, systemError, systemText)) {
        fail(systemError, systemText);
        return -1;
    }
    return size;
}

bool SafeSaveFile::writeNow(const char* data, qint64 size, int& systemError, QString& systemText) {
    qint64 done = 0;
    while (done < size) {
        errno = 0;
        const qint64 n = file_.write(data + done, size - done);
        if (n <= 0) {
            systemError = errno;
            systemText = file_.errorString();
            return false;
        }
        done += n;
    }
    const qint64 written = written_ += done;
    if (!pacer_.wrote(file_.handle(), written, systemError)) {
        systemText = file_.errorString();
        return false;
    }
    return true;
}

bool SafeSaveFile::writeBlock(QByteArray& block) {
    if (failed_)
        return false;
    if (!isOpen()) {
        fail(0, QStringLiteral("файл не открыт для записи"));
        return false;
    }
    if (block.isEmpty())
        return true;
    if (!blocks_) {
        try {
            blocks_ = std::make_unique<BlockWriter>(*this);
        } catch (const std::system_error&) {
            // No thread to be had: write here.
            const bool written = writeAll(block);
            block.resize(0);
            return written;
        }
    }
    if (blocks_->hand(block))
        return true;
    finishBlocks();
    return false;
}

bool SafeSaveFile::finishBlocks() {
    if (blocks_) {
        int systemError = 0;
        QString systemText;
        const bool written = blocks_->drain(systemError, systemText);
        blocks_.reset();
        if (!written)
            fail(systemError, systemText);
    }
    return !failed_;
}

bool SafeSaveFile::failed() const {
    return failed_ || (blocks_ && blocks_->failed());
}

bool SafeSaveFile::commit() {
    if (committed_)
        return true;
    if (!isOpen() && !failed_)
        fail(0, QStringLiteral("файл не открыт для записи"));
    if (!finishBlocks()) {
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
    if (!syncToDisk(file_.handle(), systemError) ||
        !pacer_.settleRest(file_.handle(), written_, systemError)) {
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
    if (!replaceTarget())
        return false;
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

bool SafeSaveFile::replaceTarget() {
    const QByteArray oldFile = keepOldFileAside(path_);
    errno = 0;
    const bool renamed = file_.commit();
    const int renameError = errno;
    QIODevice::close();
    if (!renamed || file_.error() != QFileDevice::NoError) {
        if (!oldFile.isEmpty())
            ::unlink(oldFile.constData()); // the old file still has its own name
        fail(QFileInfo(path_).isDir() ? EISDIR : renameError, file_.errorString());
        return false;
    }
    if (!oldFile.isEmpty())
        oldFileRemovals().remove(oldFile);
    return true;
}

void SafeSaveFile::cancel() {
    if (blocks_) {
        blocks_->stop();
        blocks_.reset();
    }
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
