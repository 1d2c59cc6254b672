#pragma once

// The main window as the program shows it, in a temporary program folder, with the file tools installed.
#include "app/ui/main_window.h"
#include "app/workspace.h"
#include "files/ui/file_tools.h"
#include "files_test_support.h"
#include "project/program_session.h"
#include "scripted_notifier.h"
#include "test_time.h"

#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

struct FileToolsFixture {
    QTemporaryDir dir;
    ScriptedNotifier notifier;
    gridora::app::ui::MainWindow window{dir.path(), &notifier};
    gridora::files::ui::FileTools* tools = new gridora::files::ui::FileTools(window);
    FilesFolder files;

    FileToolsFixture() {
        window.show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.tabs()->count() > 0; }, kEventWaitMs));
    }
    gridora::app::Workspace& ws() { return window.workspace(); }
};
