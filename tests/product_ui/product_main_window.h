#pragma once

// The main window as the program shows it, in a temporary program folder, with a table in its active tab.
#include "app/ui/main_window.h"
#include "app/workspace.h"
#include "grid_fixture.h"
#include "scripted_notifier.h"
#include "test_time.h"
#include "workspace_fixture.h"

#include <QFileInfo>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

struct ProductMainWindow {
    QTemporaryDir dir;
    ScriptedNotifier notifier;
    gridora::app::ui::MainWindow window{dir.path(), &notifier};

    QList<QUrl> opened; // help pages the windows asked to open

    ProductMainWindow() {
        window.setUrlOpener([this](const QUrl& url) {
            opened.append(url);
            return true;
        });
        window.show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.tabs()->count() > 0; }, kEventWaitMs));
    }
    gridora::app::Workspace& ws() { return window.workspace(); }
    const gridora::app::Grid& grid() { return ws().activeSheet()->grid(); }

    // The file name of the one help page opened so far, when it exists.
    QString openedHelpPage() const {
        if (opened.size() != 1 || !opened[0].isLocalFile() || !QFileInfo(opened[0].toLocalFile()).isFile())
            return {};
        return QFileInfo(opened[0].toLocalFile()).fileName();
    }

    void load(std::initializer_list<QStringList> rows) {
        putTable(ws(), ws().activeIndex(), gridWithRows(rows));
    }
};
