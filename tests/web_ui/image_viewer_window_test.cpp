/*
 * Runs the image viewer against a real main window and small pictures written to a temporary
 * folder. A table column names the files, the viewer turns its cells into a list of items, and
 * thumbnails are read later, while the list is painted. The tests therefore load the list
 * explicitly after changing settings and wait for a record's state before looking at its
 * thumbnail. They also follow the selection both ways between list and grid, the settings through
 * an options file, and what is handed to the desktop.
 */
#include "web/ui/image_viewer_window.h"

#include "app/cell_links.h"
#include "app/ui/cell_hooks.h"
#include "app/ui/grid_view.h"
#include "app/ui/main_window.h"
#include "app/ui/sheet_page.h"
#include "app/ui/tool_launchers.h"
#include "app/workspace.h"
#include "project/options_file.h"
#include "project/program_session.h"
#include "scripted_notifier.h"
#include "test_time.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListView>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace gridora;
using gridora::app::ui::MainWindow;
using namespace gridora::web;
using namespace gridora::web::ui;

namespace {

// Member order matters: the window is built from the folder and the notifier, so both are declared
// before it and destroyed after it. The picture folder's path ends in a slash, so the tests append
// bare file names to it.
struct ViewerFixture {
    QTemporaryDir dir;
    ScriptedNotifier notifier;
    MainWindow window{dir.path(), &notifier};
    ImageViewerTool* tool = new ImageViewerTool(window);
    QString folder = dir.path() + "/img/";

    // The tests edit the active table at once, so the constructor returns only after the first tab
    // exists or the wait has run out. The check is non-fatal, since fatal ones cannot be used in a
    // constructor.
    ViewerFixture() {
        window.show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.tabs()->count() > 0; }, kEventWaitMs));
        QDir().mkpath(folder);
    }
    app::ui::GridView* view() { return window.activePage()->view(); }
    // Writes the texts down one column from row 1, growing the table when needed and leaving at
    // least one row spare: 3000 texts need 3002 rows. Cells of other columns are not touched.
    void setCells(int col, const QStringList& cells) {
        app::Workspace& w = window.workspace();
        w.editTable(w.activeIndex(), app::TableExtent::wholeTable(), [&](app::Grid& g) {
            if (g.rowCount() < cells.size() + 2)
                g.setRowCount(int(cells.size()) + 2);
            for (int i = 0; i < cells.size(); ++i)
                g.setCellAtColRow(col, i + 1, cells[i]);
            return true;
        });
    }
};

// The folder must already exist. A failed save ends only this helper, and the calling test goes
// on.
void savePicture(const QString& path, int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(path));
}

} // namespace

TEST(ImageViewerWindow, F3TakesTheCurrentColumnListsItsFilesAndSyncsWithTheGrid) {
    ViewerFixture f;
    savePicture(f.folder + "a.png", 900, 300);
    savePicture(f.folder + "b.png", 40, 30);
    // Rows 1 to 5 give four items: two from row 2, one from row 3 and one from row 5. The header
    // and the empty cell add none, while the missing file still does, so item 2 belongs to row 3.
    f.setCells(2, {"Картинки", "a.png, b.png", "missing.jpg", "", "b.png"});
    f.view()->selectGridCell(2, 3);
    f.window.cellHooks().keyAction(app::ui::CellHooks::Key::F3)->trigger();
    ImageViewerWindow* w = f.tool->window();
    ASSERT_NE(w, nullptr);
    ImageViewerSettings s = w->settings();
    EXPECT_EQ(s.column, 2);
    s.separator = ",";
    s.folder = f.folder;
    f.tool->setSettings(s);
    w->LoadItemsToLB1();
    ASSERT_EQ(w->list().size(), 4);
    EXPECT_EQ(w->list().item(2).row, 3);

    // Thumbnails are read while painting once the list is still.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->list().record(0).state == ImageViewerRecord::State::Read; },
                                kEventWaitMs));
    // The picture is reduced with its proportions kept: 900x300 becomes 90x30.
    EXPECT_EQ(w->list().record(0).thumbnail.size(), QSize(90, 30));

    // A click on an item selects its cell and shows its picture.
    const QRect second = w->listView()->visualRect(w->listView()->model()->index(1, 0));
    // Item 1 is b.png, the second name in row 2, so the click must lead to row 2 although the
    // item's index is 1.
    QTest::mouseClick(w->listView()->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(f.view()->currentGridRow(), 2);
    EXPECT_EQ(f.view()->currentGridColumn(), 2);
    EXPECT_EQ(w->pictureBox()->picture().size(), QSize(40, 30));
    EXPECT_TRUE(w->statusText().endsWith("b.png (40x30)")) << w->statusText().toStdString();

    // A cell of the image column selects its first item; a cell elsewhere leaves the selection.
    f.view()->selectGridCell(2, 5);
    // Row 5 holds one name, the last item, at index 3.
    EXPECT_EQ(w->listView()->currentIndex().row(), 3);
    f.view()->selectGridCell(4, 2);
    EXPECT_EQ(w->listView()->currentIndex().row(), 3);
    f.view()->selectGridCell(2, 4); // an empty cell of the column: nothing selected
    EXPECT_TRUE(w->listView()->selectionModel()->selectedIndexes().isEmpty());

    // Once the user chose the column, F3 no longer takes the current one.
    w->setSettings(s);
    QSpinBox* column = w->findChild<QSpinBox*>();
    // Setting the value through the spin box counts as the user's choice, unlike the settings call
    // before it. F3 then keeps column 7 although the grid stands in column 2, and the reloaded
    // list is empty because column 7 is.
    column->setValue(7);
    f.view()->selectGridCell(2, 2);
    f.window.cellHooks().keyAction(app::ui::CellHooks::Key::F3)->trigger();
    EXPECT_EQ(w->settings().column, 7);
    EXPECT_EQ(w->list().size(), 0);

    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}

TEST(ImageViewerWindow, ScrollingDefersThumbnailsAndLongListsReadOnlyTheVisibleItems) {
    ViewerFixture f;
    savePicture(f.folder + "p.png", 50, 50);
    QStringList cells;
    for (int i = 0; i < 3000; ++i)
        cells << "p.png";
    f.setCells(3, cells);
    f.tool->showWindow();
    ImageViewerWindow* w = f.tool->window();
    ImageViewerSettings s = w->settings();
    s.folder = f.folder;
    s.column = 3;
    w->setSettings(s);
    w->LoadItemsToLB1();
    ASSERT_EQ(w->list().size(), 3000);
    QScrollBar* bar = w->listView()->verticalScrollBar();
    // The scroll range appears only after the view has laid out its items, so the jump to the end
    // has to wait for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 0; }, kEventWaitMs));
    bar->setValue(bar->maximum());
    EXPECT_TRUE(w->scrolling());
    // Handling events here lets the list paint while it still counts as scrolling; the last record
    // must stay unread until the list is still.
    QApplication::processEvents();
    EXPECT_EQ(w->list().record(2999).state, ImageViewerRecord::State::NotRead);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return w->list().record(2999).state == ImageViewerRecord::State::Read; }, kEventWaitMs));
    EXPECT_FALSE(w->scrolling());
    // Each comparison adds 1 or 0. Only items that were on screen at rest may have been read, so
    // the count stays far below 3000.
    int read = 0;
    for (int i = 0; i < w->list().size(); ++i)
        read += w->list().record(i).state == ImageViewerRecord::State::Read;
    EXPECT_LT(read, 100);
}

TEST(ImageViewerWindow, FolderAndSeparatorLiveInTheOptionsFile) {
    ViewerFixture f;
    ImageViewerSettings s;
    s.separator = "{br}";
    s.folder = "/pics/";
    f.tool->setSettings(s);
    const QString path = f.dir.filePath("opts.gmain");
    ASSERT_TRUE(project::SavePROgramOptions(f.window.session().optionItems(), path));
    // Defaults replace the values in memory, so what the window shows afterwards can only have
    // come from the file.
    f.tool->setSettings({});
    ASSERT_TRUE(project::LoadPROgramOptions(f.window.session().optionItems(), path));
    f.tool->showWindow();
    EXPECT_EQ(f.tool->window()->settings().separator, "{br}");
    EXPECT_EQ(f.tool->window()->settings().folder, "/pics/");
}

// «Открыть картинку» goes through the main window's way to the desktop: a picture opens, a desktop entry
// named in the column is never handed over (whatever it is called), and a reference the image download
// wrote is found in its folder.
TEST(ImageViewerWindow, OpenPictureHandsOverPicturesOnly) {
    ViewerFixture f;
    QList<QUrl> opened;
    // Records the addresses in the order they are opened and starts no desktop program.
    f.window.setUrlOpener([&](const QUrl& url) {
        opened.append(url);
        return true;
    });
    const QString downloads = f.dir.path() + "/downloads/";
    QDir().mkpath(downloads);
    savePicture(f.folder + "a.png", 40, 30);
    savePicture(downloads + "d1.png", 40, 30);
    QFile entry(f.folder + "evil.desktop");
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nExec=sh\n");
    entry.close();
    // The same desktop entry under a picture's name: the refusal has to come from the content,
    // since the extension looks right.
    QFile::copy(f.folder + "evil.desktop", f.folder + "cat.png");
    // References starting with images/ are looked up in the downloads folder, so images/d1.png
    // leads to d1.png there and not to the viewer's own folder.
    f.window.localReferences().setToolFolder(QStringLiteral("image download"), [&] {
        return app::ReferenceFolder{downloads, QStringLiteral("images/")};
    });
    f.setCells(2, {"a.png, evil.desktop, cat.png, images/d1.png"});
    f.view()->selectGridCell(2, 1);
    f.window.cellHooks().keyAction(app::ui::CellHooks::Key::F3)->trigger();
    ImageViewerWindow* w = f.tool->window();
    ASSERT_NE(w, nullptr);
    ImageViewerSettings s = w->settings();
    s.separator = ",";
    s.folder = f.folder;
    f.tool->setSettings(s);
    w->LoadItemsToLB1();
    ASSERT_EQ(w->list().size(), 4);
    EXPECT_EQ(w->list().item(3).path, downloads + "d1.png");
    // The signal is emitted directly in place of a real double click, with the item made current
    // first as a click would do.
    for (int i = 0; i < 4; ++i) {
        w->listView()->setCurrentIndex(w->listView()->model()->index(i, 0));
        emit w->listView()->doubleClicked(w->listView()->currentIndex());
    }
    EXPECT_EQ(opened, (QList<QUrl>{QUrl::fromLocalFile(f.folder + "a.png"),
                                   QUrl::fromLocalFile(downloads + "d1.png")}));
    // Four items give two openings and two messages, so each refused file is reported once.
    ASSERT_EQ(f.notifier.messages.size(), 2);
    for (const auto& message : f.notifier.messages)
        EXPECT_TRUE(message.text.startsWith(QStringLiteral("Не открыто: "))) << message.text.toStdString();
}
