#pragma once

#include <QByteArrayView>
#include <QIODevice>
#include <QSaveFile>
#include <QString>

#include <atomic>
#include <memory>

// The one way the program writes a file. Every file it writes (tables, own table files, project, cache and
// options files, every tool's output) goes through SafeSaveFile or saveFileSafely, so that a failed write
// (full disk, file size limit, a folder without rights, a file locked by another program) leaves an
// existing file whole and is reported, never taken for success.
//
// The bytes go to a temporary file beside the target, unbuffered (writers buffer already), each write is
// checked, the data are flushed and synced to disk and checked before the temporary file is renamed over
// the target (the disk write of each written block is started as soon as it is written, so the sync
// overlaps the writing rather than following it), and the result is checked again: the temporary file and
// then the target must hold exactly the bytes written. QSaveFile alone is not enough: its commit() reports
// success even when the flush of its own buffer failed.
//
// A big writer hands whole blocks to writeBlock(): a writer thread then writes them (and starts their disk
// write) while the caller fills the next block. When a big file is replaced, the old file keeps a second
// name (OldFileLinkSuffix) until the new one has taken its place, and that name is removed on a background
// thread: freeing the old file's blocks then does not hold up the save. A name left by a crash is removed
// at the next save of that file.
namespace gridora::app {

// The disk write of a file written front to back, started as the bytes are written so that the disk works
// while the writer makes the next bytes and the sync at the end finds little left to do; what has reached
// the disk is dropped from memory (a big file written through the system's cache otherwise fills memory
// with pages nobody reads again). Only a pace: the sync at the end still checks that everything is on disk.
class WriteBackPacer {
public:
    // After the first `written` bytes of the file `handle` are written. False (with the system's error
    // number) when a disk write failed: once reported here, the sync at the end would no longer report it.
    bool wrote(int handle, qint64 written, int& systemError);
    // After the sync at the end: what is left is settled too.
    bool settleRest(int handle, qint64 written, int& systemError);

private:
    qint64 writeBackFrom_ = 0;     // the first byte whose disk write has not been started yet
    qint64 startedTo_[2] = {0, 0}; // where the last two started disk writes end, the latest first
    qint64 settledTo_ = 0;         // the bytes before this are on the disk and dropped from memory
};

class SafeSaveFile final : public QIODevice {
public:
    explicit SafeSaveFile(const QString& path);
    // Throws the temporary file away unless commit() succeeded.
    ~SafeSaveFile() override;
    SafeSaveFile(const SafeSaveFile&) = delete;
    SafeSaveFile& operator=(const SafeSaveFile&) = delete;

    // Opens the temporary file for writing in the target's folder (which must exist). False (with
    // errorText()) when it cannot be created.
    bool begin();
    // Writes all of `bytes`; false at the first failure, which also makes commit() fail. The QIODevice
    // write() calls of a writer that takes a device end here too.
    bool writeAll(QByteArrayView bytes);
    // Hands the filled `block` to the writer thread (started at the first call) and gives back in `block`
    // an empty buffer (one already written, with its room kept, when there is one) to fill next. Waits
    // while a few blocks' worth of bytes are still unwritten. False when this or an earlier write failed;
    // commit() then fails too. Writes through writeAll() or the device keep their order with the blocks.
    bool writeBlock(QByteArray& block);
    // Syncs, checks and renames the temporary file over the target. False when anything failed, here
    // or in an earlier write: the target is then as it was and the temporary file is gone.
    bool commit();
    // Throws the temporary file away; the target stays as it was.
    void cancel();

    const QString& path() const { return path_; }
    qint64 bytesWritten() const { return written_; }
    bool failed() const;
    // Why the save failed, in Russian where the cause is known ("кончилось место на диске", ...),
    // otherwise the system's own description.
    const QString& errorText() const { return errorText_; }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    class BlockWriter;

    void fail(int systemError, const QString& fallback);
    // Writes to the temporary file at once; on the writer thread while it runs, otherwise here.
    bool writeNow(const char* data, qint64 size, int& systemError, QString& systemText);
    // Waits until the writer thread has written every block handed to it and takes over its failure.
    bool finishBlocks();
    bool replaceTarget();

    QString path_;
    QSaveFile file_;
    std::unique_ptr<BlockWriter> blocks_;
    std::atomic<qint64> written_ = 0;
    WriteBackPacer pacer_;
    bool failed_ = false;
    bool committed_ = false;
    QString errorText_;
};

// What a replaced file's second name ends with, in its folder: "." + file name + this suffix.
inline constexpr char OldFileLinkSuffix[] = ".gridora-old";
// A replaced file at least this big keeps a second name until the save is done, removed in the background.
inline constexpr qint64 kBackgroundRemovalSize = qint64(8) << 20;
// Waits until the old files of finished saves are removed (for tests and tools that time a save).
void waitForOldFileRemovals();

// Writes `bytes` as the whole file through SafeSaveFile. On failure returns false, the old file (if any)
// is whole, and `errorText` (when given) says why.
bool saveFileSafely(const QString& path, QByteArrayView bytes, QString* errorText = nullptr);

// The Russian description of a system error number of a failed write, or `fallback` when the number is
// not one the program explains.
QString describeWriteError(int systemError, const QString& fallback);

} // namespace gridora::app
