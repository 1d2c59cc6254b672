#pragma once

#include <QByteArrayView>
#include <QIODevice>
#include <QSaveFile>
#include <QString>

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
namespace gridora::app {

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
    // Syncs, checks and renames the temporary file over the target. False when anything failed, here
    // or in an earlier write: the target is then as it was and the temporary file is gone.
    bool commit();
    // Throws the temporary file away; the target stays as it was.
    void cancel();

    const QString& path() const { return path_; }
    qint64 bytesWritten() const { return written_; }
    bool failed() const { return failed_; }
    // Why the save failed, in Russian where the cause is known ("кончилось место на диске", ...),
    // otherwise the system's own description.
    const QString& errorText() const { return errorText_; }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    void fail(int systemError, const QString& fallback);

    QString path_;
    QSaveFile file_;
    qint64 written_ = 0;
    qint64 writeBackFrom_ = 0; // the first byte whose disk write has not been started yet
    bool failed_ = false;
    bool committed_ = false;
    QString errorText_;
};

// Writes `bytes` as the whole file through SafeSaveFile. On failure returns false, the old file (if any)
// is whole, and `errorText` (when given) says why.
bool saveFileSafely(const QString& path, QByteArrayView bytes, QString* errorText = nullptr);

// The Russian description of a system error number of a failed write, or `fallback` when the number is
// not one the program explains.
QString describeWriteError(int systemError, const QString& fallback);

} // namespace gridora::app
