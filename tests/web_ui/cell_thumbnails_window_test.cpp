#include "web/ui/cell_thumbnails_window.h"

#include "app/ui/cell_pictures.h"
#include "app/ui/grid_view.h"
#include "app/ui/main_window.h"
#include "app/ui/sheet_page.h"
#include "app/ui/tool_launchers.h"
#include "app/workspace.h"
#include "loopback_http_server.h"
#include "png_bytes.h"
#include "scripted_notifier.h"
#include "test_time.h"

#include <QAction>
#include <QBuffer>
#include <QHeaderView>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace gridora;
using gridora::app::ui::MainWindow;
using namespace gridora::web;
using namespace gridora::web::ui;

TEST(CellThumbnailsWindow, ARunDrawsThumbnailsInTheirCellsListsSmallImagesAndSwitchesOff) {
    LoopbackHttpServer server;
    LoopbackHttpServer::Reply big;
    big.body = pngBytes(1200, 1000);
    big.pieces = 2;
    big.pauseMs = 150;
    server.route("/big.png", big);
    LoopbackHttpServer::Reply small;
    small.body = pngBytes(300, 200);
    server.route("/small.png", small);

    QTemporaryDir dir;
    ScriptedNotifier notifier;
    MainWindow window{dir.path(), &notifier};
    auto* tool = new CellThumbnailsTool(window);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.tabs()->count() > 0; }, kEventWaitMs));
    app::Workspace& workspace = window.workspace();
    const int slot = workspace.activeIndex();
    workspace.editTable(slot, app::TableExtent::wholeTable(), [&](app::Grid& g) {
        g.setCellAtColRow(1, 1, "Картинка");
        g.setCellAtColRow(1, 2, server.url("/big.png") + "," + server.url("/small.png"));
        g.setCellAtColRow(2, 3, server.url("/small.png"));
        g.setCellAtColRow(2, 4, server.url("/missing.png"));
        g.setCellAtColRow(3, 5, "text");
        return true;
    });

    window.launchers().launchersOf(app::ui::ToolWindow::HttpImagesDrawing).first()->trigger();
    CellThumbnailsWindow* w = tool->window();
    ASSERT_NE(w, nullptr);
    CellThumbnailSettings s = w->settings();
    s.height = 60;
    s.checkSize = true;
    s.minWidth = 1000;
    s.minHeight = 1000;
    w->setSettings(s);
    QSignalSpy finished(w, &CellThumbnailsWindow::runFinished);
    w->startButton()->click();
    EXPECT_FALSE(w->startButton()->isEnabled());
    // Switching the drawing off waits for the run.
    w->switchDrawingOff();
    EXPECT_EQ(notifier.texts().value(0), "Сначала дождитесь завершения работы функции загрузки картинок.");
    ASSERT_TRUE(finished.wait(kEventWaitMs));
    EXPECT_TRUE(w->startButton()->isEnabled());
    EXPECT_EQ(w->progressText(), "3/3");

    app::ui::CellPictures& pictures = window.cellPictures();
    ASSERT_NE(pictures.pictureToDraw(slot, 1, 2), nullptr);
    EXPECT_EQ(pictures.pictureToDraw(slot, 1, 2)->size(), QSize(72, 60));
    ASSERT_NE(pictures.pictureToDraw(slot, 2, 3), nullptr);
    EXPECT_EQ(pictures.pictureToDraw(slot, 2, 3)->size(), QSize(90, 60));
    EXPECT_EQ(pictures.pictureToDraw(slot, 2, 4), nullptr); // failed: the cell keeps its text
    EXPECT_EQ(pictures.pictureCount(slot), 2);
    EXPECT_EQ(w->smallImages()->count(), 1);
    EXPECT_EQ(w->smallImages()->item(0)->text(), "300 x 200");

    app::ui::GridView* view = window.activePage()->view();
    EXPECT_EQ(view->rowHeight(3), 60);
    for (int r = 1; r < view->model()->rowCount(); ++r)
        EXPECT_EQ(view->rowHeight(r), 60) << r << " of " << view->model()->rowCount();
    EXPECT_NE(view->rowHeight(0), 60); // the header row keeps its height
    view->grab();                      // the grid paints its pictures

    w->smallImages()->setCurrentRow(0);
    EXPECT_EQ(view->rowAt(0) + 1, 3);

    w->switchDrawingOff();
    EXPECT_FALSE(pictures.drawing());
    EXPECT_EQ(pictures.pictureToDraw(slot, 1, 2), nullptr);
    EXPECT_TRUE(pictures.hasPicture(slot, 1, 2)); // hidden, not dropped
    EXPECT_NE(view->rowHeight(3), 60);

    // A row inserted drops the pictures of the tab, which belonged to the old cells.
    workspace.editTable(slot, app::TableExtent::rowsInserted(2, 1), [](app::Grid& g) {
        g.insertRows(2, 1);
        return true;
    });
    EXPECT_EQ(pictures.pictureCount(slot), 0);
}
