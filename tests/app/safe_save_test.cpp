#include "app/safe_save.h"

#include "app/process_signals.h"

#include "csv_test_support.h"
#include "file_size_limit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>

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

// Blocks go to the writer thread, bytes written through the device between them keep their place, and
// each handed block comes back empty to be filled again.
TEST_F(SafeSave, BlocksAndDeviceWritesKeepTheirOrder) {
    const QString target = path("blocks.txt");
    writeBytes(target, "old");
    SafeSaveFile file(target);
    ASSERT_TRUE(file.begin());
    QByteArray expected;
    QByteArray block;
    for (int i = 0; i < 12; ++i) {
        block.append(QByteArray(300000 + i, char('a' + i)));
        expected.append(block);
        ASSERT_TRUE(file.writeBlock(block));
        EXPECT_TRUE(block.isEmpty());
        if (i % 5 == 4) {
            ASSERT_TRUE(file.writeAll("|between|"));
            expected.append("|between|");
        }
    }
    EXPECT_EQ(readBytes(target), QByteArray("old")); // untouched until the commit
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(file.bytesWritten(), expected.size());
    EXPECT_EQ(readBytes(target), expected);
    EXPECT_EQ(filesInFolder(), QStringList{"blocks.txt"});
}

// A block the writer thread cannot write fails the next hand-over or the commit: the old file stays and
// the reason is the one a direct write gives.
TEST_F(SafeSave, AFailedBlockWriteKeepsTheOldFile) {
    const QString target = path("table.csv");
    const QByteArray old(28 * 1024, 'o');
    writeBytes(target, old);
    for (const int blocks : {1, 8}) {
        SCOPED_TRACE(blocks);
        bool committed = true;
        SafeSaveFile file(target);
        {
            FileSizeLimit limit(600000);
            ASSERT_TRUE(limit.active());
            ASSERT_TRUE(file.begin());
            bool handed = true;
            for (int i = 0; i < blocks && handed; ++i) {
                QByteArray block(1 << 20, 'n');
                handed = file.writeBlock(block);
            }
            committed = file.commit();
        }
        EXPECT_FALSE(committed);
        EXPECT_TRUE(file.failed());
        EXPECT_EQ(file.errorText(), QStringLiteral("файл слишком большой"));
        EXPECT_EQ(readBytes(target), old);
        EXPECT_EQ(filesInFolder(), QStringList{"table.csv"});
    }
}

// A big replaced file keeps a second name only until the save is done; a second name left behind by a
// save that never finished is removed by the next save of that file, small or big.
TEST_F(SafeSave, ReplacedFilesLeaveNoSecondName) {
    const QString target = path("big.csv");
    const QString leftOver = path(".big.csv") + QLatin1String(OldFileLinkSuffix);
    for (const qint64 oldSize : {qint64(10), kBackgroundRemovalSize, kBackgroundRemovalSize + 1}) {
        SCOPED_TRACE(oldSize);
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_TRUE(old.resize(oldSize)); // sparse: big without writing it
        old.close();
        writeBytes(leftOver, "from a save that never finished");
        QString error;
        ASSERT_TRUE(saveFileSafely(target, "new", &error)) << error.toStdString();
        EXPECT_EQ(readBytes(target), QByteArray("new"));
        waitForOldFileRemovals();
        EXPECT_EQ(filesInFolder(), QStringList{"big.csv"});
    }
}

TEST(SafeSaveErrors, KnownSystemErrorsAreExplainedInRussian) {
    EXPECT_EQ(describeWriteError(ENOSPC, "x"), QStringLiteral("кончилось место на диске"));
    EXPECT_EQ(describeWriteError(EFBIG, "x"), QStringLiteral("файл слишком большой"));
    EXPECT_EQ(describeWriteError(EACCES, "x"), QStringLiteral("нет прав на запись в файл или папку"));
    // The system's own text of a number the program explains is told in Russian too; an unknown one
    // follows a Russian word in brackets, and a Russian one stands as it is.
    EXPECT_EQ(describeWriteError(0, QString::fromLocal8Bit(std::strerror(EROFS))),
              QStringLiteral("диск доступен только для чтения"));
    EXPECT_EQ(describeWriteError(0, "system text"), QStringLiteral("ошибка записи (system text)"));
    EXPECT_EQ(describeWriteError(0, QStringLiteral("файл не открыт для записи")),
              QStringLiteral("файл не открыт для записи"));
}

} // namespace

// The program's own set-up makes a file size limit an error like a full disk: a process that has run it
// and then writes past RLIMIT_FSIZE gets the Russian reason and goes on, with the old file whole, rather
// than being ended by SIGXFSZ (the child runs with the signal's default action, as the program starts).
TEST_F(SafeSave, AProcessSetUpAsTheProgramSurvivesAFileSizeLimit) {
    const QString target = path("table.csv");
    writeBytes(target, QByteArray(1000, 'o'));
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::signal(SIGXFSZ, SIG_DFL);
            ignoreFileSizeSignal();
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 64 * 1024;
            int code = 2;
            if (setrlimit(RLIMIT_FSIZE, &limit) == 0) {
                QString error;
                const bool saved = saveFileSafely(target, QByteArray(300 * 1024, 'n'), &error);
                const bool oldWhole = readBytes(target) == QByteArray(1000, 'o');
                code = !saved && error == QStringLiteral("файл слишком большой") && oldWhole ? 0 : 1;
            }
            // The child runs this test afresh in a folder of its own, which _Exit would leave behind.
            dir.remove();
            std::_Exit(code);
        },
        testing::ExitedWithCode(0), "");
}
