/*
 * Checks how image names are built from free text or web addresses, then made unique on disk. Pure
 * string helpers are compared with literal results, while the path-building calls run against a
 * QTemporaryDir that is deleted when its test ends. Within a test the order of calls matters:
 * files reserved or written by one step are the taken names the next step must avoid.
 * NumberedNameMemory carries the next index between calls that share it.
 */
#include "file_bytes.h"
#include "web/image_file_names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace gridora::web;

TEST(ImageFileNames, FancyNames) {
    EXPECT_EQ(MakeFancyFileName(u"Красная  футболка (XL)", u"-", true, true, true), "Krasnaya-futbolka-XL");
    EXPECT_EQ(MakeFancyFileName(u"a b", u"", true, false, true), "ab");
    EXPECT_EQ(MakeFancyFileName(u"a/b\\c", u"-", true, false, true), "abc");
    // With the last flag false, path separators survive and backslashes turn into forward slashes;
    // with it true, as above, both kinds are dropped.
    EXPECT_EQ(MakeFancyFileName(u"a/b\\c", u"-", true, false, false), "a/b/c");
    EXPECT_EQ(MakeFancyFileName(u"a?*b", u"-", false, false, true), "a?*b");
    // Runs of "-" are halved twice, not collapsed.
    EXPECT_EQ(MakeFancyFileName(u"a - - b", u"-", true, false, true), "a--b");
    // Outer spaces are not trimmed: each becomes "_" and counts towards the limit of 5, which
    // applies after transliteration, so "__Foto" is cut to "__Fot".
    EXPECT_EQ(MakeFancyFileName_New(u"  Фото/1  ", u"_", 5, true, true, true), "__Fot");
    // A limit of 0 means no cut. The slash becomes "-" even though the separator passed is "_".
    EXPECT_EQ(MakeFancyFileName_New(u"ab/cd", u"_", 0, true, false, true), "ab-cd");
}

TEST(ImageFileNames, SegmentsAndCounters) {
    // The drive "C:" is not counted as a segment, and neither is the blank one in the third case.
    EXPECT_EQ(GETLocalPathSegmentsCOUNT(u"C:\\Content\\Images\\"), 2);
    EXPECT_EQ(GETLocalPathSegmentsCOUNT(u"/home/u/Content/Images/"), 4);
    EXPECT_EQ(GETLocalPathSegmentsCOUNT(u"\\ \\a\\"), 1);
    EXPECT_EQ(INCINTAsStrVALUE(u"41"), "42");
    // Text that is not a number counts as 0 before the increment.
    EXPECT_EQ(INCINTAsStrVALUE(u"x"), "1");
}

TEST(ImageFileNames, NameFromAddressOrText) {
    QTemporaryDir dir;
    const QString folder = dir.path() + "/imgs";
    // The query is dropped, and the address's own extension, lowercased, wins over the "jpg"
    // argument.
    LocalImageFile f = GETLocalImageFN(u"http://a.ru/x/Photo One.PNG?v=2", u"", u"jpg", folder, false, 100,
                                       true, true, u"-", 1, false);
    EXPECT_EQ(f.onlyName, "Photo-One.png");
    EXPECT_EQ(f.path, folder + "/Photo-One.png");
    EXPECT_FALSE(QFileInfo::exists(f.path));

    // Given text takes precedence over the address, and "php" is not taken as the extension. The
    // dot in "2.0" becomes "-", not the "_" used for spaces.
    f = GETLocalImageFN(u"http://a.ru/get.php?id=5", u"Футболка 2.0", u"JPG", folder, false, 100, true, true,
                        u"_", 1, false);
    EXPECT_EQ(f.onlyName, "Futbolka_2-0.jpg");

    // Converting names every image ".jpg"; the name is cut to the maximal length.
    f = GETLocalImageFN(u"http://a.ru/abcdefgh.webp", u"", u"jpg", folder, false, 4, true, true, u"-", 1,
                        true);
    // The limit of 4 covers the body only; the extension comes on top.
    EXPECT_EQ(f.onlyName, "abcd.jpg");
}

TEST(ImageFileNames, EmptyNamesAreNumberedAndReserved) {
    QTemporaryDir dir;
    const QString folder = dir.path() + "/new/sub";
    NumberedNameMemory memory;
    QStringList names;
    for (int i = 0; i < 4; ++i) {
        const LocalImageFile f = GETLocalImageFN(u"http://a.ru/gallery/", u"", u"jpg", folder, true, 100,
                                                 false, true, u"-", 1, false, &memory);
        EXPECT_TRUE(f.reserved);
        // Reserving also creates the missing folders "new/sub" and leaves an empty file, which
        // makes the name taken for the next round.
        EXPECT_TRUE(QFileInfo::exists(f.path));
        EXPECT_EQ(QFileInfo(f.path).size(), 0);
        names.append(f.onlyName);
    }
    // An empty body becomes "image" and is numbered even with numbered renaming off.
    EXPECT_EQ(names, (QStringList{"image.jpg", "image_1.jpg", "image_2.jpg", "image_3.jpg"}));
}

TEST(ImageFileNames, TakenNamesWithAndWithoutRenaming) {
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    ASSERT_TRUE(writeFileBytes(folder + "shoe.jpg", "old"));
    LocalImageFile f = GETLocalImageFN(u"http://a.ru/1.jpg", u"shoe", u"jpg", folder, true, 100, false, true,
                                       u"-", 1, false);
    EXPECT_EQ(f.path, folder + "shoe.jpg");
    // With renaming off, a taken name is returned as it is and flagged, so the caller can tell it
    // from a fresh reservation.
    EXPECT_TRUE(f.existed);
    EXPECT_FALSE(f.reserved);
    QFile old(f.path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "old"); // no placeholder over an existing image

    ASSERT_TRUE(writeFileBytes(folder + "shoe_1.jpg", "x"));
    f = GETLocalImageFN(u"http://a.ru/1.jpg", u"shoe", u"jpg", folder, true, 100, true, true, u"-", 1, false);
    EXPECT_EQ(f.onlyName, "shoe_2.jpg");
    EXPECT_TRUE(f.reserved);
}

TEST(ImageFileNames, NumberedNamesRememberTheNextIndex) {
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    NumberedNameMemory memory;
    // Fifty calls take "same.jpg" and then "same_1.jpg" to "same_49.jpg", so the memory's next
    // index is 50.
    for (int i = 0; i < 50; ++i)
        GETLocalImageFN(u"http://a.ru/x.jpg", u"same", u"jpg", folder, true, 100, true, true, u"-", 1, false,
                        &memory);
    // A name freed in the meantime is not taken again by a later call with the memory...
    QFile::remove(folder + "same_10.jpg");
    LocalImageFile f = GETLocalImageFN(u"http://a.ru/x.jpg", u"same", u"jpg", folder, true, 100, true, true,
                                       u"-", 1, false, &memory);
    EXPECT_EQ(f.onlyName, "same_50.jpg");
    // ...while a call without it finds the first free name.
    f = GETLocalImageFN(u"http://a.ru/x.jpg", u"same", u"jpg", folder, false, 100, true, true, u"-", 1,
                        false);
    EXPECT_EQ(f.onlyName, "same_10.jpg");
    // An existing file that the memory did not know of is still skipped.
    ASSERT_TRUE(writeFileBytes(folder + "same_51.jpg", "x"));
    f = GETLocalImageFN(u"http://a.ru/x.jpg", u"same", u"jpg", folder, true, 100, true, true, u"-", 1, false,
                        &memory);
    EXPECT_EQ(f.onlyName, "same_52.jpg");
}

TEST(ImageFileNames, LongFoldersCutTheName) {
    QTemporaryDir dir;
    const QString folder = dir.path() + "/" + QString(200, u'f') + "/";
    const LocalImageFile f = GETLocalImageFN(u"http://a.ru/x.jpg", QString(100, u'n'), u"jpg", folder, false,
                                             100, true, true, u"-", 1, false);
    // Subtracting 4 removes ".jpg". Folder plus body is held to 230 characters, but at least one
    // character of the body stays: a folder of 220 leaves 10, one of 235 leaves 1.
    EXPECT_EQ(folder.size() + f.onlyName.size() - 4, std::max<qsizetype>(folder.size() + 1, 230));
}

TEST(ImageFileNames, RenamingAnExistingFile) {
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    ASSERT_TRUE(writeFileBytes(folder + "Куртка.png", "x"));
    ASSERT_TRUE(writeFileBytes(folder + "old.png", "x"));
    QString only;
    // A file that already bears the name keeps it.
    ASSERT_TRUE(writeFileBytes(folder + "Kurtka.png", "x"));
    // The new text is transliterated before comparing, so "Куртка" matches the file's present name
    // and no number is added. The extension comes from the source file.
    EXPECT_EQ(GETNewLocalImageFNForCopyMoveOperations(folder + "Kurtka.png", u"Куртка", 100, folder, only),
              folder + "Kurtka.png");
    EXPECT_EQ(only, "Kurtka.png");
    // Another file gets the first free number, from 2.
    EXPECT_EQ(GETNewLocalImageFNForCopyMoveOperations(folder + "old.png", u"Куртка", 100, folder, only),
              folder + "Kurtka_2.png");
    // Empty text falls back to "image", unnumbered here because no "image.png" exists yet.
    EXPECT_EQ(GETNewLocalImageFNForCopyMoveOperations(folder + "old.png", u"", 100, folder, only),
              folder + "image.png");
}
