/*
 * Fills the active table with names and picture files, renames the files through the tool's own
 * window, then compares the cells with the disk. Both tests wait for the main window's first tab
 * before touching the workspace, open the window with its launcher, and set the folder before the
 * button is clicked. The first test follows a rename that works, the second one that the folder
 * refuses.
 */
#include "web/ui/image_renaming_window.h"

#include "app/ui/grid_view.h"
#include "app/ui/main_window.h"
#include "app/ui/sheet_page.h"
#include "app/ui/tool_launchers.h"
#include "app/workspace.h"
#include "file_bytes.h"
#include "scripted_notifier.h"
#include "test_time.h"

#include <QAction>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace gridora;
using gridora::app::ui::MainWindow;
using namespace gridora::web;
using namespace gridora::web::ui;

TEST(ImageRenamingWindow, TheLauncherShowsTheWindowWhoseButtonRenamesTheActiveTable) {
    QTemporaryDir dir;
    ScriptedNotifier notifier;
    MainWindow window{dir.path(), &notifier};
    auto* tool = new ImageRenamingTool(window);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.tabs()->count() > 0; }, kEventWaitMs));
    const QString folder = dir.path() + "/pics/";
    ASSERT_TRUE(writeFileBytes(folder + "x.png", "png"));
    app::Workspace& workspace = window.workspace();
    // The block runs from column 1, row 2 to column 3, row 2, so it covers both cells written: the
    // new name in column 1 and the file in column 3.
    workspace.editTable(workspace.activeIndex(), app::TableExtent::block(1, 2, 3, 2), [](app::Grid& g) {
        g.setCellAtColRow(1, 2, "Куртка");
        g.setCellAtColRow(3, 2, "x.png");
        return true;
    });

    window.launchers().launchersOf(app::ui::ToolWindow::ImageRenaming).first()->trigger();
    ImageRenamingWindow* w = tool->window();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), " Переименование картинок");
    // The defaults are checked before anything is changed. Column 3 is where the file name was
    // put, so only the folder has to be set.
    ImageRenamingSettings s = w->settings();
    EXPECT_EQ(s.imageColumn, 3);
    EXPECT_EQ(s.separator, ",");
    EXPECT_EQ(s.maximalNameLength, 100);
    s.folder = folder;
    w->setSettings(s);
    w->renameButton()->click();
    // The Cyrillic name is transliterated and the extension kept: "Куртка" with x.png gives
    // Kurtka.png. Reading the bytes back shows that the file itself moved along with the cell
    // text.
    EXPECT_EQ(workspace.activeSheet()->grid().cellAtColRow(3, 2), "Kurtka.png");
    EXPECT_EQ(fileBytes(folder + "Kurtka.png"), "png");
    ASSERT_FALSE(notifier.texts().isEmpty());
    EXPECT_TRUE(notifier.texts().last().startsWith("Переименовано файлов на диске: 1"));

    // The replaced opener records the address, so no file manager starts during the test.
    QUrl opened;
    w->openUrl = [&](const QUrl& url) {
        opened = url;
        return true;
    };
    w->chooseFolder(true);
    EXPECT_EQ(opened, QUrl::fromLocalFile(folder));

    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}

// Renaming in a folder that cannot change (a read-only disk) changes no cell and leaves the tab
// unmodified, through the window as through the core.
TEST(ImageRenamingWindow, ARenameThatChangesNoCellLeavesTheTabUnmodified) {
    QTemporaryDir dir;
    ScriptedNotifier notifier;
    MainWindow window{dir.path(), &notifier};
    auto* tool = new ImageRenamingTool(window);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.tabs()->count() > 0; }, 2000));
    const QString folder = dir.path() + "/pics/";
    ASSERT_TRUE(writeFileBytes(folder + "x.png", "png"));
    app::Workspace& workspace = window.workspace();
    const int slot = workspace.activeIndex();
    workspace.editTable(slot, app::TableExtent::block(1, 1, 3, 3), [](app::Grid& g) {
        g.setCellAtColRow(1, 1, "Название");
        g.setCellAtColRow(3, 1, "Картинки");
        g.setCellAtColRow(1, 2, "Куртка");
        g.setCellAtColRow(3, 2, "x.png");
        g.setCellAtColRow(1, 3, "Куртка");
        g.setCellAtColRow(3, 3, "x.png");
        return true;
    });
    // The edit above leaves the tab modified. Marking its current revision as saved gives a clean
    // start, without which the last check could not tell whether the renaming changed anything.
    workspace.markSaved(slot, dir.path() + "/t.csv", workspace.sheet(slot).revision());
    ASSERT_FALSE(workspace.sheet(slot).modified());
    window.activePage()->view()->selectGridCell(3, 2);

    window.launchers().launchersOf(app::ui::ToolWindow::ImageRenaming).first()->trigger();
    ImageRenamingWindow* w = tool->window();
    ImageRenamingSettings s = w->settings();
    s.folder = folder;
    w->setSettings(s);
    // Write permission on the folder is what renaming inside it needs, but root is not held back
    // by permission bits, hence the immutable flag below as well.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    // The current flags are read first, so that only one bit is added to them. The result is true
    // only if the flag was really set; where the file system or the user's rights do not allow it,
    // the permissions alone block the renaming.
    const bool immutable = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                           (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    w->renameButton()->click();
    // Both blocks are lifted before the checks, because the temporary folder could not be removed
    // with them in place.
    if (immutable) {
        flags &= ~FS_IMMUTABLE_FL;
        ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    if (fd >= 0)
        ::close(fd);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(workspace.sheet(slot).grid().cellAtColRow(3, 2), "x.png");
    EXPECT_FALSE(workspace.sheet(slot).modified()) << notifier.texts().join("|").toStdString();
}
