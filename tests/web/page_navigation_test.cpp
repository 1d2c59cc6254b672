/*
 * Checks how a cell's text becomes something the preview can show. A template and a link give an
 * address, and the preview mode decides whether that address is a web page, a local file or
 * nothing to load. The last test covers the gallery page, which is built as HTML from the image
 * addresses of a cell.
 */
#include "web/image_gallery_page.h"
#include "web/page_navigation.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace gridora::web;

TEST(PageNavigation, TemplateAddresses) {
    struct Case {
        const char16_t* urlTemplate;
        const char16_t* link;
        const char16_t* expected;
    } cases[] = {
        {u"https://shop.ru/search?q=[CELL]", u"abc", u"https://shop.ru/search?q=abc"},
        // "&amp;" in any letter case and a bare "&" both become "%26".
        {u"https://s.ru/?q=[CELL]", u"a&AMP;b&c&amp;d", u"https://s.ru/?q=a%26b%26c%26d"},
        // Trimmed, CR LF pairs removed, every marker replaced.
        {u"  https://s.ru/[CELL]\r\n/x/[CELL] ", u"k", u"https://s.ru/k/x/k"},
        // A template without the marker acts as the marker alone.
        {u"https://s.ru/fixed", u"https://other.ru/p", u"https://other.ru/p"},
        {u"", u"plain", u"plain"},
    };
    // The template is streamed into the failure message because the loop would otherwise not show
    // which row failed.
    for (const Case& c : cases)
        EXPECT_EQ(templateAddress(QString::fromUtf16(c.urlTemplate), QString::fromUtf16(c.link)),
                  QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.urlTemplate).toStdString();
}

TEST(PageNavigation, TemplateModesLoadOnlyWebAddresses) {
    PagePreviewSettings settings;
    settings.mode = PreviewMode::Template3;
    // Templates are counted from zero, so mode Template3 reads index 2.
    settings.templates[2] = QStringLiteral("https://s.ru/p/[CELL]");
    PageTarget target = linkTarget(settings, QStringLiteral("42"));
    EXPECT_EQ(target.kind, PageTarget::Kind::Web);
    EXPECT_EQ(target.url, QUrl(QStringLiteral("https://s.ru/p/42")));
    // The caption shows the finished address, not the template.
    EXPECT_EQ(target.caption, QStringLiteral("Webpage Preview (https://s.ru/p/42)"));

    settings.templates[2] = QStringLiteral("ftp://s.ru/[CELL]");
    EXPECT_EQ(linkTarget(settings, QStringLiteral("42")).kind, PageTarget::Kind::None);
    // With the marker alone the link itself becomes the address, so plain text reaches the check
    // for a web address and is refused there.
    settings.templates[2] = kCellMarker;
    EXPECT_EQ(linkTarget(settings, QStringLiteral("just text")).kind, PageTarget::Kind::None);
    EXPECT_EQ(linkTarget(settings, QString()).kind, PageTarget::Kind::None);
    // These two modes have no address to load, even when the link is a valid one.
    for (PreviewMode mode : {PreviewMode::Html, PreviewMode::Images}) {
        settings.mode = mode;
        EXPECT_EQ(linkTarget(settings, QStringLiteral("https://s.ru")).kind, PageTarget::Kind::None);
    }
}

TEST(PageNavigation, LocalModeFilesAndAddresses) {
    PagePreviewSettings settings;
    settings.mode = PreviewMode::LocalFile;
    // The prefix has no separator at its end; joining it with the link has to add one.
    settings.localPrefix = QDir::toNativeSeparators(QStringLiteral("/data/images"));

    const PageTarget relative = linkTarget(settings, QStringLiteral("shoes/red.html"));
    EXPECT_EQ(relative.kind, PageTarget::Kind::LocalFile);
    EXPECT_EQ(relative.url, QUrl::fromLocalFile(QStringLiteral("/data/images/shoes/red.html")));
    // The caption repeats the link with the platform's separators and leaves the prefix out,
    // unlike the loaded address.
    EXPECT_EQ(relative.caption, QStringLiteral("Webpage Preview (") +
                                    QDir::toNativeSeparators(QStringLiteral("shoes/red.html")) + ")");

    // Building on the root path makes the link absolute on each platform, drive letter included on
    // Windows. The prefix is then ignored.
    const PageTarget absolute = linkTarget(settings, QDir::rootPath() + QStringLiteral("tmp/page.html"));
    EXPECT_EQ(absolute.kind, PageTarget::Kind::LocalFile);
    EXPECT_EQ(absolute.url, QUrl::fromLocalFile(QDir::rootPath() + QStringLiteral("tmp/page.html")));

    // A web address in the local mode loads as it is and leaves the caption alone.
    const PageTarget web = linkTarget(settings, QStringLiteral("https://s.ru/x"));
    EXPECT_EQ(web.kind, PageTarget::Kind::Web);
    EXPECT_EQ(web.url, QUrl(QStringLiteral("https://s.ru/x")));
    EXPECT_TRUE(web.caption.isEmpty());
}

TEST(ImageGalleryPage, OneImageNoneAndEscaping) {
    // Spaces alone count as no image and give the fixed empty page.
    EXPECT_EQ(imageGalleryPage(QStringLiteral("  "), 2, 3), kEmptyGalleryPage);
    const QString single = imageGalleryPage(QStringLiteral(" https://i.ru/a.jpg?x=1&y=2 "), 7, 4);
    EXPECT_TRUE(
        single.startsWith(QStringLiteral("<div Style=\"float: left; margin: 10px;\" align=\"left\"><a "
                                         "href=\"https://i.ru/a.jpg?x=1&amp;y=2\">")));
    // The numbers are row 7, column 4 and the image's index from zero, the same order as the
    // arguments of the call.
    EXPECT_TRUE(single.contains(QStringLiteral("alert('[JSRESULT_MULTI][DELETE_ELEMENT]:7,4,0')")));
    // An address cannot close its attribute and bring markup of its own.
    const QString hostile = imageGalleryPage(QStringLiteral("x\" onerror=\"alert(1)"), 2, 1);
    // Left raw, the first quote would end the attribute and the rest would become an event
    // handler; as an entity it stays part of the address.
    EXPECT_FALSE(hostile.contains(QStringLiteral("\" onerror=\"")));
    EXPECT_TRUE(hostile.contains(QStringLiteral("x&quot; onerror=&quot;alert(1)")));
}
