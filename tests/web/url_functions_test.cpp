/*
 * Checks the text functions that recognise, clean and compare addresses, and those that find a
 * file extension in a name or an address. Most cases pair one input with its exact result, since
 * small differences matter: a host ignores letter case while a path keeps it, and an address
 * without a scheme may get one or be refused. Several functions look alike but treat the same
 * input differently, so the expected values are the place to see which one fits.
 */
#include "web/file_extensions.h"
#include "web/url_functions.h"

#include <gtest/gtest.h>

using namespace gridora::web;

TEST(UrlFunctions, IsItAnURL) {
    struct Case {
        const char16_t* text;
        bool expected;
    } cases[] = {
        {u"http://a", true},    {u"  HTTPS:x ", true}, {u"site.ru/img.jpg", true},      {u"site.ru", false},
        {u"/img/a.jpg", false}, {u"img/a.b", false},   {u"//cdn.site.ru/a.jpg", false}, {u"", false},
        {u"www.a.ru/", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsItAnURL(QString::fromUtf16(c.text)), c.expected)
            << QString::fromUtf16(c.text).toStdString();
}

TEST(UrlFunctions, DeleteDuplicatesKeepsFirstOccurrence) {
    QStringList list{"A", "b", "a", "B", "c", "A"};
    // The function changes the list it is given, so the second call needs its own copy. Ignoring
    // case also removes "a" and "B", and the spelling that came first stays.
    QStringList sensitive = list;
    DeleteDuplicatesFromStringList(sensitive, true);
    EXPECT_EQ(sensitive, (QStringList{"A", "b", "a", "B", "c"}));
    DeleteDuplicatesFromStringList(list, false);
    EXPECT_EQ(list, (QStringList{"A", "b", "c"}));
}

TEST(UrlFunctions, CacheKeyOfAnImageAddress) {
    EXPECT_EQ(DeleteHTTPProtocol(u"  HTTP://x.ru/a "), "x.ru/a");
    EXPECT_EQ(DeleteHTTPProtocol(u"https://x.ru"), "x.ru");
    EXPECT_EQ(DeleteHTTPProtocol(u"//x.ru"), "x.ru");
    EXPECT_EQ(PrepareAbsoluteURLForDupChecking(u"https://WWW.Site.RU/Img/A.jpg/"), "site.ru/Img/A.jpg");
    // Backslashes count as slashes, after the scheme as well as in the path.
    EXPECT_EQ(PrepareAbsoluteURLForDupChecking(u"http:\\\\Site.ru\\A.JPG"), "site.ru/A.JPG");
    EXPECT_EQ(PrepareAbsoluteURLForDupChecking(u"//cdn.ru/x"),
              PrepareAbsoluteURLForDupChecking(u"http://cdn.ru/x"));
    // Without a path the whole text keeps its case.
    EXPECT_EQ(PrepareAbsoluteURLForDupChecking(u"HOST.ru"), "HOST.ru");
}

TEST(UrlFunctions, ProxyTexts) {
    EXPECT_EQ(GetProxyIP(u" user:pw@10.0.0.1:3128 "), "10.0.0.1");
    EXPECT_EQ(GetProxyPort(u" user:pw@10.0.0.1:3128 "), 3128);
    // 8080 is the fallback both for a port that is not a number and for a missing one.
    EXPECT_EQ(GetProxyPort(u"10.0.0.1:port"), 8080);
    // Without a colon no IP is returned at all, although the port below still gets its default.
    EXPECT_EQ(GetProxyIP(u"10.0.0.1"), "");
    EXPECT_EQ(GetProxyPort(u"10.0.0.1"), 8080);
}

TEST(UrlFunctions, DomainNames) {
    EXPECT_EQ(ExtractDomainName(u" HTTPS://WWW.Shop.ru/catalog/1 "), "shop.ru");
    EXPECT_EQ(ExtractDomainName(u"//cdn.shop.ru/a"), "cdn.shop.ru");
    EXPECT_EQ(ExtractDomainNameWithHTTPPart(u"https://www.shop.ru/a"), "https://www.shop.ru");
    EXPECT_EQ(ExtractDomainNameWithHTTPPart(u"http://shop.ru/a"), "http://shop.ru");
    // An address that starts with "//" gets https here, but http from prepareDownloadURL.
    EXPECT_EQ(ExtractDomainNameWithHTTPPart(u"//shop.ru/a"), "https://shop.ru");
}

TEST(UrlFunctions, CheckForDup) {
    EXPECT_TRUE(CheckForDup(u" Red ", u"blue| RED |green", u"|"));
    // Whole items are compared, so "re" does not match the beginning of "red".
    EXPECT_FALSE(CheckForDup(u"re", u"blue|red", u"|"));
    // Blank text is never a duplicate, even though the list has an empty item.
    EXPECT_FALSE(CheckForDup(u"  ", u"a||b", u"|"));
}

TEST(UrlFunctions, DownloadAddresses) {
    EXPECT_EQ(prepareDownloadURL(u" //cdn.ru/a.jpg#top "), "http://cdn.ru/a.jpg");
    EXPECT_EQ(prepareDownloadURL(u"cdn.ru\\u002Fa.jpg"), "http://cdn.ru/a.jpg");
    EXPECT_EQ(prepareDownloadURL(u"HTTPS://cdn.ru/a.jpg"), "HTTPS://cdn.ru/a.jpg");
    // The host is percent-encoded as UTF-8 like the rest. The space becomes "%20", while the "%20"
    // already there is not encoded again to "%2520".
    EXPECT_EQ(encodeUrlForRequest(u"http://сайт.рф/a b%20.jpg?x=ё"),
              QByteArray("http://%D1%81%D0%B0%D0%B9%D1%82.%D1%80%D1%84/a%20b%20.jpg?x=%D1%91"));
}

TEST(UrlFunctions, OnlyWebAddressesArePageAddresses) {
    // A port after a dotted host, as in "shop.example:8080/p", is not taken for a scheme, but a
    // drive letter and "javascript:" are refused. A refused text gives an empty QUrl, whose string
    // equals the empty expectation.
    const struct {
        const char16_t* text;
        const char* url; // empty: refused
    } cases[] = {
        {u" http://shop.example/p?id=1 ", "http://shop.example/p?id=1"},
        {u"HTTPS://shop.example/", "https://shop.example/"},
        {u"//shop.example/p", "http://shop.example/p"},
        {u"shop.example:8080/p", "http://shop.example:8080/p"},
        {u"file:///home/user/.ssh/id_rsa", ""},
        {u"FILE:/etc/passwd", ""},
        {u"/home/user/notes.txt", ""},
        {u"C:\\Users\\a.txt", ""},
        {u"C:/Users/a.txt", ""},
        {u"images/a.jpg", ""},
        {u"./a.b/c", ""},
        {u"data:text/html,<b>x</b>", ""},
        {u"javascript:alert(1).x/", ""},
        {u"ftp://files.example/a.txt", ""},
        {u"http:///nohost", ""},
        {u"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(webPageUrl(c.text).toString(), QString::fromLatin1(c.url))
            << QStringView(c.text).toString().toStdString();
}

TEST(FileExtensions, KnownTypesAndNormalForm) {
    EXPECT_TRUE(IsItFileExtension(u"JPG"));
    EXPECT_TRUE(IsItFileExtension(u"djvu"));
    EXPECT_FALSE(IsItFileExtension(u"js"));   // two letters
    EXPECT_FALSE(IsItFileExtension(u"html")); // four letters, not listed
    EXPECT_FALSE(IsItFileExtension(u"jpeg2"));
    // Normalising drops spaces and the dot and lowers the case; a text that cannot be an extension
    // becomes empty.
    EXPECT_EQ(NormaliseFExtension(u" .JPG "), "jpg");
    EXPECT_EQ(NormaliseFExtension(u"tar_gz"), "");
    EXPECT_EQ(NormaliseFExtension(u"abcdef"), "");
    EXPECT_TRUE(IsItImageExtension(u".JPEG"));
    EXPECT_TRUE(IsItImageExtension(u"webp"));
    EXPECT_FALSE(IsItImageExtension(u"tif"));
    // Only the part after the last separator is searched, so the dot in the folder "a.b" plays no
    // role.
    EXPECT_EQ(GETEXTFromFilePath(u"C:\\a.b\\photo.PNG"), "png");
    EXPECT_EQ(GETEXTFromFilePath(u"/a.jpg/"), "");
    EXPECT_EQ(GETEXTFromFilePath(u"/tmp/README"), "");
    // Empty because "html" is not among the known extensions, as checked above.
    EXPECT_EQ(GETEXTFromFilePath(u"/tmp/page.html"), "");
}

TEST(FileExtensions, ImageExtensionOfAnAddress) {
    struct Case {
        const char16_t* url;
        const char16_t* ext;
        const char16_t* cut;
    } cases[] = {
        {u"http://a.ru/x/photo.jpeg", u"jpeg", u"http://a.ru/x/photo"},
        {u"http://a.ru/x/PHOTO.JPG", u"jpg", u"http://a.ru/x/PHOTO"},
        {u"http://a.ru/p.png?v=1.2", u"png", u"http://a.ru/p"},
        {u"http://a.ru/get.php?id=5", u"", u"http://a.ru/get.php"},
        {u"http://a.ru/image", u"", u"http://a.ru/image"},
        {u" http://a.ru/i.webp ", u"webp", u"http://a.ru/i"},
    };
    for (const Case& c : cases) {
        const QString url = QString::fromUtf16(c.url);
        // The flag picks the result: false gives the image extension, true the address cut before
        // it. The query is cut in both cases, so the dot in "v=1.2" is not mistaken for an
        // extension, and "get.php" loses its query but keeps its ending because that is no image
        // type.
        EXPECT_EQ(GETIMGExtFromURL(url, false), QString::fromUtf16(c.ext)) << url.toStdString();
        EXPECT_EQ(GETIMGExtFromURL(url, true), QString::fromUtf16(c.cut)) << url.toStdString();
    }
}
