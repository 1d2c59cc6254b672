// The image picker window on Qt WebEngine, offscreen: a saved search-results page served on loopback, the
// probe at points of that page, pictures downloaded from the same server into a temporary folder.
#include "web/ui/image_picker_window.h"

#include "app/cell_links.h"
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
#include "web/ui/preview_browser.h"
#include "workspace_fixture.h"

#include <QAction>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace gridora;
using namespace gridora::web;
using namespace gridora::web::ui;

namespace {

LoopbackHttpServer::Reply fileReply(QByteArray body, const QByteArray& type) {
    LoopbackHttpServer::Reply reply;
    reply.body = std::move(body);
    reply.headers = {qMakePair(QByteArray("Content-Type"), type)};
    return reply;
}

QByteArray searchPage() {
    QFile file(QStringLiteral(GRIDORA_TEST_DATA_DIR "/image_search_results.html"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

} // namespace

TEST(ImagePickerWindowTest, PicksPicturesFromASavedResultsPage) {
    LoopbackHttpServer server;
    server.route("/search", fileReply(searchPage(), "text/html; charset=utf-8"));
    server.route("/images/big.png", fileReply(pngBytes(900, 700), "image/png"));
    server.route("/images/small.png", fileReply(pngBytes(640, 480), "image/png"));
    server.route("/images/preview-small.png", fileReply(pngBytes(200, 150), "image/png"));
    QTemporaryDir dir;
    ScriptedNotifier notifier;
    app::ui::MainWindow mainWindow(dir.path(), &notifier);
    auto* tool = new ImagePickerTool(mainWindow);

    // The launcher is enabled once the tool is installed; the options are options-file items.
    const QList<QAction*> launchers = mainWindow.launchers().launchersOf(app::ui::ToolWindow::ImageSearch);
    ASSERT_FALSE(launchers.isEmpty());
    EXPECT_TRUE(launchers.first()->isEnabled());
    const QString folder = dir.filePath(QStringLiteral("pictures"));
    auto& options = mainWindow.session().optionItems();
    ASSERT_TRUE(options.readText(settingsItemText(QStringLiteral("F28_E2"), folder) +
                                 settingsItemText(QStringLiteral("F28_SE3"), QStringLiteral("4")) +
                                 settingsItemText(QStringLiteral("F28_TB2"), QStringLiteral("1"))));
    EXPECT_EQ(tool->settings().folder, folder);
    EXPECT_EQ(tool->settings().targetColumn, 4);
    EXPECT_TRUE(tool->settings().appendToCell);
    EXPECT_TRUE(tool->settings().saveToDisk);
    EXPECT_TRUE(
        options.writeText().contains(settingsItemText(QStringLiteral("F28_RB1"), QStringLiteral("1"))));

    app::Workspace& tables = mainWindow.workspace();
    const int tab = tables.createBlankSheet();
    putTable(tables, tab, app::Grid(6, 6));
    tool->showWindow();
    ImagePickerWindow& window = *tool->window();
    ASSERT_TRUE(window.isVisible());
    ImagePickerSettings s = window.settings();
    s.filtersOn = true;
    window.setSettings(s);
    window.picker().state().currentColumn = 1;
    window.picker().state().currentRow = 2;

    QSignalSpy finished(&PreviewBrowser::of(window.browser()), &QWebEngineView::loadFinished);
    window.browser().load(QUrl(server.url(QStringLiteral("/search"))));
    ASSERT_TRUE(finished.wait(kEventWaitMs));
    auto cell = [&](int col, int row) { return tables.sheet(tab).grid().cellAtColRow(col, row); };

    // "G": the picture under the point is saved, shown in the preview and named in the cell.
    window.picker().runProbeAt({100, 75});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !cell(4, 2).isEmpty(); }, kEventWaitMs))
        << window.statusText().toStdString();
    EXPECT_EQ(cell(4, 2), QStringLiteral("image.png"));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/image.png")));
    // The name the picker wrote is found where the cell opening and the galleries look.
    EXPECT_EQ(app::cellBrowserPages(cell(4, 2), mainWindow.localReferences().foldersFor(QString())),
              QList<QUrl>{QUrl::fromLocalFile(folder + QStringLiteral("/image.png"))});
    EXPECT_TRUE(window.preview().isVisible());
    EXPECT_TRUE(window.preview().statusText().startsWith(QStringLiteral("900x700 (")));
    EXPECT_EQ(window.statusText(), QStringLiteral("Картинка успешно вставлена в столбец 4 строки 2 (") +
                                       server.url(QStringLiteral("/images/big.png")) + u')');
    EXPECT_EQ(window.windowTitle(), QStringLiteral("ZevudEdezove (1/2/1)"));

    // An embedded thumbnail is no picture to take.
    window.picker().runProbeAt({300, 75});
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.statusText() == kPickerPointMessage; }, kEventWaitMs));

    // "Y": the address is the link's parameter; too small for the filters, so saved but not inserted.
    s = window.settings();
    s.engine = app::ImageSearchEngine::Yandex;
    window.setSettings(s);
    window.picker().runProbeAt({100, 275});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window.downloadText().contains(QStringLiteral("меньше указанного в фильтрах")); },
        kEventWaitMs))
        << window.statusText().toStdString();
    EXPECT_EQ(server.hits("/images/small.png"), 1);
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/image_2.png")));
    EXPECT_EQ(cell(4, 2), QStringLiteral("image.png"));

    // A click on the preview's picture enlarges its window; another gives the size back.
    ImagePreviewWindow& preview = window.preview();
    const QRect before = preview.geometry();
    preview.toggleEnlarged();
    EXPECT_TRUE(preview.enlarged());
    preview.toggleEnlarged();
    EXPECT_EQ(preview.geometry(), before);
}

// Status lines that name long addresses and files widen neither the picker window nor its preview (nor take
// the preview past the screen): the lines are cut short, the whole text in their tips.
TEST(ImagePickerWindowTest, LongStatusLinesKeepTheWindowsSizeOnScreen) {
    QTemporaryDir dir;
    ScriptedNotifier notifier;
    app::ui::MainWindow mainWindow(dir.path(), &notifier);
    auto* tool = new ImagePickerTool(mainWindow);
    tool->showWindow();
    ImagePickerWindow& window = *tool->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto settle = [] {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    };
    settle();
    const int width = window.width();
    const QString longUrl =
        QStringLiteral("https://images.example/") + QString(250, u'p') + QStringLiteral(".jpg");
    emit window.picker().statusChanged(QStringLiteral("Картинка успешно вставлена (") + longUrl + u')', false,
                                       QStringLiteral("Скачано: ") + dir.path() + u'/' + QString(250, u'f'));
    settle();
    EXPECT_EQ(window.width(), width);
    EXPECT_TRUE(window.statusText().endsWith(longUrl + u')'));

    // The preview's line names the picture's file.
    const QString picture = dir.filePath(QString(200, u'n') + QStringLiteral(".png"));
    ImagePreviewWindow& preview = window.preview();
    preview.showPicture(QImage(), dir.filePath(QStringLiteral("none.png")));
    settle();
    const int previewWidth = preview.width();
    preview.showPicture(pickedPicture(pngBytes(40, 30)), picture);
    settle();
    EXPECT_TRUE(preview.statusText().startsWith(u"40x30 ("));
    EXPECT_EQ(preview.width(), previewWidth);
    EXPECT_LE(preview.frameGeometry().width(), preview.screen()->availableGeometry().width());
}
