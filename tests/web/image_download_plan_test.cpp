#include "web/image_cache.h"
#include "web/image_download_plan.h"
#include "web/image_file_names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace gridora::web;

// A key written on several lines of the cache file (a run that saved an address again) is read as its last
// line says: the file is read from its end, and a lookup gives the first entry it finds.
TEST(ImageCacheFile, TheLastLineOfARepeatedKeyWins) {
    QTemporaryDir dir;
    const QString path = dir.filePath("cache.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\xEF\xBB\xBFk{DATASEP}old\\a.jpg\r\nother{DATASEP}o.jpg\r\nno "
               "separator\r\nk{DATASEP}new\\a.jpg\r\n");
    file.close();
    ImageCache cache;
    LoadF78LLDataArray(cache, path, true);
    EXPECT_EQ(cache.size(), 3);
    ASSERT_GE(cache.find("k"), 0);
    EXPECT_EQ(cache.entry(cache.find("k")).reference, "new/a.jpg");
    EXPECT_EQ(cache.entry(cache.find("other")).reference, "o.jpg");
    LoadF78LLDataArray(cache, path, false); // not kept: nothing read
    EXPECT_EQ(cache.size(), 0);
}

// Spellings of one request share a key; addresses that differ in their path never do. Plain addresses keep
// the keys older cache files hold.
TEST(ImageCacheFile, KeysTellAddressesApartByWhatIsRequested) {
    const struct {
        const char* url;
        const char* key;
    } cases[] = {
        {"http://shop.example/a.jpg", "shop.example/a.jpg"},
        {"HTTPS://WWW.Shop.Example/a.jpg", "shop.example/a.jpg"},
        {"http://shop.example/a.jpg#top", "shop.example/a.jpg"},
        {"http://shop.example/%61.jpg", "shop.example/a.jpg"},
        {"http://shop.example/a.jpg/", "shop.example/a.jpg/"},
        {"http://shop.example/A.jpg", "shop.example/A.jpg"},
        {"http://shop.example/ч b.jpg", "shop.example/%D1%87%20b.jpg"},
        {"http://shop.example/%d1%87%20b.jpg", "shop.example/%D1%87%20b.jpg"},
        {"http://shop.example/a%2Fb.jpg?x=1", "shop.example/a%2Fb.jpg?x=1"},
        {"//shop.example/a.jpg", "shop.example/a.jpg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(imageCacheKey(QString::fromUtf8(c.url)), QString::fromUtf8(c.key)) << c.url;
}

// A cache file written before the keys spelled escapes one way keeps its addresses: its keys (the address
// as typed, without scheme, "www." or trailing "/") are read in today's spelling, so an address outside
// plain ASCII or written with escapes is found, not fetched again under a second name.
TEST(ImageCacheFile, KeysOfOlderFilesAreReadInTodaysSpelling) {
    QTemporaryDir dir;
    const QString path = dir.filePath("cache.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\xEF\xBB\xBFshop.example/\xD1\x87 b.jpg{DATASEP}p1.jpg\r\n"
               "shop.example/%d1%8f.jpg#top{DATASEP}p2.jpg\r\n"
               "shop.example/a.jpg{DATASEP}p3.jpg\r\n");
    file.close();
    ImageCache cache;
    LoadF78LLDataArray(cache, path, true);
    const struct {
        const char* url;
        const char* reference;
    } cases[] = {
        {"http://shop.example/\xD1\x87 b.jpg", "p1.jpg"},
        {"http://shop.example/%D1%8F.jpg", "p2.jpg"},
        {"http://www.shop.example/a.jpg", "p3.jpg"},
    };
    for (const auto& c : cases) {
        const int index = cache.find(imageCacheKey(QString::fromUtf8(c.url)));
        ASSERT_GE(index, 0) << c.url;
        EXPECT_EQ(cache.entry(index).reference, c.reference) << c.url;
    }
}

TEST(ImageDownloadPlan, SeparatorsFolderAndPrefix) {
    QString in;
    QString out;
    splitImageSeparators(",[OUT]; ", in, out);
    EXPECT_EQ(in, ",");
    EXPECT_EQ(out, "; ");
    splitImageSeparators(" | ", in, out);
    EXPECT_EQ(in, " | ");
    EXPECT_EQ(out, " | ");
    EXPECT_EQ(prepareSaveFolder(" C:\\Content\\Images "), "C:/Content/Images/");
    EXPECT_EQ(prepareSaveFolder("/tmp/x/"), "/tmp/x/");
    EXPECT_EQ(prepareUrlPrefix(" https:\\\\shop.ru\\ "), "https://shop.ru");
}

TEST(ImageDownloadPlan, AddressesOfACell) {
    struct Case {
        QString cell;
        QString separator;
        QString prefix;
        QStringList urls;
    } cases[] = {
        {" http://a.ru/1.jpg , http://a.ru/2.jpg,,", ",", "", {"http://a.ru/1.jpg", "http://a.ru/2.jpg"}},
        // Lines without the separator between them run together into one (invalid) address.
        {"http://a.ru/1.jpg\r\nhttp://a.ru/2.jpg", ",", "", {"http://a.ru/1.jpghttp://a.ru/2.jpg"}},
        {"/img/1.jpg,img/2.jpg,https://b.ru/3.jpg,HTTP://b.ru/4.jpg",
         ",",
         "https://shop.ru",
         {"https://shop.ru/img/1.jpg", "https://shop.ru/img/2.jpg", "https://b.ru/3.jpg",
          "HTTP://b.ru/4.jpg"}},
        {"/img/1.jpg,no-dots,a.ru", ",", "", {}},
        {"http://a.ru/X.jpg|HTTP://A.RU/x.JPG", "|", "", {"http://a.ru/X.jpg"}},
        {"//cdn.a.ru/1.jpg;//cdn.a.ru/2.jpg",
         ";",
         "https://shop.ru",
         {"http://cdn.a.ru/1.jpg", "http://cdn.a.ru/2.jpg"}},
        {"http:\\\\a.ru\\1.jpg", ",", "", {"http://a.ru/1.jpg"}},
        // A "/" alone names nothing on the prefix's site, not its first page.
        {"/,img/1.jpg", ",", "https://shop.ru", {"https://shop.ru/img/1.jpg"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(imageURLsOfCell(c.cell, c.separator, c.prefix), c.urls) << c.cell.toStdString();
}

// Which entries of a cell are fetched: fresh addresses once each (ignoring case), and entries that begin
// with the reference prefix only when no saved file answers to them.
TEST(ImageDownloadPlan, EntriesOfACell) {
    QTemporaryDir dir;
    ImageDownloadRunSettings s;
    s.saveFolder = dir.path() + "/save/";
    s.inSeparator = ",";
    s.referencePrefix = "images/";
    s.urlPrefix = "https://shop.ru";
    QDir().mkpath(s.saveFolder);
    QFile saved(s.saveFolder + "saved.jpg");
    ASSERT_TRUE(saved.open(QIODevice::WriteOnly));
    saved.write("x");
    saved.close();
    const struct {
        QString cell;
        QStringList urls; // one per entry, empty for an entry kept as it stands
    } cases[] = {
        {"http://a.ru/X.jpg,HTTP://A.RU/x.JPG,http://a.ru/X.jpg", {"http://a.ru/X.jpg"}},
        {"images/saved.jpg,images/new.jpg,saved.jpg",
         {QString(), "https://shop.ru/images/new.jpg", QString()}},
        {"/img/1.jpg, img/1.jpg", {"https://shop.ru/img/1.jpg"}},
    };
    for (const auto& c : cases) {
        QStringList urls;
        for (const ImageCellEntry& entry : imageCellEntries(c.cell, s))
            urls.append(entry.url);
        EXPECT_EQ(urls, c.urls) << c.cell.toStdString();
    }
    // Without the URL prefix an entry that is no web address stays, whatever it begins with.
    s.urlPrefix.clear();
    const QList<ImageCellEntry> entries = imageCellEntries("images/new.jpg", s);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].url, QString());
    EXPECT_EQ(entries[0].text, "images/new.jpg");
}

TEST(ImageDownloadPlan, RowFolders) {
    EXPECT_EQ(rowFolderName("Мужская обувь", "-", true), "Muzhskaya-obuv/");
    EXPECT_EQ(rowFolderName(" a\\\\b//c/ ", "-", false), "a/b/c/");
    EXPECT_EQ(rowFolderName("   ", "-", false), "Untitled/");
    // Nothing from a cell leads out of the save folder.
    EXPECT_EQ(rowFolderName("../../etc", "-", false), "etc/");
    EXPECT_EQ(rowFolderName("/abs/olute", "-", false), "abs/olute/");
    EXPECT_EQ(rowFolderName("..", "-", false), "Untitled/");
}

// A long cell makes folder names a file system takes: each cut to 255 bytes of UTF-8, never inside a
// character, the last one leaving room for the number of the per-folder limit; the folders and their
// numbered siblings can be made.
TEST(ImageDownloadPlan, RowFolderNamesFromLongCellsAreCutToWhatAFileSystemTakes) {
    QTemporaryDir dir;
    const struct {
        QString cell;
        bool transliterate;
        QString folder;
    } cases[] = {
        {QString(5000, u'a'), false, QString(244, u'a') + u'/'},
        {QString(5000, u'ж'), false, QString(122, u'ж') + u'/'}, // two bytes each
        {QStringLiteral("b") + QString(5000, u'ж'), false, QStringLiteral("b") + QString(121, u'ж') + u'/'},
        {QString(300, u'x') + u'/' + QString(300, u'y'), false,
         QString(255, u'x') + u'/' + QString(244, u'y') + u'/'},
        {QString(5000, u'ж'), true, QStringLiteral("zh").repeated(122) + u'/'}, // cut after transliteration
    };
    for (const auto& c : cases) {
        const QString folder = rowFolderName(c.cell, "-", c.transliterate);
        EXPECT_EQ(folder, c.folder) << c.cell.left(20).toStdString();
        EXPECT_TRUE(QDir(dir.path()).mkpath(folder)) << folder.left(20).toStdString();
        EXPECT_TRUE(QDir(dir.path()).mkpath(folder.chopped(1) + QStringLiteral("_2147483647/")))
            << folder.left(20).toStdString();
    }
    // A character of four bytes is kept whole or left out whole.
    const QString emoji = QStringLiteral("\U0001F600");
    EXPECT_EQ(cutToUtf8Bytes(QStringLiteral("ab") + emoji, 5), QStringLiteral("ab"));
    EXPECT_EQ(cutToUtf8Bytes(QStringLiteral("ab") + emoji, 6), QStringLiteral("ab") + emoji);
    EXPECT_EQ(cutToUtf8Bytes(QStringLiteral("aж"), 2), QStringLiteral("a"));
    EXPECT_EQ(cutToUtf8Bytes(QStringLiteral("short")), QStringLiteral("short"));
}

TEST(ImageDownloadPlan, NumberedFoldersFillUpInTurn) {
    NumberedFolders folders;
    QStringList placed;
    QStringList references;
    for (int i = 0; i < 5; ++i) {
        QString folder;
        QString reference;
        folders.place("/c/Images/", 2, folder, reference);
        placed.append(folder);
        references.append(reference);
    }
    EXPECT_EQ(placed,
              (QStringList{"/c/Images/", "/c/Images/", "/c/Images_2/", "/c/Images_2/", "/c/Images_3/"}));
    EXPECT_EQ(references, (QStringList{"Images/", "Images/", "Images_2/", "Images_2/", "Images_3/"}));
}

class Planner : public ::testing::Test {
protected:
    void SetUp() override {
        settings.saveFolder = dir.path() + "/save/";
        QDir().mkpath(settings.saveFolder);
    }
    QList<PlannedImage> plan(const QStringList& urls, const QString& name = {}, const QString& folder = {}) {
        DownloadPlanner planner{settings, cache, folders, names};
        return planner.planRow(urls, name, folder);
    }
    QTemporaryDir dir;
    ImageDownloadRunSettings settings;
    ImageCache cache;
    NumberedFolders folders;
    NumberedNameMemory names;
};

TEST_F(Planner, NewFilesAreReservedAndCachedAddressesShared) {
    const auto first = plan({"http://a.ru/x/1.jpg", "http://a.ru/x/2.png"}, "", "shoes/");
    ASSERT_EQ(first.size(), 2);
    EXPECT_TRUE(first[0].download);
    EXPECT_EQ(first[0].reference, "shoes/1.jpg");
    EXPECT_EQ(first[0].localPath, settings.saveFolder + "shoes/1.jpg");
    EXPECT_TRUE(first[0].reserved);
    EXPECT_TRUE(QFileInfo::exists(first[0].localPath));
    EXPECT_EQ(first[1].reference, "shoes/2.png");

    const auto second = plan({"https://WWW.A.RU/x/1.jpg"}, "other name", "boots/");
    ASSERT_EQ(second.size(), 1);
    EXPECT_FALSE(second[0].download);
    EXPECT_EQ(second[0].reference, "shoes/1.jpg");
    EXPECT_EQ(second[0].cacheIndex, first[0].cacheIndex);

    settings.useCache = false;
    const auto third = plan({"http://a.ru/x/1.jpg"}, "", "shoes/");
    EXPECT_TRUE(third[0].download);
    EXPECT_EQ(third[0].reference, "shoes/1_1.jpg");
    EXPECT_EQ(cache.size(), 3);
}

TEST_F(Planner, SharedNamesAreNumberedOrOverwritten) {
    QStringList references;
    for (int i = 0; i < 3; ++i)
        references.append(plan({QStringLiteral("http://a.ru/%1.jpg").arg(i)}, "Name")[0].reference);
    EXPECT_EQ(references, (QStringList{"Name.jpg", "Name_1.jpg", "Name_2.jpg"}));
    settings.numberedRenaming = false;
    EXPECT_EQ(plan({"http://a.ru/9.jpg"}, "Name")[0].reference, "Name.jpg");
}

TEST_F(Planner, EveryFileOfARowLandsWhereItsReferencePoints) {
    settings.imagesPerFolder = 2;
    QStringList urls;
    for (int i = 0; i < 5; ++i)
        urls.append(QStringLiteral("http://a.ru/%1.jpg").arg(i));
    const auto items = plan(urls, "", "");
    QStringList references;
    for (const PlannedImage& item : items) {
        references.append(item.reference);
        // The reference is relative to the save folder's parent when the limit numbers the save folder.
        EXPECT_EQ(item.localPath, dir.path() + u'/' + item.reference);
    }
    EXPECT_EQ(references,
              (QStringList{"save/0.jpg", "save/1.jpg", "save_2/2.jpg", "save_2/3.jpg", "save_3/4.jpg"}));

    const auto inFolder = plan({"http://a.ru/a.jpg", "http://a.ru/b.jpg", "http://a.ru/c.jpg"}, "", "cat/");
    for (const PlannedImage& item : inFolder)
        EXPECT_EQ(item.localPath, settings.saveFolder + item.reference);
    EXPECT_EQ(inFolder[2].reference, "cat_2/c.jpg");
}
