#include "app/cell_links.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace gridora::app;

TEST(CellLinks, WebAndImageAddresses) {
    struct Case {
        const char* text;
        bool url;
        bool image;
    };
    for (const Case& c : {
             Case{"http://shop.example/a.jpg", true, true},
             Case{"  HTTPS://Shop.Example/A.JPG  ", true, true},
             Case{"https://shop.example/a.jpg?w=100", true, true},
             Case{"https://shop.example/a.jpgx", true, false}, // followed by a letter, nothing else decides
             Case{"https://shop.example/a.jpgx/b.png", true, true}, // .png decides after .jpg did not
             Case{"https://shop.example/a.jpgд", true, false},      // a Cyrillic letter is a letter too
             Case{"https://shop.example/a.jpg1", true, true},
             Case{"http://x.jpgs.com/a.png", true, true}, // the host's ".jpgs" does not hide the picture
             Case{"https://shop.example/a.webp", true, true},
             Case{"https://shop.example/a.jpeg", true, true},
             Case{"https://shop.example/page", true, false},
             Case{"ftp://shop.example/a.jpg", false, false},
             Case{"shop.example/a.jpg", false, false},
             Case{"", false, false},
         }) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(IsURL(text), c.url) << c.text;
        EXPECT_EQ(IsIMGURL(text), c.image) << c.text;
    }
}

TEST(CellLinks, LocalFilesAndFolders) {
    struct Case {
        const char* text;
        PathStyle style;
        bool absolute;
    };
    for (const Case& c : {
             Case{"C:/Content/img/a.jpg", PathStyle::Windows, true},
             Case{"c:\\a.jpg", PathStyle::Windows, true},
             Case{"file:///C:/Content/a.jpg", PathStyle::Windows, true},
             Case{"file:\\\\C:\\a.jpg", PathStyle::Windows, true},
             Case{"img/a.jpg", PathStyle::Windows, false},
             Case{"https://shop.example/a.jpg", PathStyle::Windows, false},
             Case{"C:/", PathStyle::Windows, false}, // not longer than 4 characters
             Case{"/home/user/img/a.jpg", PathStyle::Windows, false},
             Case{"/home/user/img/a.jpg", PathStyle::Posix, true},
             Case{"  /srv/a.png", PathStyle::Posix, true},
             Case{"C:/Content/a.jpg", PathStyle::Posix, true},
             Case{"C:/data/x.csv", PathStyle::Posix, true},
             Case{"file:///C:/x.jpg", PathStyle::Posix, true},
             Case{"img/a.jpg", PathStyle::Posix, false},
             Case{"//server/share", PathStyle::Posix, false},
             Case{"https://shop.example/a.jpg", PathStyle::Posix, false},
         }) {
        EXPECT_EQ(IsAbsoluteLocalFile(QString::fromUtf8(c.text), c.style), c.absolute) << c.text;
    }
    EXPECT_EQ(MakeLocalFolderPrefix(u" C:/Content/img ", PathStyle::Windows),
              QStringLiteral("C:\\Content\\img\\"));
    EXPECT_EQ(MakeLocalFolderPrefix(u"C:\\Content\\", PathStyle::Windows), QStringLiteral("C:\\Content\\"));
    EXPECT_EQ(MakeLocalFolderPrefix(u"/home/user/img", PathStyle::Posix), QStringLiteral("/home/user/img/"));
    EXPECT_EQ(MakeLocalFolderPrefix(u"/home/user/img/", PathStyle::Posix), QStringLiteral("/home/user/img/"));
    EXPECT_EQ(MakeLocalFolderPrefix(u"  ", PathStyle::Posix), QString());
}

TEST(CellLinks, QueriesAndSearchPages) {
    EXPECT_EQ(PrepareStrForQuery(u"  Чайник Bosch \r\nвторая строка"), QStringLiteral("Чайник Bosch"));
    EXPECT_EQ(PrepareStrForQuery(u"\r\n  одна\nдве"), QStringLiteral("одна"));
    EXPECT_EQ(PrepareStrForQuery(u"   "), QString());

    // The query is percent-encoded as UTF-8, so "&" and "#" in a product name stay in the query.
    const QUrl google = imageSearchUrl(ImageSearchEngine::Google, u"Чай & кофе #1");
    EXPECT_EQ(google.toString(QUrl::FullyEncoded),
              kWebSearchHost +
                  QStringLiteral("/search?q=%D0%A7%D0%B0%D0%B9%20%26%20%D0%BA%D0%BE%D1%84%D0%B5%20%231"
                                 "&newwindow=1&source=lnms&tbm=isch&sa=X"));
    EXPECT_EQ(imageSearchUrl(ImageSearchEngine::Yandex, u"a+b").toString(QUrl::FullyEncoded),
              kYandexHost + QStringLiteral("/images/search?text=a%2Bb"));
    EXPECT_EQ(imageSearchCaption(3, 12, 7), QStringLiteral("ZevudEdezove (3/12/7)"));
}

TEST(CellLinks, PagesOpenedForACell) {
    EXPECT_TRUE(cellBrowserPages(u"  ").isEmpty());
    EXPECT_EQ(cellBrowserPages(u" https://shop.example/p?id=1 "),
              QList<QUrl>{QUrl(QStringLiteral("https://shop.example/p?id=1"))});
    EXPECT_EQ(cellBrowserPages(u"Чайник\r\nописание"), QList<QUrl>{webSearchUrl(u"Чайник")});

    const QList<QUrl> three =
        cellBrowserPages(u"https://a.example/1.jpg, https://a.example/2.jpg,https://a.example/3.jpg");
    ASSERT_EQ(three.size(), 3);
    EXPECT_EQ(three[2], QUrl(QStringLiteral("https://a.example/3.jpg")));

    const QList<QUrl> seven = cellBrowserPages(
        u"https://a.example/1, , https://a.example/2, https://a.example/3, слово, https://a.example/5, "
        u"https://a.example/6, https://a.example/7");
    ASSERT_EQ(seven.size(), kMaxCellPagesOpened); // blank entries do not count
    EXPECT_EQ(seven[3], webSearchUrl(u"слово"));
    EXPECT_EQ(seven[4], QUrl(QStringLiteral("https://a.example/5")));
}

TEST(CellLinks, ImageSearchFollowsItsColumn) {
    Grid g(6, 6);
    g.setCellAtColRow(3, 2, QStringLiteral(" Чайник "));
    g.setCellAtColRow(5, 2, QStringLiteral("Утюг"));
    g.setCellAtColRow(5, 3, QStringLiteral("   "));

    // The first hand-over sets the window's column.
    ImageSearchState state;
    EXPECT_EQ(OpenZevudEdezoveURL(state, g, 3, 2), imageSearchUrl(ImageSearchEngine::Google, u"Чайник"));
    EXPECT_EQ(state.columnField, 3);
    EXPECT_EQ(state.currentColumn, 3);
    EXPECT_EQ(state.currentRow, 2);
    // A cell of another column does not reload the search.
    EXPECT_TRUE(OpenZevudEdezoveURL(state, g, 5, 2).isEmpty());
    EXPECT_EQ(state.currentColumn, 3);
    // F1 on a cell of another column moves the search to that column; blank cells do nothing.
    state.engine = ImageSearchEngine::Yandex;
    EXPECT_EQ(imageSearchForCurrentCell(state, g, 5, 2), imageSearchUrl(ImageSearchEngine::Yandex, u"Утюг"));
    EXPECT_EQ(state.columnField, 5);
    EXPECT_TRUE(imageSearchForCurrentCell(state, g, 5, 3).isEmpty());
    EXPECT_TRUE(imageSearchForCurrentCell(state, g, 0, 2).isEmpty());
    EXPECT_EQ(state.currentRow, 2);
    // A column field of 0 follows whatever column it is given.
    ImageSearchState follow;
    follow.canSetColumn = false;
    EXPECT_FALSE(OpenZevudEdezoveURL(follow, g, 5, 2).isEmpty());
    EXPECT_EQ(follow.currentColumn, 5);
}

TEST(CellLinks, LocalReferencesAreToldFromTexts) {
    struct Case {
        const char* text;
        bool path;
    };
    for (const Case& c : {
             Case{"images/a1.jpg", true},
             Case{"a1.jpg", true},
             Case{"Фото товара.JPG", true},
             Case{"../pics/x", true},
             Case{"sub\\photo", true},
             Case{"/home/u/x", true},
             Case{"file:///home/u/x.png", true},
             Case{"~/.ssh/id_rsa", true},
             Case{"images/../x", true},
             Case{"a/..", true},
             Case{"./evil.desktop", true},
             Case{"run.sh", true},
             // every extension the desktop hand-over knows names a file, documents as programs
             Case{"slides.pptx", true},
             Case{"cover.psd", true},
             Case{"README.md", true},
             Case{"a.tar.gz", true},
             Case{"notes.txt", true},
             Case{"setup.exe", true},
             Case{"data.bin", true},
             Case{"ozon.com", false}, // a site's zone, though also a program's extension
             Case{"images\\a2", true},
             Case{"images/a1.jpg\r\nimages/a2.jpg", true}, // told by the first line
             Case{"Чайник\r\n~/.ssh/id_rsa", false},
             Case{"example.com/page", false},
             Case{"https://shop.example/a.jpg", false},
             Case{"//shop.example/a.jpg", false},
             Case{"Куртка синяя 40/42", false},
             Case{"AB-12/34", false},
             Case{"www.shop.example/catalog", false},
             Case{"Версия 2.0", false},
             Case{"Чайник", false},
         }) {
        EXPECT_EQ(looksLikeLocalPath(QString::fromUtf8(c.text)), c.path) << c.text;
    }
}

TEST(CellLinks, ReferencesOfACellSplitAndResolve) {
    const QList<ReferenceFolder> folders = {{"/tmp/none-table/", ""}, {"/tmp/none-images/", "images/"}};
    const QList<CellReference> list =
        cellReferences(u"images/a1.jpg, ,images/a2.jpg,https://s.example/3.jpg", folders);
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].kind, CellReference::Kind::MissingLocal);
    // Found nowhere: the first place looked at is beside the table's file.
    EXPECT_EQ(list[0].path, "/tmp/none-table/images/a1.jpg");
    EXPECT_EQ(list[2].kind, CellReference::Kind::Web);
    // A plain text with a comma is one text.
    const QList<CellReference> text = cellReferences(u"Куртка, синяя", folders);
    ASSERT_EQ(text.size(), 1);
    EXPECT_EQ(text[0].kind, CellReference::Kind::Text);
    // Scheme-relative addresses are http, as the download fetches them.
    EXPECT_EQ(cellReference(u"//cdn.example/x.png", folders).url, QUrl("http://cdn.example/x.png"));
    // Lists written one entry a line split as lists written with commas.
    const QList<CellReference> lines =
        cellReferences(u"images/a1.jpg\r\nimages/a2.jpg\n//cdn.example/3.jpg", folders);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[1].text, "images/a2.jpg");
    EXPECT_EQ(lines[2].url, QUrl("http://cdn.example/3.jpg"));
}

namespace {

void makeFile(const QString& path) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

} // namespace

// The download writes its reference prefix before the names of the files it saves in its folder: the prefix
// is taken off before the file is looked for there, whether it is "images/" or a site's "/upload/iblock/",
// and whichever separator the cell uses.
TEST(CellLinks, ReferencesAreFoundInTheDownloadFolderAfterItsPrefix) {
    QTemporaryDir dir;
    const QString table = dir.filePath("table/");
    const QString images = dir.filePath("Images/");
    const QString site = dir.filePath("Site/");
    for (const QString& path :
         {images + "a1.jpg", images + "a2.jpg", site + "s2.jpg", table + "pics/photo", table + "sub/b.png"})
        makeFile(path);
    const QList<ReferenceFolder> folders = {{table, ""}, {images, "images/"}, {site, "/upload/iblock/"}};
    const struct {
        const char* entry;
        QString found;
    } cases[] = {
        {"images/a1.jpg", images + "a1.jpg"},          {"IMAGES/a2.jpg", images + "a2.jpg"},
        {"images\\a2.jpg", images + "a2.jpg"},         {"/upload/iblock/s2.jpg", site + "s2.jpg"},
        {"\\upload\\iblock\\s2.jpg", site + "s2.jpg"}, {"sub/b.png", table + "sub/b.png"},
        {"/sub/b.png", table + "sub/b.png"},           {"images/../sub/b.png", table + "sub/b.png"},
        {"pics/photo", table + "pics/photo"}, // no file type, but there
    };
    for (const auto& c : cases) {
        const CellReference r = cellReference(QString::fromUtf8(c.entry), folders);
        EXPECT_EQ(r.kind, CellReference::Kind::LocalFile) << c.entry;
        EXPECT_EQ(r.path, QFileInfo(c.found).absoluteFilePath()) << c.entry;
    }
    // Without the folders nothing is found, and a "/" text that names nothing there is a text.
    EXPECT_EQ(cellReference(u"images/a1.jpg", {}).kind, CellReference::Kind::MissingLocal);
    EXPECT_EQ(cellReference(u"AB-12/34", folders).kind, CellReference::Kind::Text);
    EXPECT_EQ(cellReference(u"pics/photo", {}).kind, CellReference::Kind::Text);
}

// With a folders column and a per-folder limit the download writes "images/CHajniki/n1.jpg" for a file in
// "Posuda/CHajniki/": the row's references start in "Posuda/", and are looked for there after the folder
// itself, for the rest after the prefix and then for the reference as written.
TEST(CellLinks, ReferencesIntoARowsFolderAreFoundWhereTheRowsReferencesStart) {
    QTemporaryDir dir;
    const QString images = dir.filePath("Images/");
    makeFile(images + "Posuda/CHajniki/n1.jpg");
    makeFile(images + "Posuda/Kruzhki_2/k3.jpg");
    const ReferenceFolder row{images, "images/", "Posuda/"};
    EXPECT_EQ(referencePlaces(u"images/CHajniki/n1.jpg", row),
              (QStringList{images + "CHajniki/n1.jpg", images + "Posuda/CHajniki/n1.jpg",
                           images + "images/CHajniki/n1.jpg", images + "Posuda/images/CHajniki/n1.jpg"}));
    EXPECT_EQ(prefixedReferencePlaces(u"/upload/n1.jpg", row), QStringList());
    for (const char* entry : {"images/CHajniki/n1.jpg", "images/Kruzhki_2/k3.jpg"}) {
        SCOPED_TRACE(entry);
        EXPECT_EQ(cellReference(QString::fromUtf8(entry), {row}).kind, CellReference::Kind::LocalFile);
        EXPECT_EQ(cellReference(QString::fromUtf8(entry), {{images, "images/"}}).kind,
                  CellReference::Kind::MissingLocal);
    }
    EXPECT_TRUE(missingLocalReferences(u"images/CHajniki/n1.jpg,images/Kruzhki_2/k3.jpg", {row}).isEmpty());

    // The tools give their folder for the row asked about.
    LocalReferences references;
    references.setToolFolder("download", [&](const Grid* table, int r) {
        return ReferenceFolder{images, "images/", table && r == 5 ? "Posuda/" : ""};
    });
    Grid grid;
    EXPECT_EQ(references.toolFoldersFor(&grid, 5).value(0).rowStart, "Posuda/");
    EXPECT_EQ(references.foldersFor(dir.filePath("t.csv"), &grid, 4).value(1).rowStart, "");
    EXPECT_EQ(references.foldersFor(dir.filePath("t.csv")).size(), 2);
}

// The image download's references, read whatever its settings are now: one of a folder and a name names the
// one file of that folder and name below the save folder (whichever row folder wrote it), or in a numbered
// sibling of the save folder itself; several name none, unless one is where the row's references start now.
// A bare name, or a reference of several folders, names its own place only.
TEST(CellLinks, DownloadReferencesNameTheOneFileTheyCanMean) {
    QTemporaryDir dir;
    const QString images = dir.filePath("Images/");
    for (const char* file :
         {"Images/Kresla/Ofisnye/a.jpg", "Images/Kresla/Ofisnye/b.jpg", "Images/Stoly/Ofisnye/b.jpg",
          "Images/deep/c.jpg", "Images/c2.jpg", "Images_2/d.jpg", "Other_2/e.jpg", "Images_x/f.jpg"})
        makeFile(dir.filePath(QString::fromUtf8(file)));
    const ReferenceFolder download{images, "images/", "", true};
    const auto found = [](const ReferenceMatch& m) {
        return m.kind == ReferenceMatch::Kind::Found ? QDir::cleanPath(m.path) : QString("-");
    };
    EXPECT_EQ(found(findReference(u"images/Ofisnye/a.jpg", download)), images + "Kresla/Ofisnye/a.jpg");
    const ReferenceMatch several = findReference(u"images/Ofisnye/b.jpg", download);
    EXPECT_EQ(several.kind, ReferenceMatch::Kind::Several);
    EXPECT_EQ(several.candidates.size(), 2);
    EXPECT_EQ(found(findReference(u"images/Ofisnye/b.jpg", {images, "images/", "Stoly/", true})),
              images + "Stoly/Ofisnye/b.jpg");
    EXPECT_EQ(found(findReference(u"images/Images_2/d.jpg", download)), dir.filePath("Images_2/d.jpg"));
    EXPECT_EQ(found(findReference(u"images/Images/c2.jpg", download)), images + "c2.jpg");
    EXPECT_EQ(found(findReference(u"images/deep/c.jpg", download)), images + "deep/c.jpg");
    for (const char* none : {"images/c.jpg", "images/x/deep/c.jpg", "images/Other_2/e.jpg",
                             "images/Images_x/f.jpg", "images/Ofisnye/gone.jpg"}) {
        SCOPED_TRACE(none);
        EXPECT_EQ(findReference(QString::fromUtf8(none), download).kind, ReferenceMatch::Kind::None);
    }
    // A plain folder names its own places only.
    EXPECT_EQ(findReference(u"images/Ofisnye/a.jpg", {images, "images/"}).kind, ReferenceMatch::Kind::None);
    // The cell opening opens the one file, and names the ambiguous reference with its files.
    EXPECT_EQ(cellReference(u"images/Ofisnye/a.jpg", {download}).path, images + "Kresla/Ofisnye/a.jpg");
    EXPECT_EQ(cellReference(u"images/Ofisnye/b.jpg", {download}).kind, CellReference::Kind::Ambiguous);
    EXPECT_TRUE(cellBrowserPages(u"images/Ofisnye/b.jpg", {download}).isEmpty());
    EXPECT_TRUE(missingLocalReferences(u"images/Ofisnye/b.jpg", {download})
                    .value(0)
                    .startsWith("images/Ofisnye/b.jpg (подходят несколько файлов: "));
}

// The download writes its prefix as typed: "images" before "1.jpg" gives "images1.jpg", and a cell may
// still write "images/1.jpg". The rest after the prefix names a file of the folder; a reference that is the
// prefix alone names nothing there (not the folder itself), nor does one that names a missing folder name
// a file of the same name elsewhere.
TEST(CellLinks, ThePrefixAsTypedAndAloneAndNoNamesake) {
    QTemporaryDir dir;
    const QString images = dir.filePath("Images/");
    makeFile(images + "1.jpg");
    const ReferenceFolder bare{images, "images"};
    const ReferenceFolder site{images, "/upload/iblock"};
    EXPECT_EQ(referencePlaces(u"images1.jpg", bare), (QStringList{images + "1.jpg", images + "images1.jpg"}));
    EXPECT_EQ(referencePlaces(u"images/1.jpg", bare),
              (QStringList{images + "1.jpg", images + "images/1.jpg"}));
    EXPECT_EQ(prefixedReferencePlaces(u"/upload/iblock/1.jpg", site), QStringList{images + "1.jpg"});
    EXPECT_EQ(referencePlaces(u"images/", {images, "images/"}), QStringList{images + "images/"});
    EXPECT_EQ(prefixedReferencePlaces(u"/upload/iblock/", site), QStringList());
    EXPECT_EQ(referencePlaces(u"images/old/1.jpg", {images, "images/"}),
              (QStringList{images + "old/1.jpg", images + "images/old/1.jpg"}));
    const QList<ReferenceFolder> folders = {{images, "images/"}, site};
    for (const char* entry : {"images/", "images", "/upload/iblock/", "/upload/iblock"}) {
        SCOPED_TRACE(entry);
        EXPECT_NE(cellReference(QString::fromUtf8(entry), folders).kind, CellReference::Kind::LocalFile);
        EXPECT_TRUE(cellBrowserPages(QString::fromUtf8(entry), folders).value(0).scheme() != "file");
    }
    for (const char* entry : {"images/old/1.jpg", "/upload/iblock/old/1.jpg"}) {
        SCOPED_TRACE(entry);
        EXPECT_EQ(cellReference(QString::fromUtf8(entry), folders).kind, CellReference::Kind::MissingLocal);
        EXPECT_TRUE(cellBrowserPages(QString::fromUtf8(entry), folders).isEmpty());
    }
}

// A text that is a path by its look never goes to a web search, whether found or not; texts with a "/" that
// are no paths still do.
TEST(CellLinks, PathsNeverGoToTheWebSearch) {
    QTemporaryDir dir;
    const QList<ReferenceFolder> folders = {{dir.filePath("t/"), ""}};
    for (const char* text : {"~/.ssh/id_rsa", "~/no-such-folder/x", "images/../x", "./run.sh",
                             "../evil.desktop", "images\\a2", "images/a1.jpg\r\n~/.ssh/id_rsa"}) {
        for (const QUrl& url : cellBrowserPages(QString::fromUtf8(text), folders))
            EXPECT_FALSE(url.toString().startsWith(kWebSearchHost)) << text;
    }
    EXPECT_EQ(cellReference(u"~/", folders).path, QDir::homePath());
    EXPECT_EQ(cellBrowserPages(u"AB-12/34", folders), QList<QUrl>{webSearchUrl(u"AB-12/34")});
    EXPECT_EQ(cellBrowserPages(u"example.com/page", folders), QList<QUrl>{webSearchUrl(u"example.com/page")});
    EXPECT_EQ(cellBrowserPages(u"Куртка 40/42\r\n/home/u/x.jpg", folders),
              QList<QUrl>{webSearchUrl(u"Куртка 40/42")});
}
