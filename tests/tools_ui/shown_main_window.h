#pragma once

// The main window as the program shows it, in a temporary program folder, with the search-replace tool
// installed and a table loaded into its active tab.
#include "app/ui/main_window.h"
#include "app/workspace.h"
#include "grid_fixture.h"
#include "scripted_notifier.h"
#include "test_time.h"
#include "tools/ui/search_replace_tool.h"
#include "workspace_fixture.h"

#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

struct ShownMainWindow {
    QTemporaryDir dir;
    ScriptedNotifier notifier;
    gridora::app::ui::MainWindow window{dir.path(), &notifier};
    gridora::tools::ui::SearchReplaceTool* tool = new gridora::tools::ui::SearchReplaceTool(window);
    QStringList statusMessages; // every message the status bar showed

    ShownMainWindow() {
        QObject::connect(window.statusBar(), &QStatusBar::messageChanged, [this](const QString& text) {
            if (!text.isEmpty())
                statusMessages.append(text);
        });
        window.show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.tabs()->count() > 0; }, kEventWaitMs));
    }
    gridora::app::Workspace& ws() { return window.workspace(); }
    const gridora::app::Grid& grid() { return ws().activeSheet()->grid(); }

    void load(std::initializer_list<QStringList> rows) {
        putTable(ws(), ws().activeIndex(), gridWithRows(rows));
    }
};
