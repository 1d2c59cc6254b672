// The folder opened once: sub-folders entered and made a step at a time, names looked up, files made,
// read, replaced and removed in it, and never a link followed, a ".." step taken or anything written
// outside it.
#include "app/folder_handle.h"

#include "file_bytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <type_traits>

#if defined(Q_OS_LINUX)
#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

using namespace gridora::app;

// A file keeps the folder it is written into, so it cannot be given one that ends with its statement.
static_assert(std::is_constructible_v<FolderFile, const FolderHandle&, const QString&>);
static_assert(!std::is_constructible_v<FolderFile, FolderHandle, const QString&>);
static_assert(!std::is_constructible_v<FolderFile, const FolderHandle&&, const QString&>);

namespace {

#if defined(Q_OS_LINUX) && (defined(__x86_64__) || defined(__aarch64__))
// From here on the calling thread meets the kernel as on a file system that has neither hard links nor
// renames that refuse to replace (a FUSE pass-through): renameat2 gives EINVAL, link and linkat EPERM. The
// other threads of the test go on as before.
bool refuseSecondNamesAndNoReplaceRenames() {
#if defined(__x86_64__)
    constexpr unsigned arch = AUDIT_ARCH_X86_64;
#else
    constexpr unsigned arch = AUDIT_ARCH_AARCH64;
#endif
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, arch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_renameat2, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EINVAL & SECCOMP_RET_DATA)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_linkat, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA)),
#if defined(__NR_link)
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_link, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA)),
#endif
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}
#define GRIDORA_REFUSED_CALLS 1
#endif

class Folder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(inside + "real") && QDir().mkpath(outside));
        ASSERT_TRUE(writeFileBytes(inside + "other.jpg", "another image"));
        ASSERT_TRUE(QFile::link("other.jpg", inside + "alias.jpg"));
        ASSERT_TRUE(QFile::link(outside + "pwn.jpg", inside + "pwn.jpg"));
        ASSERT_TRUE(QFile::link(outside, inside + "sub"));
        ASSERT_TRUE(QFile::link("real", inside + "inner"));
    }
    QStringList outsideEntries() const {
        return QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    }

    QTemporaryDir dir;
    const QString inside = dir.path() + "/in/";
    const QString outside = dir.path() + "/outside/";
};

} // namespace

TEST_F(Folder, FoldersAreEnteredAndMadeAStepAtATimeNeverThroughALinkOrDotDot) {
    const FolderHandle folder(inside);
    ASSERT_TRUE(folder.isOpen());
    const FolderHandle made = folder.folder(u"a/b/", true);
    EXPECT_TRUE(made.isOpen());
    EXPECT_EQ(made.path(), inside + "a/b/");
    EXPECT_TRUE(QFileInfo(inside + "a/b").isDir());
    EXPECT_TRUE(folder.folder(u"real", false).isOpen());
    EXPECT_FALSE(folder.folder(u"missing", false).isOpen());
    EXPECT_FALSE(QFileInfo::exists(inside + "missing"));
    // A link on the way, even one to a folder inside, and ".." steps (in folders still to be made too).
    for (const QString relative : {"sub", "sub/new", "inner", "inner/new", "..", "../outside",
                                   "new/../../outside", "fresh/../x", "./real", "other.jpg"}) {
        SCOPED_TRACE(relative.toStdString());
        EXPECT_FALSE(folder.folder(relative, true).isOpen());
    }
    EXPECT_FALSE(QFileInfo::exists(inside + "new"));
    EXPECT_FALSE(QFileInfo::exists(inside + "fresh"));
    EXPECT_FALSE(QFileInfo::exists(inside + "real/new"));
    EXPECT_EQ(outsideEntries(), QStringList());
    // The folder the user chose may itself be reached through a link.
    EXPECT_TRUE(FolderHandle(inside + "inner").isOpen());
    EXPECT_FALSE(FolderHandle(inside + "other.jpg").isOpen());
    EXPECT_FALSE(FolderHandle(dir.path() + "/none").isOpen());
}

TEST_F(Folder, ANameALinkBearsIsTakenAndNeverWrittenReadOrRemovedThrough) {
    const FolderHandle folder(inside);
    qint64 size = -1;
    EXPECT_EQ(folder.entry("other.jpg", &size), FolderHandle::Entry::File);
    EXPECT_EQ(size, 13);
    EXPECT_EQ(folder.entry("real"), FolderHandle::Entry::Folder);
    EXPECT_EQ(folder.entry("free.jpg"), FolderHandle::Entry::None);
    for (const QString name : {"alias.jpg", "pwn.jpg", "sub", "inner", "..", "real/x.jpg", ""}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(folder.entry(name), FolderHandle::Entry::Other);
        EXPECT_TRUE(folder.taken(name));
        EXPECT_FALSE(folder.makeEmptyFile(name));
        EXPECT_FALSE(folder.removeFile(name));
        QByteArray bytes;
        EXPECT_FALSE(folder.readFile(name, bytes, 1000));
        QFile opened;
        EXPECT_FALSE(folder.openFile(name, opened));
        EXPECT_FALSE(folder.renameFile(name, "renamed.jpg"));
        EXPECT_FALSE(folder.renameFile("other.jpg", name));
        FolderFile file(folder, name);
        EXPECT_FALSE(file.begin() && file.writeAll("new") && file.commit(FolderFile::Put::Replace));
    }
    EXPECT_EQ(fileBytes(inside + "other.jpg"), "another image");
    EXPECT_TRUE(QFileInfo(inside + "alias.jpg").isSymLink());
    EXPECT_TRUE(QFileInfo(inside + "pwn.jpg").isSymLink());
    EXPECT_EQ(outsideEntries(), QStringList());

    // A plain name: made once, read, replaced, kept from a new name, removed only while empty when asked.
    EXPECT_TRUE(folder.makeEmptyFile("free.jpg"));
    EXPECT_FALSE(folder.makeEmptyFile("free.jpg"));
    FolderFile replacing(folder, "free.jpg");
    ASSERT_TRUE(replacing.begin() && replacing.writeAll("image"));
    EXPECT_TRUE(replacing.commit(FolderFile::Put::Replace));
    QByteArray bytes;
    EXPECT_TRUE(folder.readFile("free.jpg", bytes, 1000));
    EXPECT_EQ(bytes, "image");
    EXPECT_FALSE(folder.readFile("free.jpg", bytes, 2));
    FolderFile again(folder, "free.jpg");
    ASSERT_TRUE(again.begin() && again.writeAll("other"));
    EXPECT_FALSE(again.commit(FolderFile::Put::NewName));
    EXPECT_TRUE(again.errorText().contains(QDir::toNativeSeparators(inside + "free.jpg")));
    EXPECT_EQ(fileBytes(inside + "free.jpg"), "image");
    EXPECT_FALSE(folder.removeFile("free.jpg", true));
    // Renamed only to a name nothing bears.
    EXPECT_FALSE(folder.renameFile("free.jpg", "other.jpg"));
    EXPECT_TRUE(folder.renameFile("free.jpg", "moved.jpg"));
    QFile opened;
    ASSERT_TRUE(folder.openFile("moved.jpg", opened));
    EXPECT_EQ(opened.readAll(), "image");
    opened.close();
    EXPECT_TRUE(folder.renameFile("moved.jpg", "free.jpg"));
    EXPECT_TRUE(folder.removeFile("free.jpg"));
    // No temporary file is left behind, whatever became of the writes.
    EXPECT_EQ(QDir(inside).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
              (QStringList{"alias.jpg", "other.jpg", "pwn.jpg"}));
}

#if defined(GRIDORA_REFUSED_CALLS)
// On a file system with neither hard links nor renames that refuse to replace, a new name is still taken
// only where nothing bears it, and what bears it stays as it was; a refusal names the file and says why,
// never a lack of rights that is not there.
TEST_F(Folder, NewNamesStayExclusiveWithoutHardLinksOrNoReplaceRenames) {
    const FolderHandle folder(inside);
    ASSERT_TRUE(folder.isOpen() && writeFileBytes(inside + "own.jpg", "the user's own"));
    std::thread refused([&] {
        if (!refuseSecondNamesAndNoReplaceRenames()) {
            ADD_FAILURE() << "the system calls could not be refused here";
            return;
        }
        const QByteArray from = QFile::encodeName(inside + "other.jpg");
        const QByteArray to = QFile::encodeName(inside + "second.jpg");
        ASSERT_NE(::link(from.constData(), to.constData()), 0);
        ASSERT_EQ(errno, EPERM);

        FolderFile fresh(folder, "new.jpg");
        ASSERT_TRUE(fresh.begin() && fresh.writeAll("a new picture"));
        EXPECT_TRUE(fresh.commit(FolderFile::Put::NewName)) << fresh.errorText().toStdString();
        EXPECT_EQ(fileBytes(inside + "new.jpg"), "a new picture");
        for (const QString name : {"own.jpg", "alias.jpg", "pwn.jpg", "new.jpg"}) {
            SCOPED_TRACE(name.toStdString());
            FolderFile taken(folder, name);
            ASSERT_TRUE(taken.begin() && taken.writeAll("not to be put there"));
            EXPECT_FALSE(taken.commit(FolderFile::Put::NewName));
            EXPECT_EQ(taken.errorText(), linkRaceMessage(inside + name));
        }
        EXPECT_EQ(fileBytes(inside + "own.jpg"), "the user's own");
        EXPECT_EQ(fileBytes(inside + "new.jpg"), "a new picture");
        EXPECT_TRUE(QFileInfo(inside + "alias.jpg").isSymLink() && QFileInfo(inside + "pwn.jpg").isSymLink());
        EXPECT_FALSE(QFileInfo::exists(outside + "pwn.jpg"));
        // Renames to a free name, and to another letter case of the file's own name.
        EXPECT_TRUE(folder.renameFile("new.jpg", "moved.jpg"));
        EXPECT_FALSE(folder.renameFile("moved.jpg", "own.jpg"));
        EXPECT_TRUE(folder.renameFile("moved.jpg", "Moved.jpg"));
        EXPECT_EQ(fileBytes(inside + "Moved.jpg"), "a new picture");
        EXPECT_EQ(fileBytes(inside + "own.jpg"), "the user's own");
    });
    refused.join();
    EXPECT_EQ(QDir(inside).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
              (QStringList{"Moved.jpg", "alias.jpg", "other.jpg", "own.jpg", "pwn.jpg"}));
    EXPECT_EQ(outsideEntries(), QStringList());
}
#endif

#if defined(Q_OS_UNIX)
// A file read by its path is opened without ever waiting and only when it is a regular file: a pipe put at
// a picture's name is refused at once, a link to a regular file is read.
TEST_F(Folder, ReadingByPathTakesRegularFilesOnlyAndNeverWaits) {
    const QString fifo = inside + "pipe.jpg";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("pipe.jpg", inside + "to-pipe.jpg"));
    auto reads = std::async(std::launch::async, [&] {
        QStringList opened;
        for (const QString name :
             {"pipe.jpg", "to-pipe.jpg", "real", "missing.jpg", "pwn.jpg", "alias.jpg", "other.jpg"}) {
            QFile file;
            if (openRegularFile(inside + name, file))
                opened.append(name + '=' + QString::fromUtf8(file.readAll()));
        }
        QByteArray bytes;
        if (readRegularFile(inside + "other.jpg", bytes, 13))
            opened.append(QString::fromUtf8(bytes));
        if (readRegularFile(inside + "other.jpg", bytes, 12) || readRegularFile(fifo, bytes, 100))
            opened.append("too much");
        return opened;
    });
    const bool answered = reads.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    if (!answered) { // let a reader stuck on the pipe go before the test ends
        const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY);
        if (writer >= 0)
            ::close(writer);
    }
    ASSERT_TRUE(answered) << "a read waited on a pipe";
    EXPECT_EQ(reads.get(),
              (QStringList{"alias.jpg=another image", "other.jpg=another image", "another image"}));
}
#endif
