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

using namespace gridora::app;

namespace {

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
