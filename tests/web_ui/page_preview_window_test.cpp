// The web page preview on Qt WebEngine, offscreen, against a web server on loopback. One browser serves
// every test of this process (each start of the browser costs time).
#include "app/cell_links.h"
#include "app/ui/attribute_tool_link.h"
#include "app/ui/cell_hooks.h"
#include "app/ui/main_window.h"
#include "app/ui/tool_launchers.h"
#include "app/workspace.h"
#include "loopback_http_server.h"
#include "png_bytes.h"
#include "project/program_session.h"
#include "project/settings_registry.h"
#include "scripted_notifier.h"
#include "settings_item_text.h"
#include "test_time.h"
#include "web/download_file.h"
#include "web/image_galleries.h"
#include "web/page_load_throttle.h"
#include "web/page_preview.h"
#include "web/ui/auto_wait_window.h"
#include "web/ui/page_preview_tool.h"
#include "web/ui/page_preview_window.h"
#include "web/ui/preview_browser.h"
#include "workspace_fixture.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWindow>
#include <gtest/gtest.h>

using namespace gridora;
using namespace gridora::web;
using namespace gridora::web::ui;

namespace {

LoopbackHttpServer::Reply html(const QByteArray& body, QList<QPair<QByteArray, QByteArray>> headers = {}) {
    LoopbackHttpServer::Reply reply;
    reply.body = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>T</title></head><body>" + body +
                 "</body></html>";
    headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/html; charset=utf-8")));
    reply.headers = headers;
    return reply;
}

// Records the addresses the desktop services were asked to open for a scheme.
class ExternalUrls : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.append(url); }
};

class PagePreviewWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new QTemporaryDir;
        server = new LoopbackHttpServer;
        workspace = new app::Workspace;
        notifier = new ScriptedNotifier;
        window = new PagePreviewWindow(*workspace, *notifier, folder->path());
        window->show();
        server->route("/product/A-1", html("<h1 id=\"h\">apple</h1><p>apple pie, apple juice, banana</p>"));
        server->route("/alerting",
                      html("<p>foreign</p><script>window.onload = function() { alert('[JSRESULT]:foreign'); "
                           "alert('[JSRESULT_MULTI][GTSGROW]:2,2'); window.open('/popup'); }</script>"));
        server->route("/cookie", html("<p>set</p>", {{"Set-Cookie", "flavour=plum; Path=/"}}));
        server->route("/jar", html("<p id=\"jar\"></p><script>document.getElementById('jar').textContent = "
                                   "'jar=' + document.cookie;</script>"));
        server->route("/tall", html("<div style=\"height:5000px\">tall</div>"));
    }
    static void TearDownTestSuite() {
        delete window;
        delete notifier;
        delete workspace;
        delete server;
        delete folder;
    }
    void SetUp() override {
        slot = workspace->createBlankSheet();
        window->preview().setCurrentCellSource([this] { return current; });
        window->setSettings(PagePreviewSettings{});
        window->preview().throttle().setEnabled(false);
        dialogs.clear();
        browser().previewPage().setPlainDialog([this](const QString& text) { dialogs.append(text); });
        notifier->messages.clear();
    }

    // Runs `start` and waits until the page it loads has finished.
    static bool loads(const std::function<void()>& start) {
        QSignalSpy finished(&browser(), &QWebEngineView::loadFinished);
        start();
        // Generous: a 3 MB document takes long to lay out on a machine busy with the other tests.
        return finished.wait(60000);
    }
    void setCell(int col, int row, const QString& text) {
        putCells(*workspace, slot, [&](app::Grid& grid) { grid.setCellAtColRow(col, row, text); });
    }
    QString cell(int col, int row) const { return workspace->sheet(slot).grid().cellAtColRow(col, row); }
    // The value of a script's expression on the page shown ("" when no answer came).
    static QString evaluate(const QString& expression) {
        // An answer after the wait gave up lands in the shared value, not on this stack.
        auto value = std::make_shared<std::optional<QString>>();
        browser().page()->runJavaScript(expression, [value](const QVariant& v) { *value = v.toString(); });
        if (!QTest::qWaitFor([&] { return value->has_value(); }, kEventWaitMs))
            return QString();
        return value->value_or(QString());
    }
    // The drawn sizes ("WxH", in page order) of the page's images, once every image has settled.
    static QStringList imageSizes() {
        const QString settled = QStringLiteral("Array.from(document.images).every(function(i){return "
                                               "i.complete;}) && document.images.length > 0");
        if (!QTest::qWaitFor([&] { return evaluate(settled) == u"true"; }, kEventWaitMs))
            return {QStringLiteral("not settled")};
        return evaluate(QStringLiteral("Array.from(document.images).map(function(i){return i.naturalWidth + "
                                       "'x' + i.naturalHeight;}).join(' ')"))
            .split(u' ', Qt::SkipEmptyParts);
    }
    // Clicks the page at `at` until `answered` holds, waiting up to `perClickMs` after each click: a click
    // that comes before the page takes input is lost on a busy machine. False when it never holds.
    static bool clickPageUntil(QPoint at, const std::function<bool()>& answered, int perClickMs) {
        QWidget* surface = browser().focusProxy() ? browser().focusProxy() : &browser();
        QDeadlineTimer deadline(kEventWaitMs);
        while (!answered() && !deadline.hasExpired()) {
            QTest::mouseClick(surface, Qt::LeftButton, {}, at);
            if (QTest::qWaitFor(answered, perClickMs))
                return true;
        }
        return answered();
    }
    bool showsCell(int col, int row) {
        return loads([&] { window->preview().PerformF30ItemLoad(slot, col, row); });
    }
    PagePreviewSettings withMode(PreviewMode mode) {
        PagePreviewSettings s;
        s.mode = mode;
        s.templates[1] = server->url(QStringLiteral("/product/[CELL]"));
        return s;
    }

    static inline QTemporaryDir* folder = nullptr;
    static inline LoopbackHttpServer* server = nullptr;
    static inline app::Workspace* workspace = nullptr;
    static inline ScriptedNotifier* notifier = nullptr;
    static inline PagePreviewWindow* window = nullptr;
    // The window's browser control as the web-windows library makes it.
    static PreviewBrowser& browser() { return PreviewBrowser::of(window->browser()); }
    int slot = -1;
    CurrentCell current;
    QStringList dialogs;
};

TEST_F(PagePreviewWindowTest, EveryModeShowsItsPage) {
    // A URL template: the page of the cell's product, with its address in the caption.
    window->setSettings(withMode(PreviewMode::Template2));
    setCell(1, 2, QStringLiteral(" A-1 "));
    ASSERT_TRUE(showsCell(1, 2));
    EXPECT_TRUE(window->preview().pageText().contains(QStringLiteral("apple pie")));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Webpage Preview (") + server->url("/product/A-1") + ")");
    EXPECT_EQ(server->lastUserAgent(), t_ActualUserAgent.toUtf8());

    // "HTML": the cell's text as a document, even far above the 2 MB a page string may have.
    // Lines of 99 letters: one line of three million would take the browser long to lay out.
    const QString big = QStringLiteral("<p>cell page</p><pre>") +
                        (QString(99, QLatin1Char('x')) + QLatin1Char('\n')).repeated(30'000) + "</pre>";
    setCell(1, 3, big);
    // The switch shows the cell shown last again, now as a document.
    ASSERT_TRUE(loads([&] { window->modeButton(PreviewMode::Html)->click(); }));
    EXPECT_EQ(window->preview().pageText().trimmed(), QStringLiteral("A-1"));
    ASSERT_TRUE(showsCell(1, 3));
    const QString text = window->preview().pageText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("cell page"))) << text.left(40).toStdString();
    EXPECT_GT(text.size(), 3'000'000);
    EXPECT_TRUE(window->preview().pageHtml().contains(QStringLiteral("<p>cell page</p>")));

    // "L": a file under the local prefix.
    const QString local = folder->filePath(QStringLiteral("local.html"));
    QFile file(local);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html><body><p>local file page</p></body></html>");
    file.close();
    PagePreviewSettings s = withMode(PreviewMode::LocalFile);
    s.localPrefix = folder->path();
    window->setSettings(s);
    setCell(1, 4, QStringLiteral("local.html"));
    ASSERT_TRUE(showsCell(1, 4));
    EXPECT_EQ(browser().url(), QUrl::fromLocalFile(local));
    EXPECT_TRUE(window->preview().pageText().contains(QStringLiteral("local file page")));

    // "IMG": the cell's images on a page of the program, whose Delete links answer the program.
    window->setSettings(withMode(PreviewMode::Images));
    setCell(2, 6, server->url("/i/a.png") + QStringLiteral(", ") + server->url("/i/b.png"));
    ASSERT_TRUE(showsCell(2, 6));
    EXPECT_EQ(window->preview().pageHtml().count(QStringLiteral("class=\"PWImage\"")), 2);
    QSignalSpy answered(&window->preview(), &PagePreview::bridgeAnswered);
    browser().runScript(QStringLiteral("document.querySelectorAll('p')[1].click();"));
    ASSERT_TRUE(answered.wait(kEventWaitMs));
    EXPECT_EQ(answered.last().at(1).toString(), QStringLiteral("[JSRESULT_MULTI][DELETE_ELEMENT]:6,2,1"));
    EXPECT_TRUE(dialogs.isEmpty());

    // Several links: listed, the first loads; a click on another loads it.
    window->setSettings(withMode(PreviewMode::Template2));
    setCell(1, 5, QStringLiteral("nothing-here, A-1"));
    ASSERT_TRUE(showsCell(1, 5));
    ASSERT_EQ(window->linkList()->count(), 2);
    EXPECT_TRUE(window->linkList()->isVisible());
    ASSERT_TRUE(loads([&] { emit window->linkList()->itemClicked(window->linkList()->item(1)); }));
    EXPECT_EQ(browser().url(), QUrl(server->url("/product/A-1")));
}

TEST_F(PagePreviewWindowTest, GalleriesShowWebAndLocalImages) {
    LoopbackHttpServer::Reply png;
    png.body = pngBytes(37, 23);
    png.headers = {{"Content-Type", "image/png"}};
    server->route("/img/web.png", png);
    const QString localPath = folder->filePath(QStringLiteral("фото 1.png"));
    ASSERT_TRUE(QImage::fromData(pngBytes(41, 19)).save(localPath));
    const QString cellText = server->url("/img/web.png") + QStringLiteral(", ") + localPath +
                             QStringLiteral(", ") + QUrl::fromLocalFile(localPath).toString();

    // "HTTP картинки" of a cell (the "IMG" gallery): each image drawn at its own size.
    const int before = server->hits("/img/web.png");
    ASSERT_TRUE(loads([&] { window->showCellImages(cellText); }));
    EXPECT_EQ(imageSizes(), (QStringList{"37x23", "41x19", "41x19"}));
    EXPECT_GT(server->hits("/img/web.png"), before);

    // The "IV" table of the selected cells.
    app::Grid grid(3, 3);
    grid.setCellAtColRow(2, 1, cellText);
    grid.setCellAtColRow(2, 2, server->url("/img/web.png"));
    int taken = 0;
    ASSERT_TRUE(loads([&] { window->preview().showProgramPage(imageTablePage(grid, 2, 1, 2, 100, taken)); }));
    EXPECT_EQ(taken, 2);
    EXPECT_EQ(imageSizes(), (QStringList{"37x23", "41x19", "41x19", "37x23"}));

    // A cell's own HTML stays a local document that does not load web images.
    window->setSettings(withMode(PreviewMode::Html));
    setCell(1, 2, QStringLiteral("<img src=\"") + server->url("/img/web.png") + QStringLiteral("\">"));
    const int beforeHtml = server->hits("/img/web.png");
    ASSERT_TRUE(showsCell(1, 2));
    EXPECT_EQ(imageSizes(), QStringList{"0x0"});
    EXPECT_EQ(server->hits("/img/web.png"), beforeHtml);
}

// Right after a download the cells hold the download window's relative references ("images/a1.png"):
// the galleries find them beside the table's file and in the download folder, and a frame that cannot
// show its image says why instead of standing empty.
TEST_F(PagePreviewWindowTest, GalleriesResolveRelativeReferencesAndSayWhyAFrameIsEmpty) {
    const QString tables = folder->filePath(QStringLiteral("tables/"));
    const QString images = folder->filePath(QStringLiteral("Images/"));
    ASSERT_TRUE(QDir().mkpath(tables + "sub") && QDir().mkpath(images));
    ASSERT_TRUE(QImage::fromData(pngBytes(30, 20)).save(images + "a1.png"));
    ASSERT_TRUE(QImage::fromData(pngBytes(25, 15)).save(tables + "sub/b.png"));
    workspace->setPath(slot, tables + "table.csv");
    app::LocalReferences references;
    references.setToolFolder(QStringLiteral("image download"), [&] {
        return app::ReferenceFolder{images, QStringLiteral("images/")};
    });
    window->preview().setLocalReferences(&references);
    const QString cellText = QStringLiteral("images/a1.png,sub/b.png,images/gone.png,") +
                             server->url(QStringLiteral("/img/nothing-here.png"));
    setCell(1, 2, cellText);
    current = {slot, 1, 2};
    window->setSettings(withMode(PreviewMode::Images));
    ASSERT_TRUE(showsCell(1, 2));
    EXPECT_EQ(imageSizes(), (QStringList{"30x20", "25x15", "0x0"}));
    const QString problems =
        QStringLiteral("Array.from(document.querySelectorAll('.PWProblem')).filter(function(e){return "
                       "getComputedStyle(e).display != 'none';})"
                       ".map(function(e){return e.textContent;}).join('|')");
    ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate(problems).count(u'|') == 1; }, 15000))
        << evaluate(problems).toStdString();
    const QStringList said = evaluate(problems).split(u'|');
    EXPECT_TRUE(said[0].startsWith(QStringLiteral("Файл не найден: images/gone.png")))
        << said[0].toStdString();
    EXPECT_EQ(said[1], QStringLiteral("Картинка не загрузилась: ") + server->url("/img/nothing-here.png"));
    // Looked at by hand: the gallery as the user sees it.
    const QSize size = window->size();
    window->resize(1500, 700);
    QTest::qWait(500);
    window->grab().save(folder->filePath(QStringLiteral("images_gallery_img.png")));
    window->resize(size);

    // The "IV" table resolves them the same way.
    int taken = 0;
    const QString table = imageTablePage(workspace->sheet(slot).grid(), 1, 2, 2, 100, taken,
                                         window->preview().referenceFolders(slot));
    ASSERT_TRUE(loads([&] { window->preview().showProgramPage(table); }));
    EXPECT_EQ(imageSizes(), (QStringList{"30x20", "25x15", "0x0"}));
    window->resize(1500, 700);
    QTest::qWait(500);
    window->grab().save(folder->filePath(QStringLiteral("images_gallery_iv.png")));
    window->resize(size);
    window->preview().setLocalReferences(nullptr);
}

TEST_F(PagePreviewWindowTest, LeavingTheGalleryForATemplateShowsTheTemplatesPage) {
    PagePreviewSettings s = withMode(PreviewMode::Images);
    s.templates[0] = server->url(QStringLiteral("/product/[CELL]"));
    window->setSettings(s);
    setCell(1, 2, QStringLiteral("A-1"));
    ASSERT_TRUE(showsCell(1, 2));
    // No image address and no file: the gallery's frame says so.
    EXPECT_EQ(window->preview().pageHtml().count(QStringLiteral("class=\"PWProblem\"")), 1);
    EXPECT_TRUE(
        window->preview().pageText().contains(QStringLiteral("Не адрес картинки и не путь к файлу: A-1")));
    ASSERT_TRUE(loads([&] { window->modeButton(PreviewMode::Template1)->click(); }));
    EXPECT_EQ(browser().url(), QUrl(server->url("/product/A-1")));
    EXPECT_TRUE(window->preview().pageText().contains(QStringLiteral("apple pie")));
    EXPECT_FALSE(window->preview().pageHtml().contains(QStringLiteral("PWImage")));
}

TEST_F(PagePreviewWindowTest, ScriptResultGoesIntoTheCurrentRow) {
    PagePreviewSettings s = withMode(PreviewMode::Template2);
    s.scripts[1] = QStringLiteral("alert('[JSRESULT]:' + document.getElementById('h').textContent + '-' + "
                                  "([CURSOR_X] >= -100000));");
    s.resultColumns[1] = 3;
    window->setSettings(s);
    setCell(1, 2, QStringLiteral("A-1"));
    setCell(3, 2, QStringLiteral("red"));
    current = {slot, 1, 2};
    ASSERT_TRUE(showsCell(1, 2));
    window->scriptAction()->trigger(); // F2
    EXPECT_TRUE(QTest::qWaitFor([&] { return cell(3, 2) == QStringLiteral("red,apple-true"); }, kEventWaitMs))
        << cell(3, 2).toStdString();
    EXPECT_TRUE(workspace->sheet(slot).modified());
    EXPECT_TRUE(workspace->restoreSnapshot(slot)); // undoable like any edit
    EXPECT_EQ(cell(3, 2), QStringLiteral("red"));
    EXPECT_TRUE(dialogs.isEmpty());
}

TEST_F(PagePreviewWindowTest, AForeignPageCannotWriteIntoTheTable) {
    PagePreviewSettings s = withMode(PreviewMode::Template2);
    s.scripts[1] = QStringLiteral("1;");
    window->setSettings(s);
    current = {slot, 1, 2};
    setCell(1, 2, QStringLiteral("A-1"));
    ASSERT_TRUE(showsCell(1, 2));
    window->scriptAction()->trigger(); // armed for this page only
    // The next page answers on its own: the navigation disarmed the answer, so it is an ordinary alert;
    // its pop-up is refused.
    ASSERT_TRUE(loads([&] { browser().load(QUrl(server->url("/alerting"))); }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialogs.size() == 2; }, kEventWaitMs));
    EXPECT_EQ(dialogs, (QStringList{QStringLiteral("[JSRESULT]:foreign"),
                                    QStringLiteral("[JSRESULT_MULTI][GTSGROW]:2,2")}));
    QTest::qWait(200);
    EXPECT_EQ(server->hits("/popup"), 0);
    EXPECT_FALSE(workspace->sheet(slot).modified());
    for (int col = 1; col < 5; ++col)
        EXPECT_FALSE(cell(col, 2).contains(QStringLiteral("foreign")));
}

// The browser's own question before a page that asks for it is left ("leave this page?") is the program's,
// in Russian; the page is left when the user agrees.
TEST_F(PagePreviewWindowTest, LeavingAPageThatAsksIsTheProgramsRussianQuestion) {
    server->route("/leaving",
                  html("<p id=\"p\" style=\"height:2000px\">draft</p><script>"
                       "window.onbeforeunload = function(e) { e.preventDefault(); e.returnValue = "
                       "'unsaved'; return 'unsaved'; };"
                       "document.onmousedown = function() { document.title = 'touched'; };</script>"));
    ASSERT_TRUE(loads([&] { browser().load(QUrl(server->url("/leaving"))); }));
    // A page may ask only once the user has done something on it.
    ASSERT_TRUE(clickPageUntil(
        QPoint(30, 30), [] { return evaluate(QStringLiteral("document.title")) == u"touched"; }, 2000));
    ASSERT_TRUE(loads([&] { browser().load(QUrl(server->url("/tall"))); }));
    EXPECT_EQ(dialogs, QStringList{PreviewPage::kLeaveQuestion});
    EXPECT_TRUE(browser().url().toString().endsWith(QStringLiteral("/tall")));
}

// A page's file field opens the program's file dialog with a Russian caption, not the browser's own.
TEST_F(PagePreviewWindowTest, APagesFileFieldOpensTheProgramsDialog) {
    server->route("/upload", html("<input type=\"file\" id=\"f\" multiple "
                                  "style=\"position:absolute;left:0;top:0;width:400px;height:200px\">"));
    ASSERT_TRUE(loads([&] { browser().load(QUrl(server->url("/upload"))); }));
    clickPageUntil(
        QPoint(60, 60), [&] { return !dialogs.isEmpty(); }, 5000);
    EXPECT_EQ(dialogs, QStringList{PreviewPage::fileChoiceCaption(QWebEnginePage::FileSelectOpenMultiple)});
    EXPECT_EQ(dialogs, QStringList{QStringLiteral("Выберите файлы, которые просит страница")});
}

// A link of a scheme the browser does not know (mailto:, a program's own) clicked in a page is never handed
// to the desktop behind the program's one opener (the browser would pass it to the system's opener itself).
TEST_F(PagePreviewWindowTest, ALinkOfAnotherSchemeIsNotHandedToTheDesktop) {
    ExternalUrls external;
    QDesktopServices::setUrlHandler(QStringLiteral("gridora-external"), &external, "open");
    server->route("/external", html("<a href=\"gridora-external:payload\" style=\"position:absolute;left:0;"
                                    "top:0;width:400px;height:200px;display:block\">open</a>"));
    ASSERT_TRUE(loads([&] { browser().load(QUrl(server->url("/external"))); }));
    QSignalSpy finished(browser().page(), &QWebEnginePage::loadFinished);
    // Either the desktop is asked, or the browser says the link failed.
    EXPECT_TRUE(clickPageUntil(
        QPoint(60, 60), [&] { return !external.urls.isEmpty() || !finished.isEmpty(); }, 2000));
    QDesktopServices::unsetUrlHandler(QStringLiteral("gridora-external"));
    EXPECT_EQ(external.urls, QList<QUrl>{});
}

TEST_F(PagePreviewWindowTest, CookiesAreKeptAndPurged) {
    auto jar = [&] {
        EXPECT_TRUE(loads([&] { browser().load(QUrl(server->url("/jar"))); }));
        return window->preview().pageText().trimmed();
    };
    ASSERT_TRUE(loads([&] { browser().load(QUrl(server->url("/cookie"))); }));
    EXPECT_EQ(jar(), QStringLiteral("jar=flavour=plum"));
    window->findChild<QAction*>(QStringLiteral("Button11"))->trigger(); // "-cookie"
    EXPECT_TRUE(QTest::qWaitFor([&] { return jar() == QStringLiteral("jar="); }, kEventWaitMs));
}

TEST_F(PagePreviewWindowTest, PagesWithCertificateErrorsStillShow) {
    QTemporaryDir certificates;
    QProcess server;
    server.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(GRIDORA_WEB_UI_TESTS_DIR "/https_page_server.py"), certificates.path()});
    ASSERT_TRUE(server.waitForReadyRead(20000)) << server.readAllStandardError().toStdString();
    const int port = server.readLine().trimmed().toInt();
    ASSERT_GT(port, 0);
    ASSERT_TRUE(loads([&] { browser().load(QUrl(QStringLiteral("https://127.0.0.1:%1/").arg(port))); }));
    EXPECT_TRUE(window->preview().pageText().contains(QStringLiteral("secure page")));
    server.kill();
    server.waitForFinished();
}

TEST_F(PagePreviewWindowTest, FindBarSearchesThePage) {
    window->setSettings(withMode(PreviewMode::Template2));
    setCell(1, 2, QStringLiteral("A-1"));
    ASSERT_TRUE(showsCell(1, 2));
    QSignalSpy found(&browser(), &PreviewBrowser::findFinished);
    window->showFindBar(); // Ctrl+F
    ASSERT_TRUE(window->findBar()->isVisible());
    EXPECT_TRUE(window->findEdit()->hasFocus() || !window->isActiveWindow());
    QTest::keyClicks(window->findEdit(), QStringLiteral("APPLE"));
    auto lastFind = [&] {
        return found.isEmpty() ? QPair<int, int>()
                               : QPair<int, int>(found.last().at(0).toInt(), found.last().at(1).toInt());
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return lastFind() == QPair<int, int>(3, 1); }, kEventWaitMs));
    QTest::keyClick(window->findEdit(), Qt::Key_Down);
    EXPECT_TRUE(QTest::qWaitFor([&] { return lastFind() == QPair<int, int>(3, 2); }, kEventWaitMs));
    QTest::keyClick(window->findEdit(), Qt::Key_Up);
    EXPECT_TRUE(QTest::qWaitFor([&] { return lastFind() == QPair<int, int>(3, 1); }, kEventWaitMs));
    // Plain "F" is typed, not taken for the find command.
    QTest::keyClick(window->findEdit(), Qt::Key_F);
    EXPECT_EQ(window->findEdit()->text(), QStringLiteral("APPLEf"));

    window->escape(); // Esc: the find bar first, then the window
    EXPECT_FALSE(window->findBar()->isVisible());
    EXPECT_TRUE(window->isVisible());
    window->escape();
    EXPECT_FALSE(window->isVisible());
    window->show();
}

TEST_F(PagePreviewWindowTest, ScrollPositionIsSavedAndRestored) {
    ASSERT_TRUE(loads([&] { browser().load(QUrl(server->url("/tall"))); }));
    browser().runScript(QStringLiteral("window.scrollTo(0, 1200);"));
    QSignalSpy saved(&window->preview(), &PagePreview::scrollPositionSaved);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            window->preview().saveScrollPosition();
            return saved.wait(kEventWaitMs) && saved.last().at(0).toPoint().y() > 0;
        },
        kEventWaitMs));
    const QPoint position = window->preview().savedScrollPosition();
    EXPECT_NEAR(position.y(), 1200, 2);
    EXPECT_TRUE(window->restoreScrollAction()->isEnabled());
    EXPECT_TRUE(window->restoreScrollAction()->toolTip().contains(QStringLiteral("Y: %1").arg(position.y())));
}

TEST_F(PagePreviewWindowTest, KeysTypedInThePageReachTheWindow) {
    ASSERT_TRUE(loads([&] { browser().load(QUrl(server->url("/product/A-1"))); }));
    window->windowHandle()->requestActivate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }, kEventWaitMs));
    QWidget* page = browser().focusProxy();
    ASSERT_TRUE(page);
    page->setFocus();
    QTest::keyClick(page, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(window->findBar()->isVisible());
    QTest::keyClick(window->findEdit(), Qt::Key_Escape);
    EXPECT_FALSE(window->findBar()->isVisible());
    page->setFocus();
    QTest::keyClick(page, Qt::Key_Escape); // with the find bar closed, Esc closes the window
    EXPECT_FALSE(window->isVisible());
    window->show();
}

TEST_F(PagePreviewWindowTest, WindowSizeKeepsToTheWorkArea) {
    const QRect area = window->screen()->availableGeometry();
    PagePreviewSettings s;
    s.windowWidth = 3000;
    s.windowHeight = 300;
    window->setSettings(s);
    window->placeWindow();
    EXPECT_EQ(window->settings().windowWidth, area.width()); // written back into the field
    EXPECT_EQ(window->settings().windowHeight, 300);
    EXPECT_EQ(window->width(), area.width());
    EXPECT_EQ(window->height(), 300);
    EXPECT_EQ(window->x(), area.x());
    EXPECT_EQ(window->y(), area.y() + area.height() - 300);
}

TEST_F(PagePreviewWindowTest, AutoWaitWindowTurnsTheThrottleOnWhileShown) {
    qint64 now = 0;
    QList<QUrl> loaded;
    PageLoadThrottle throttle([&] { return now; }, [&](const QUrl& url) { loaded.append(url); });
    AutoWaitWindow autoWait(throttle);
    autoWait.pauseSpin()->setValue(3);
    autoWait.show();
    EXPECT_TRUE(throttle.enabled());
    throttle.request(QUrl(QStringLiteral("https://s.ru/1")));
    throttle.request(QUrl(QStringLiteral("https://s.ru/2")));
    now = 1500;
    autoWait.tick();
    EXPECT_EQ(autoWait.secondsLabel()->text(), QStringLiteral("2"));
    EXPECT_EQ(autoWait.waitingEdit()->text(), QStringLiteral("https://s.ru/2"));
    autoWait.close(); // the waiting load is dropped
    now = 10'000;
    throttle.poll();
    EXPECT_EQ(loaded, QList<QUrl>{QUrl(QStringLiteral("https://s.ru/1"))});
    EXPECT_FALSE(throttle.enabled());
}

TEST_F(PagePreviewWindowTest, EveryCommandShowsInAWindow800PixelsWide) {
    QTemporaryDir dir;
    ScriptedNotifier toolNotifier;
    app::ui::MainWindow mainWindow(dir.path(), &toolNotifier);
    auto* tool = new PagePreviewTool(mainWindow);
    mainWindow.launchers().launchersOf(app::ui::ToolWindow::WebPagePreview).first()->trigger();
    PagePreviewWindow* shown = tool->window();
    ASSERT_TRUE(shown);
    shown->resize(800, 600);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown->width() == 800; }, kEventWaitMs));
    QStringList commands;
    for (QToolBar* bar : shown->findChildren<QToolBar*>()) {
        for (QAction* action : bar->actions()) {
            if (action->isSeparator())
                continue;
            QWidget* widget = bar->widgetForAction(action);
            ASSERT_TRUE(widget);
            const QString name = widget->objectName().isEmpty() ? action->objectName() : widget->objectName();
            commands.append(name);
            EXPECT_TRUE(widget->isVisible()) << name.toStdString();
            EXPECT_LE(widget->mapTo(shown, QPoint(widget->width(), 0)).x(), shown->width())
                << name.toStdString();
        }
        // Nothing is left for an overflow to hold.
        for (QToolButton* more : bar->findChildren<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
            EXPECT_FALSE(more->isVisible());
    }
    for (const char* name : {"Button1", "ToolButton3", "Button4", "SpinEdit1", "SpinEdit2", "HelpButton",
                             "SpinEdit5", "Edit2", "ZuvuvarurevButton", "ToolButton6", "ToolButton7"})
        EXPECT_TRUE(commands.contains(QString::fromLatin1(name))) << name;
    shown->close();
}

TEST_F(PagePreviewWindowTest, ToolKeepsItsSettingsAndFollowsTheCurrentCell) {
    QTemporaryDir dir;
    ScriptedNotifier toolNotifier;
    app::ui::MainWindow mainWindow(dir.path(), &toolNotifier);
    auto* tool = new PagePreviewTool(mainWindow);
    auto& items = mainWindow.session().projectItems();
    ASSERT_TRUE(
        items.readText(settingsItemText(QStringLiteral("F30_RB1"), QStringLiteral("4")) +
                       settingsItemText(QStringLiteral("F30_EDIT4"), QStringLiteral("https://t/[CELL]")) +
                       settingsItemText(QStringLiteral("F30_SPIN4"), QStringLiteral("9"))));
    EXPECT_EQ(tool->settings().mode, PreviewMode::Html);
    EXPECT_EQ(tool->settings().templates[1], QStringLiteral("https://t/[CELL]"));
    EXPECT_EQ(tool->settings().resultColumns[1], 9);
    const QString written = items.writeText();
    EXPECT_TRUE(written.contains(settingsItemText(QStringLiteral("F30_RB1"), QStringLiteral("4"))));
    EXPECT_TRUE(mainWindow.session().optionItems().writeText().contains(
        settingsItemText(QStringLiteral("F30_SE1"), QStringLiteral("700"))));

    QAction* f2 = mainWindow.cellHooks().keyAction(app::ui::CellHooks::Key::F2);
    EXPECT_FALSE(f2->isEnabled()); // the key stays free while the preview is not shown

    // The launcher opens the window with those settings.
    mainWindow.launchers().launchersOf(app::ui::ToolWindow::WebPagePreview).first()->trigger();
    ASSERT_TRUE(tool->window());
    EXPECT_TRUE(tool->window()->isVisible());
    EXPECT_TRUE(tool->window()->modeButton(PreviewMode::Html)->isChecked());

    // While shown, the window follows the main window's current cell; once closed it does not.
    app::Workspace& tables = mainWindow.workspace();
    const int tab = tables.createBlankSheet();
    putCells(tables, tab, [](app::Grid& grid) {
        grid.setCellAtColRow(2, 2, QStringLiteral("<p>followed</p>"));
        grid.setCellAtColRow(2, 3, QStringLiteral("<p>not followed</p>"));
    });
    PreviewBrowser& browser = PreviewBrowser::of(tool->window()->browser());
    QSignalSpy finished(&browser, &QWebEngineView::loadFinished);
    emit mainWindow.currentCellChanged(tab, 2, 2);
    ASSERT_TRUE(finished.wait(kEventWaitMs));
    EXPECT_EQ(browser.pageText().trimmed(), QStringLiteral("followed"));
    EXPECT_TRUE(f2->isEnabled());
    tool->window()->close();
    EXPECT_FALSE(f2->isEnabled());
    emit mainWindow.currentCellChanged(tab, 2, 3);
    EXPECT_EQ(tool->window()->preview().cachedText(), QStringLiteral("<p>followed</p>"));

    // The product options window asks for an option's admin page: the window shows and loads it.
    emit app::ui::AttributeToolLink::of(mainWindow)
        .openAddressRequested(server->url(QStringLiteral("/product/A-1")));
    EXPECT_TRUE(tool->window()->isVisible());
    ASSERT_TRUE(finished.wait(kEventWaitMs));
    EXPECT_EQ(browser.url().path(), QStringLiteral("/product/A-1"));
}

TEST_F(PagePreviewWindowTest, AttributePanelHandsTheAdminPageToTheOptionsTool) {
    server->route("/admin", html("<table><tr class=\"ant-table-row\"><td><a href=\"/o/1\">1</a></td>"
                                 "<td>Цвет</td></tr></table>"));
    QObject owner;
    app::ui::AttributeToolLink& link = app::ui::AttributeToolLink::of(owner);
    QList<QPair<QString, bool>> pages;
    int settingsShown = 0;
    int optionsShown = 0;
    link.takeOptionsPage_ = [&](const QString& page, bool replace) { pages.append({page, replace}); };
    link.showSettings_ = [&] { ++settingsShown; };
    link.showOptionsWindow_ = [&] { ++optionsShown; };
    link.modelListAddress_ = [] { return server->url(QStringLiteral("/admin")); };
    window->setAttributeLink(&link);

    window->attributeButton()->click();
    EXPECT_TRUE(window->attributePanel()->isVisible());
    emit window->attributeButton()->customContextMenuRequested({});
    EXPECT_EQ(settingsShown, 1);
    ASSERT_TRUE(
        loads([] { window->attributePanel()->findChild<QPushButton*>("modelSearchButton")->click(); }));
    EXPECT_EQ(browser().url().path(), QStringLiteral("/admin"));
    window->attributePanel()->findChild<QPushButton*>("Button5")->click();
    window->attributePanel()->findChild<QPushButton*>("Button6")->click();
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].first.contains(QStringLiteral("ant-table-row")));
    EXPECT_TRUE(pages[0].second);
    EXPECT_FALSE(pages[1].second);
    EXPECT_EQ(optionsShown, 2);
    window->attributeButton()->click();
    EXPECT_FALSE(window->attributePanel()->isVisible());
    window->setAttributeLink(nullptr);
}

} // namespace

#include "page_preview_window_test.moc"
