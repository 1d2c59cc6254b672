#include "app/safe_save.h"

#include "csv_test_support.h"
#include "file_size_limit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace gridora::app;

namespace {

class SafeSave : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    QStringList filesInFolder() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
    QTemporaryDir dir;
};

TEST_F(SafeSave, WritesNewAndReplacesExistingFilesLeavingNoTemporary) {
    const QString target = path("a.txt");
    QString error;
    ASSERT_TRUE(saveFileSafely(target, "first", &error)) << error.toStdString();
    EXPECT_EQ(readBytes(target), QByteArray("first"));
    ASSERT_TRUE(saveFileSafely(target, QByteArray(100000, 'x'), &error));
    EXPECT_EQ(readBytes(target), QByteArray(100000, 'x'));
    ASSERT_TRUE(saveFileSafely(target, "", &error));
    EXPECT_EQ(QFileInfo(target).size(), 0);
    EXPECT_EQ(filesInFolder(), QStringList{"a.txt"});
}

TEST_F(SafeSave, WritersTakeItAsADeviceInPieces) {
    const QString target = path("pieces.txt");
    SafeSaveFile file(target);
    ASSERT_TRUE(file.begin());
    QIODevice& device = file;
    EXPECT_EQ(device.write("abc"), 3);
    EXPECT_TRUE(file.writeAll("def"));
    EXPECT_EQ(file.bytesWritten(), 6);
    EXPECT_FALSE(QFileInfo::exists(target)); // nothing at the target before the commit
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(readBytes(target), QByteArray("abcdef"));
}

TEST_F(SafeSave, CancelledOrAbandonedSavesLeaveTheOldFile) {
    const QString target = path("keep.txt");
    writeBytes(target, "old");
    {
        SafeSaveFile file(target);
        ASSERT_TRUE(file.begin());
        file.writeAll("new");
        file.cancel();
        EXPECT_FALSE(file.commit());
    }
    {
        SafeSaveFile file(target);
        ASSERT_TRUE(file.begin());
        file.writeAll("new"); // never committed
    }
    EXPECT_EQ(readBytes(target), QByteArray("old"));
    EXPECT_EQ(filesInFolder(), QStringList{"keep.txt"});
}

// A write that hits the disk's end (here the file size limit) fails, the commit refuses, the old file is
// whole, and the reason is given in Russian. The same bytes written before the fix were reported saved
// while the file was left empty.
TEST_F(SafeSave, AFailedWriteKeepsTheOldFileAndSaysWhy) {
    const QString target = path("table.csv");
    const QByteArray old(28 * 1024, 'o');
    writeBytes(target, old);
    for (const qsizetype size : {qsizetype(400), qsizetype(64 * 1024)}) {
        SCOPED_TRACE(size);
        QString error;
        bool saved = true;
        {
            FileSizeLimit limit(100);
            ASSERT_TRUE(limit.active());
            saved = saveFileSafely(target, QByteArray(size, 'n'), &error);
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(error, QStringLiteral("файл слишком большой"));
        EXPECT_EQ(readBytes(target), old);
        EXPECT_EQ(filesInFolder(), QStringList{"table.csv"});
    }
}

TEST_F(SafeSave, AFailedWriteInTheMiddleFailsTheCommitToo) {
    const QString target = path("t.txt");
    writeBytes(target, "old");
    SafeSaveFile file(target);
    ASSERT_TRUE(file.begin());
    EXPECT_TRUE(file.writeAll("0123456789"));
    {
        FileSizeLimit limit(12);
        EXPECT_FALSE(file.writeAll("0123456789"));
    }
    EXPECT_TRUE(file.failed());
    EXPECT_FALSE(file.writeAll("x")); // later writes are refused
    EXPECT_FALSE(file.commit());
    EXPECT_EQ(file.errorText(), QStringLiteral("файл слишком большой"));
    EXPECT_EQ(readBytes(target), QByteArray("old"));
}

TEST_F(SafeSave, ATargetThatCannotBeReplacedIsAFailure) {
    const QString folderInTheWay = path("taken.csv");
    QDir().mkpath(folderInTheWay);
    QString error;
    EXPECT_FALSE(saveFileSafely(folderInTheWay, "x", &error));
    EXPECT_EQ(error, QStringLiteral("на месте файла находится папка"));
    EXPECT_TRUE(QFileInfo(folderInTheWay).isDir());

    error.clear();
    EXPECT_FALSE(saveFileSafely(path("missing/x.txt"), "x", &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(SafeSaveErrors, KnownSystemErrorsAreExplainedInRussian) {
    EXPECT_EQ(describeWriteError(ENOSPC, "x"), QStringLiteral("кончилось место на диске"));
    EXPECT_EQ(describeWriteError(EFBIG, "x"), QStringLiteral("файл слишком большой"));
    EXPECT_EQ(describeWriteError(EACCES, "x"), QStringLiteral("нет прав на запись в файл или папку"));
    EXPECT_EQ(describeWriteError(0, "system text"), QStringLiteral("system text"));
}

} // namespace
