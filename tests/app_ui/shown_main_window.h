#pragma once

#include "app/clipboard.h"
#include "app/ui/grid_view.h"
#include "app/ui/main_window.h"
#include "app/ui/sheet_page.h"
#include "app/ui/table_commands_ui.h"
#include "app/workspace.h"
#include "scripted_notifier.h"
#include "test_time.h"

#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// A main window shown on the offscreen platform, with its first tab, for tests that drive the grid and
// the tools installed on it. Messages are recorded; the clipboard is one in memory.
struct ShownMainWindow {
    QTemporaryDir dir;
    ScriptedNotifier notifier;
    gridora::app::ui::MainWindow window{dir.path(), &notifier};
    gridora::app::MemoryClipboard* clipboard = nullptr;

    ShownMainWindow() {
        auto own = std::make_unique<gridora::app::MemoryClipboard>();
        clipboard = own.get();
        window.tableCommands().setClipboard(std::move(own));
        window.resize(1000, 700);
        window.show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.tabs()->count() > 0; }, kEventWaitMs));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    gridora::app::Workspace& ws() { return window.workspace(); }
    int slot() { return ws().activeIndex(); }
    const gridora::app::Sheet& sheet() { return ws().sheet(slot()); }
    const gridora::app::Grid& grid() { return sheet().grid(); }
    gridora::app::ui::SheetPage* page() { return window.activePage(); }
    gridora::app::ui::GridView* view() { return page()->view(); }
};
