#include "app/workspace.h"
#include "file_bytes.h"
#include "scripted_notifier.h"
#include "web/image_renaming.h"
#include "workspace_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace gridora;
using namespace gridora::web;

namespace {

class ImageRenaming : public ::testing::Test {
protected:
    void SetUp() override {
        folder = dir.path() + "/Images/";
        QDir().mkpath(folder);
        slot = workspace.createBlankSheet();
        settings.folder = folder;
        settings.startRow = 2;
    }
    void putRows(const QList<QStringList>& rows) {
        putCells(workspace, slot, [&](app::Grid& g) {
            for (int i = 0; i < rows.size(); ++i)
                g.setRowTexts(i + 1, rows[i]);
        });
    }
    void makeFiles(const QStringList& names) {
        for (const QString& name : names)
            ASSERT_TRUE(writeFileBytes(folder + name, name.toUtf8()));
    }
    QString cell(int col, int row) const { return workspace.sheet(slot).grid().cellAtColRow(col, row); }
    QStringList filesOnDisk(const QString& sub = {}) const {
        return QDir(folder + sub).entryList(QDir::Files, QDir::Name);
    }

    QTemporaryDir dir;
    QString folder;
    app::Workspace workspace;
    int slot = -1;
    ImageRenamingSettings settings;
    ScriptedNotifier notifier;
};

TEST_F(ImageRenaming, RenamesFilesAfterNamesNumbersTakenNamesAndKeepsContents) {
    makeFiles({"A1.JPG", "b2.png", "c3.JPG"});
    putRows({{"Название", "x", "Картинки"}, {"Куртка", "", "A1.JPG, b2.png"}, {"Куртка", "", "c3.JPG"}});
    const ImageRenamingCounts counts = RenameImagesInTable(workspace, slot, settings, notifier);
    EXPECT_EQ(counts.renamed, 3);
    EXPECT_EQ(cell(3, 2), "Kurtka.JPG,Kurtka.png");
    EXPECT_EQ(cell(3, 3), "Kurtka_2.JPG");
    EXPECT_EQ(cell(3, 1), "Картинки"); // above the start row
    // The files carry the names the cells now give, with their own contents.
    EXPECT_EQ(fileBytes(folder + "Kurtka.JPG"), "A1.JPG");
    EXPECT_EQ(fileBytes(folder + "Kurtka_2.JPG"), "c3.JPG");
    EXPECT_EQ(filesOnDisk().size(), 3);
    EXPECT_EQ(notifier.texts(),
              QStringList{"Переименовано файлов на диске: 3\r\nДублей файлов: 0\r\nНе найдено файлов: 0 "
                          "(удалены из ячеек)"});
    EXPECT_TRUE(workspace.sheet(slot).modified());
    EXPECT_TRUE(workspace.restoreSnapshot(slot));
    EXPECT_EQ(cell(3, 2), "A1.JPG, b2.png");
}

TEST_F(ImageRenaming, SameFileTwiceIsMovedOnceAndMissingFilesLeaveTheCell) {
    makeFiles({"Photo.jpg"});
    putRows({{"h", "", "h"}, {"Стол", "", "Photo.jpg,,missing.jpg"}, {"Другое", "", "photo.JPG"}});
    const ImageRenamingCounts counts = RenameImagesInTable(workspace, slot, settings, notifier);
    EXPECT_EQ(counts.renamed, 1);
    EXPECT_EQ(counts.duplicates, 1);
    EXPECT_EQ(counts.notFound, 1);
    EXPECT_EQ(cell(3, 2), "Stol.jpg");
    EXPECT_EQ(cell(3, 3), "Stol.jpg");
    EXPECT_EQ(filesOnDisk(), QStringList{"Stol.jpg"});
}

TEST_F(ImageRenaming, FoldersInCellsAndEndRow) {
    makeFiles({"sub/a.jpg", "b.jpg", "c.jpg"});
    putRows({{"h", "", "h"}, {"Один", "", "\\sub\\a.jpg"}, {"Два", "", "other/b.jpg"}, {"Три", "", "c.jpg"}});

    // Without the folders of the cells every name is looked for in the images folder itself.
    ImageRenamingSettings flat = settings;
    flat.endRow = 3;
    RenameImagesInTable(workspace, slot, flat, notifier);
    EXPECT_EQ(cell(3, 2), "");        // sub/a.jpg is not in the folder itself
    EXPECT_EQ(cell(3, 3), "Dva.jpg"); // other/ dropped, b.jpg found in the folder
    EXPECT_EQ(cell(3, 4), "c.jpg");   // below the end row

    putRows({{"h", "", "h"}, {"Один", "", "\\sub\\a.jpg"}});
    ImageRenamingSettings nested = settings;
    nested.keepFolders = true;
    nested.endRow = 1; // 1 means no end row
    RenameImagesInTable(workspace, slot, nested, notifier);
    EXPECT_EQ(cell(3, 2), "sub/Odin.jpg");
    EXPECT_EQ(filesOnDisk("sub"), QStringList{"Odin.jpg"});
    EXPECT_EQ(cell(3, 4), "Tri.jpg");
}

TEST_F(ImageRenaming, AFileAlreadyBearingItsNameStaysAndBusyTabIsRefused) {
    makeFiles({"Stol.jpg"});
    putRows({{"h", "", "h"}, {"Стол", "", "Stol.jpg"}});
    EXPECT_EQ(RenameImagesInTable(workspace, slot, settings, notifier).renamed, 0);
    EXPECT_EQ(cell(3, 2), "Stol.jpg");
    EXPECT_EQ(filesOnDisk(), QStringList{"Stol.jpg"});

    app::BusyGuard busy = workspace.tryMarkBusy(slot);
    ScriptedNotifier refused;
    RenameImagesInTable(workspace, slot, settings, refused);
    EXPECT_EQ(refused.texts(), QStringList{app::kTableBusyMessage});
}

} // namespace
