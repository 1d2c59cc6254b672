#include "app/workspace.h"
#include "file_bytes.h"
#include "link_attacker.h"
#include "scripted_notifier.h"
#include "web/image_renaming.h"
#include "workspace_fixture.h"

#include <QDir>
#include <QFile>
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
    QDir().mkpath(folder + "sub");
    ASSERT_TRUE(QFile::link(folder + "Photo.jpg", folder + "sub/alias.jpg"));
    putRows({{"h", "", "h"},
             {"Стол", "", "Photo.jpg,,missing.jpg"},
             {"Другое", "", "Photo.jpg"},
             // A link to the same file is the same file.
             {"Третье", "", "sub/alias.jpg"},
             // Missing, in a folder that is missing too: not found, not "outside".
             {"Четвертое", "", "nosuch/deeper/x.jpg"}});
    settings.keepFolders = true;
    const ImageRenamingCounts counts = RenameImagesInTable(workspace, slot, settings, notifier);
    EXPECT_EQ(counts.renamed, 1);
    EXPECT_EQ(counts.duplicates, 2);
    EXPECT_EQ(counts.notFound, 2);
    EXPECT_EQ(counts.failed, 0);
    EXPECT_EQ(cell(3, 2), "Stol.jpg");
    EXPECT_EQ(cell(3, 3), "Stol.jpg");
    // The link now dangles; the cell names the file it pointed at, where that file is.
    EXPECT_EQ(cell(3, 4), "Stol.jpg");
    EXPECT_EQ(cell(3, 5), "");
    EXPECT_EQ(filesOnDisk(), QStringList{"Stol.jpg"});
}

// Where letter case counts, "P1.jpg" and "p1.jpg" are two files: each keeps its picture under a name of its
// own, and neither is taken for a duplicate of the other.
TEST_F(ImageRenaming, NamesInAnotherLetterCaseAreOtherFiles) {
    makeFiles({"P1.jpg", "p1.jpg", "Kurtka.jpg"});
    putRows(
        {{"h", "", "h"}, {"Куртка", "", "P1.jpg"}, {"Куртка", "", "p1.jpg"}, {"kurtka", "", "Kurtka.jpg"}});
    const ImageRenamingCounts counts = RenameImagesInTable(workspace, slot, settings, notifier);
    EXPECT_EQ(counts.duplicates, 0);
    EXPECT_EQ(counts.renamed, 3);
    EXPECT_EQ(cell(3, 2), "Kurtka_2.jpg");
    EXPECT_EQ(cell(3, 3), "Kurtka_3.jpg");
    // A new name that differs from the file's own only in case is a rename like any other.
    EXPECT_EQ(cell(3, 4), "kurtka.jpg");
    EXPECT_EQ(fileBytes(folder + "Kurtka_2.jpg"), "P1.jpg");
    EXPECT_EQ(fileBytes(folder + "Kurtka_3.jpg"), "p1.jpg");
    EXPECT_EQ(fileBytes(folder + "kurtka.jpg"), "Kurtka.jpg");
    EXPECT_EQ(filesOnDisk().size(), 3);
    EXPECT_TRUE(notifier.texts().value(0).contains("\r\nДублей файлов: 0\r\n"));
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

TEST_F(ImageRenaming, NothingOutsideTheFolderIsTouchedAndAHeaderIsNoFileName) {
    const QString outside = dir.path() + "/home/";
    QDir().mkpath(outside);
    for (const QString name : {"notes.txt", "secret.txt", "linked.jpg", "pic.jpg"})
        ASSERT_TRUE(writeFileBytes(outside + name, name.toUtf8()));
    ASSERT_TRUE(QFile::link(outside + "linked.jpg", folder + "link.jpg"));
    ASSERT_TRUE(QFile::link(outside, folder + "out"));
    // A link two levels down: "sub/deeplink/.." is the folder above the link's target to the system,
    // though the text without "deeplink/.." stays in the images folder.
    QDir().mkpath(outside + "inner");
    QDir().mkpath(folder + "sub");
    ASSERT_TRUE(QFile::link(outside + "inner", folder + "sub/deeplink"));
    ASSERT_TRUE(writeFileBytes(folder + "sub/notes.txt", "the folder's own notes"));
    makeFiles({"a.jpg"});
    putRows({{"Название", "", "Картинки"},
             {"Куртка", "", "../home/notes.txt"},
             {"Стол", "", "a.jpg,../home/secret.txt"},
             {"Стул", "", "link.jpg,out/pic.jpg"},
             {"Шкаф", "", "sub/deeplink/../notes.txt"}});
    settings.startRow = 1;
    settings.keepFolders = true;
    const ImageRenamingCounts counts = RenameImagesInTable(workspace, slot, settings, notifier);
    EXPECT_EQ(counts.renamed, 1);
    EXPECT_EQ(counts.notFound, 0);
    EXPECT_EQ(counts.failed, 5);
    EXPECT_EQ(cell(3, 1), "Картинки");
    EXPECT_EQ(cell(3, 2), "../home/notes.txt");
    EXPECT_EQ(cell(3, 3), "Stol.jpg,../home/secret.txt");
    EXPECT_EQ(cell(3, 4), "link.jpg,out/pic.jpg");
    EXPECT_EQ(cell(3, 5), "sub/deeplink/../notes.txt");
    EXPECT_EQ(fileBytes(folder + "sub/notes.txt"), "the folder's own notes");
    EXPECT_EQ(QDir(outside).entryList(QDir::Files, QDir::Name),
              (QStringList{"linked.jpg", "notes.txt", "pic.jpg", "secret.txt"}));
    EXPECT_TRUE(QFileInfo(folder + "link.jpg").isSymLink());
    ASSERT_EQ(notifier.texts().size(), 1);
    EXPECT_TRUE(notifier.texts()[0].endsWith(
        "\r\nНе удалось переименовать: 5 (оставлены в ячейках как были):\r\n"
        "../home/notes.txt — файл вне папки картинок\r\n../home/secret.txt — файл вне папки картинок\r\n"
        "link.jpg — файл вне папки картинок\r\nout/pic.jpg — файл вне папки картинок\r\n"
        "sub/deeplink/../notes.txt — файл вне папки картинок"))
        << notifier.texts()[0].toStdString();
}

// Another user who may write the images folder keeps swapping a sub-folder for a link to a folder of the
// user's own holding files of the same names while the files are renamed: nothing there is renamed, and a
// rename refused meanwhile keeps its item in the cell.
TEST_F(ImageRenaming, ASubFolderSwappedForALinkMeanwhileNeverLeadsARenameOutside) {
    if (!LinkAttacker::available())
        GTEST_SKIP() << "no atomic exchange of names here";
    const QString outside = dir.path() + "/home/";
    ASSERT_TRUE(QDir().mkpath(outside) && QDir().mkpath(folder + "sub"));
    constexpr int kRows = 5000;
    QList<QStringList> rows{{"Название", "", "Картинки"}};
    for (int i = 0; i < kRows; ++i) {
        const QString name = QStringLiteral("p%1.jpg").arg(i);
        ASSERT_TRUE(writeFileBytes(folder + "sub/" + name, name.toUtf8()));
        ASSERT_TRUE(writeFileBytes(outside + name, "the user's own"));
        rows.append({QStringLiteral("Куртка %1").arg(i), "", "sub/" + name});
    }
    putCells(workspace, slot, [&](app::Grid& g) { g.setRowCount(int(rows.size()) + 1); });
    putRows(rows);
    settings.keepFolders = true;
    LinkAttacker attacker({{}, {}, {folder + "sub"}}, outside);
    const ImageRenamingCounts counts = RenameImagesInTable(workspace, slot, settings, notifier);
    attacker.stop();
    EXPECT_GT(attacker.links(), 0);
    EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), kRows);
    for (int i = 0; i < kRows; ++i)
        EXPECT_EQ(fileBytes(outside + QStringLiteral("p%1.jpg").arg(i)), "the user's own");
    EXPECT_EQ(counts.notFound, 0);
    EXPECT_EQ(counts.renamed + counts.failed, kRows);
    // Every cell names the file it named, renamed or not.
    for (int i = 0; i < kRows; ++i) {
        const QString item = cell(3, i + 2);
        SCOPED_TRACE(item.toStdString());
        EXPECT_TRUE(item.startsWith("sub/"));
        EXPECT_EQ(fileBytes(folder + item), QStringLiteral("p%1.jpg").arg(i).toUtf8());
    }
}

// A full path is the file it names: renamed in place when it lies inside the images folder, refused and
// kept when it lies outside, removed only when the file is truly missing.
TEST_F(ImageRenaming, FullPathsNameTheirFilesWhereverTheyAre) {
    const QString outside = dir.path() + "/home/";
    ASSERT_TRUE(writeFileBytes(outside + "c.jpg", "outside"));
    makeFiles({"a.jpg", "sub/b.jpg"});
    putRows({{"h", "", "h"},
             {"Один", "", folder + "a.jpg"},
             {"Два", "", folder + "sub/b.jpg"},
             {"Три", "", outside + "c.jpg"},
             {"Четыре", "", folder + "gone.jpg, " + folder + "Odin.jpg"}});
    for (const bool keepFolders : {false, true}) {
        SCOPED_TRACE(keepFolders);
        settings.keepFolders = keepFolders;
        const ImageRenamingCounts counts = RenameImagesInTable(workspace, slot, settings, notifier);
        EXPECT_EQ(counts.renamed, keepFolders ? 0 : 2);
        EXPECT_EQ(counts.failed, 1);
        EXPECT_EQ(counts.notFound, keepFolders ? 0 : 1);
        EXPECT_EQ(cell(3, 2), folder + "Odin.jpg");
        EXPECT_EQ(cell(3, 3), folder + "sub/Dva.jpg");
        EXPECT_EQ(cell(3, 4), outside + "c.jpg");
        // The second item is the first row's file under its new name: a second reference to it.
        EXPECT_EQ(cell(3, 5), folder + "Odin.jpg");
        EXPECT_EQ(fileBytes(folder + "Odin.jpg"), "a.jpg");
        EXPECT_EQ(fileBytes(folder + "sub/Dva.jpg"), "sub/b.jpg");
        EXPECT_EQ(fileBytes(outside + "c.jpg"), "outside");
    }

    // An images folder that cannot be made holds nothing: a full path is outside it, whatever it names.
    ASSERT_TRUE(writeFileBytes(dir.path() + "/plain", "a file, no folder"));
    settings.folder = dir.path() + "/plain/Images/";
    settings.endRow = 3;
    putRows({{"h", "", "h"}, {"Пять", "", outside + "c.jpg"}, {"Шесть", "", folder + "Odin.jpg"}});
    const ImageRenamingCounts counts = RenameImagesInTable(workspace, slot, settings, notifier);
    EXPECT_EQ(counts.renamed, 0);
    EXPECT_EQ(counts.failed, 2);
    EXPECT_EQ(cell(3, 2), outside + "c.jpg");
    EXPECT_EQ(cell(3, 3), folder + "Odin.jpg");
    EXPECT_EQ(fileBytes(outside + "c.jpg"), "outside");
    EXPECT_EQ(fileBytes(folder + "Odin.jpg"), "a.jpg");
}

TEST_F(ImageRenaming, FailedRenamesAreListedAndLeaveTheTabUnmodified) {
    // A new name longer than a file system allows fails whoever runs the program (root too).
    const QString longExtension = "." + QString(250, u'x');
    makeFiles({"a" + longExtension, "b" + longExtension, "c" + longExtension});
    putRows({{"h", "", "h"},
             {"Куртка", "", "a" + longExtension + ", b" + longExtension},
             {"Куртка", "", "c" + longExtension}});
    markUnmodified(workspace, slot);
    const ImageRenamingCounts counts = RenameImagesInTable(workspace, slot, settings, notifier);
    EXPECT_EQ(counts.renamed, 0);
    EXPECT_EQ(counts.failed, 3);
    EXPECT_EQ(cell(3, 2), "a" + longExtension + ", b" + longExtension);
    EXPECT_EQ(cell(3, 3), "c" + longExtension);
    EXPECT_FALSE(workspace.sheet(slot).modified());
    EXPECT_EQ(filesOnDisk().size(), 3);
    ASSERT_EQ(notifier.texts().size(), 1);
    EXPECT_TRUE(
        notifier.texts()[0].contains("\r\nНе удалось переименовать: 3 (оставлены в ячейках как были):\r\na" +
                                     longExtension + " — не удалось переименовать в Kurtka" + longExtension))
        << notifier.texts()[0].toStdString();
}

// The download window writes its prefix before the files it saves ("/upload/iblock/p1.jpg" for "p1.jpg" of
// its folder, "pics/CHajniki/n1.jpg" for "Posuda/CHajniki/n1.jpg" under a per-folder limit): the renaming
// reads them so, renames the files where they lie and keeps the prefix; one whose file lies outside (through
// a link) is kept and listed; one whose file is not at the folders it writes is dropped.
TEST_F(ImageRenaming, ReferencesAreReadAsTheDownloadWroteThem) {
    const QString outside = dir.path() + "/home/";
    ASSERT_TRUE(writeFileBytes(outside + "o.jpg", "outside"));
    ASSERT_TRUE(QFile::link(outside + "o.jpg", folder + "o.jpg"));
    makeFiles({"p1.jpg", "p2.jpg", "Posuda/CHajniki/n1.jpg", "flat.jpg"});
    putRows({{"h", "", "h"},
             {"Куртка", "", "/upload/iblock/p1.jpg"},
             {"Стол", "", "/upload/iblock/p2.jpg, /upload/iblock/gone.jpg"},
             {"Чайник", "", "pics/CHajniki/n1.jpg"},
             {"Шкаф", "", "/upload/iblock/o.jpg"},
             {"Лампа", "", "/upload/iblock/deep/flat.jpg"}});
    settings.keepFolders = true;
    const ImageRenamingCounts counts = RenameImagesInTable(workspace, slot, settings, notifier, [](int row) {
        return QList<app::ReferenceFolder>{{"", "/upload/iblock/"}, {"", "pics/", row == 4 ? "Posuda/" : ""}};
    });
    EXPECT_EQ(cell(3, 2), "/upload/iblock/Kurtka.jpg");
    EXPECT_EQ(cell(3, 3), "/upload/iblock/Stol.jpg");
    EXPECT_EQ(cell(3, 4), "pics/CHajniki/CHajnik.jpg");
    EXPECT_EQ(cell(3, 5), "/upload/iblock/o.jpg");
    // The folders written after the prefix count: "flat.jpg" of the folder itself is another file.
    EXPECT_EQ(cell(3, 6), "");
    EXPECT_EQ(counts.renamed, 3);
    EXPECT_EQ(counts.notFound, 2);
    EXPECT_EQ(counts.failed, 1);
    EXPECT_EQ(counts.failures, QStringList{"/upload/iblock/o.jpg — файл вне папки картинок"});
    EXPECT_EQ(fileBytes(folder + "Posuda/CHajniki/CHajnik.jpg"), "Posuda/CHajniki/n1.jpg");
    EXPECT_EQ(fileBytes(folder + "flat.jpg"), "flat.jpg");
    EXPECT_EQ(fileBytes(outside + "o.jpg"), "outside");
}

// A reference names the file at its own folders or at its full path, never a namesake elsewhere: row 2's
// reference whose file is missing is not found, and row 3's file "1.jpg" keeps row 3's product, not row 2's.
TEST_F(ImageRenaming, AMissingFileIsNotFoundRatherThanANamesakeOfAnotherRow) {
    const QString gone = dir.path() + "/gone/"; // a folder that exists, outside the images folder
    QDir().mkpath(gone);
    struct Case {
        const char* what;
        QString prefix;
        bool keepFolders;
        QString missing; // row 2
        QString kept;    // row 3, naming "1.jpg" of the images folder
    };
    const QList<Case> cases = {
        {"a folder that is not there", "images/", true, "images/old/1.jpg", "images/1.jpg"},
        {"the prefix without its slash", "images", true, "images/old/1.jpg", "images/1.jpg"},
        {"the prefix /", "/", true, "/old/1.jpg", "/1.jpg"},
        {"a full path whose file is gone", "images/", false, gone + "1.jpg", "images/1.jpg"},
        {"the same with the folders", "images/", true, gone + "1.jpg", "images/1.jpg"},
        {"a full path whose file is gone, the prefix /", "/", false, gone + "1.jpg", "/1.jpg"},
        {"a full path into the images folder", "images/", false, "<images>sub/1.jpg", "images/1.jpg"},
    };
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        folder = dir.path() + "/case" + QString::number(i) + "/Images/";
        QDir().mkpath(folder + "sub");
        makeFiles({"1.jpg"});
        settings.folder = folder;
        settings.keepFolders = c.keepFolders;
        QString missing = c.missing;
        missing.replace("<images>", folder);
        putRows({{"h", "", "h"}, {"Товар без папки", "", missing}, {"Товар в папке", "", c.kept}});
        const ImageRenamingCounts counts =
            RenameImagesInTable(workspace, slot, settings, notifier, [&c](int) {
                return QList<app::ReferenceFolder>{{"", c.prefix}};
            });
        EXPECT_EQ(cell(3, 2), "");
        EXPECT_EQ(cell(3, 3), c.kept.left(c.kept.lastIndexOf(u'/') + 1) + "Tovar-v-papke.jpg");
        EXPECT_EQ(filesOnDisk(), QStringList{"Tovar-v-papke.jpg"});
        EXPECT_EQ(fileBytes(folder + "Tovar-v-papke.jpg"), "1.jpg");
        EXPECT_EQ(counts.failed, 0);
        EXPECT_EQ(notifier.texts().value(i),
                  "Переименовано файлов на диске: 1\r\nДублей файлов: 0\r\nНе найдено файлов: 1 "
                  "(удалены из ячеек)");
    }
    EXPECT_TRUE(QDir(gone).isEmpty());
}

// Without the folders of the cells an item is found by its bare name, and the cell keeps the download's
// prefix as the item writes it, with or without its last "/"; an item that is the prefix alone names no file
// and stays.
TEST_F(ImageRenaming, WithoutTheFoldersTheCellKeepsThePrefixAsWritten) {
    const struct {
        QString prefix;
        QString item;
        QString renamed;
    } cases[] = {
        {"images", "images/old/1.jpg", "images/Tovar.jpg"},
        {"images/", "images/old/1.jpg", "images/Tovar.jpg"},
        {"images", "images1.jpg", "imagesTovar.jpg"},
        {"/upload/iblock", "/upload/iblock/deep/1.jpg", "/upload/iblock/Tovar.jpg"},
        {"", "old/1.jpg", "Tovar.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.prefix + " " + c.item).toStdString());
        makeFiles({"1.jpg"});
        const QString alone = c.prefix.isEmpty() ? "images/" : c.prefix;
        putRows({{"h", "", "h"}, {"Товар", "", c.item}, {"Другой", "", alone}});
        const ImageRenamingCounts counts =
            RenameImagesInTable(workspace, slot, settings, notifier, [&c](int) {
                return QList<app::ReferenceFolder>{{"", c.prefix}};
            });
        EXPECT_EQ(cell(3, 2), c.renamed);
        EXPECT_EQ(cell(3, 3), alone);
        EXPECT_EQ(counts.renamed, 1);
        EXPECT_EQ(counts.notFound + counts.duplicates + counts.failed, 0);
        EXPECT_EQ(filesOnDisk(), QStringList{"Tovar.jpg"});
        QFile::remove(folder + "Tovar.jpg");
    }
}

} // namespace
