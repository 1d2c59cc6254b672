// Without the web-windows library (this test lies neither beside it nor links it), the windows that hold a
// browser say so instead of opening, and the program goes on.
#include "app/ui/cell_hooks.h"
#include "app/ui/main_window.h"
#include "app/ui/tool_launchers.h"
#include "scripted_notifier.h"
#include "test_time.h"
#include "web/ui/image_picker_window.h"
#include "web/ui/page_preview_tool.h"
#include "web/ui/web_windows_loader.h"

#include <QAction>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace gridora::web::ui;

TEST(WebWindowsMissing, EveryWindowWithABrowserSaysTheLibraryCannotBeLoaded) {
    QString reason;
    ASSERT_FALSE(loadWebWindows(&reason));
    EXPECT_TRUE(reason.contains(QLatin1String("libgridora_web_windows"))) << reason.toStdString();

    QTemporaryDir dir;
    ScriptedNotifier notifier;
    gridora::app::ui::MainWindow window(dir.path(), &notifier);
    auto* preview = new PagePreviewTool(window);
    auto* picker = new ImagePickerTool(window);
    const QString message = QStringLiteral("Не удалось загрузить модуль веб-окон: ") + reason;

    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.activePage() != nullptr; }, kEventWaitMs));

    window.launchers().launcher(QStringLiteral("ToolButton31"))->trigger(); // "Webpage Preview"
    window.launchers().launcher(QStringLiteral("ToolButton29"))->trigger(); // the image picker
    // The main window's commands that open those windows first: the cell's images, F1.
    window.cellHooks().ViewSGSelectedCellImages();
    window.cellHooks().keyAction(gridora::app::ui::CellHooks::Key::F1)->trigger();
    EXPECT_EQ(preview->window(), nullptr);
    EXPECT_EQ(picker->window(), nullptr);
    EXPECT_EQ(notifier.texts(), QStringList(4, message));
}
