/*
 * Runs the CSV comparison window through the main window, from filling the file list to opening
 * the result, and checks which menu and toolbar entries create the tool windows. Paths reach the
 * list by callback, clipboard or settings; a run leaves a result path and a row count, and opening
 * that path adds a tab. The list and key live in the file tools' settings, which exist before any
 * window does, so project text can be read first and shown later. Messages land in the fixture's
 * notifier, where the tests compare them.
 */
#include "file_tools_fixture.h"

#include "app/grid.h"

#include "app/ui/menus.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QUrl>

using namespace gridora;
using files::ui::CsvCompareWindow;

TEST(CsvCompareWindow, RunsTheComparisonAndOpensTheResultInANewTab) {
    FileToolsFixture f;
    f.tools->showCompareWindow();
    CsvCompareWindow* w = f.tools->compareWindow();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Обработка CSV файлов");
    EXPECT_EQ(w->keyEdit()->text(), "1-1");
    EXPECT_EQ(w->countLabel()->text(), "Строк записано");
    // Rows of more.csv whose key is already in main.csv are left out. Case is ignored, so b
    // matches B, and the header k matches k; only C;4 remains, hence a count of 1 and C in row 1
    // of the result.
    const QString main = f.files.write("main.csv", "k;v\r\nA;1\r\nB;2");
    const QString more = f.files.write("more.csv", "k;v\r\nb;3\r\nC;4");
    // addFiles takes its paths from this callback. main.csv comes first and gives the result its
    // name, main_Result1.csv.
    w->chooseFiles = [&] { return QStringList{main, more}; };
    w->addFiles();
    // The run is over when click returns, so the checks below need no waiting.
    w->runButton()->click();
    EXPECT_EQ(w->resultEdit()->text(), f.files.path("main_Result1.csv"));
    EXPECT_EQ(w->countLabel()->text(), "Строк записано: 1");
    EXPECT_TRUE(w->runButton()->isEnabled());

    // The result gets a tab of its own even though the window still has its blank first tab, so
    // the count must grow by one.
    const int tabsBefore = f.window.tabs()->count();
    w->openResultFile();
    EXPECT_EQ(f.window.tabs()->count(), tabsBefore + 1);
    const app::Sheet* sheet = f.ws().activeSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->path(), f.files.path("main_Result1.csv"));
    EXPECT_EQ(sheet->grid().cellAtColRow(1, 1), "C");
    EXPECT_EQ(sheet->grid().cellAtColRow(2, 1), "4");
    // Filling the grid from a file is not an edit, so there is nothing to undo.
    EXPECT_FALSE(sheet->undoAvailable());
}

TEST(CsvCompareWindow, FileListCommands) {
    FileToolsFixture f;
    f.tools->showCompareWindow();
    CsvCompareWindow* w = f.tools->compareWindow();
    // Both kinds of line break, an empty line and blanks around the paths are mixed on purpose;
    // three trimmed paths must come out.
    QApplication::clipboard()->setText(" /a.csv \r\n\r\n/b.csv\n  /c.csv");
    w->pasteFileList();
    EXPECT_EQ(f.tools->compareSettings().files, (QStringList{"/a.csv", "/b.csv", "/c.csv"}));
    // Row 2 is /c.csv. It changes places with /b.csv and the current row goes with it to 1, so
    // another call would move the same file.
    w->fileList()->setCurrentRow(2);
    w->moveSelectedUp();
    EXPECT_EQ(f.tools->compareSettings().files, (QStringList{"/a.csv", "/c.csv", "/b.csv"}));
    EXPECT_EQ(w->fileList()->currentRow(), 1);
    // The top row has nowhere to go: the order must stay as it is.
    w->fileList()->setCurrentRow(0);
    w->moveSelectedUp();
    EXPECT_EQ(f.tools->compareSettings().files, (QStringList{"/a.csv", "/c.csv", "/b.csv"}));
    w->fileList()->setCurrentRow(1);
    w->removeSelected();
    EXPECT_EQ(f.tools->compareSettings().files, (QStringList{"/a.csv", "/b.csv"}));

    // clearSelection leaves Qt's current row alone, so the message shows that opening goes by the
    // selection.
    w->fileList()->clearSelection();
    w->openSelectedFile();
    EXPECT_EQ(f.notifier.texts(), QStringList{files::ui::kSelectFileFirstMessage});
}

TEST(CsvCompareWindow, TooFewFilesSaysSoAndClearsTheResult) {
    FileToolsFixture f;
    // gone.csv is listed but never written. Two entries with one existing file still count as too
    // few.
    f.tools->setCompareSettings({{f.files.write("only.csv", "k\r\n1"), f.files.path("gone.csv")}, "1-1"});
    f.tools->showCompareWindow();
    CsvCompareWindow* w = f.tools->compareWindow();
    // A leftover path must not pass for the result of the refused run.
    w->resultEdit()->setText("old");
    w->runComparison();
    EXPECT_EQ(f.notifier.texts(), QStringList{files::kTwoFilesNeededMessage});
    EXPECT_EQ(w->resultEdit()->text(), "");
    EXPECT_EQ(w->countLabel()->text(), "Строк записано: 0");
}

TEST(CsvCompareWindow, SettingsTravelThroughTheProjectItems) {
    FileToolsFixture f;
    auto& items = f.window.session().projectItems();
    const QString text = items.writeText();
    // The key text holds a bar, braces and Cyrillic letters, which must survive being written into
    // the project text.
    f.tools->setCompareSettings({{"/x.csv", "/y.csv"}, "2-3|арт{ENTRY}"});
    const QString changed = items.writeText();
    // Resetting first means the values checked below can come only from the text that is read.
    f.tools->setCompareSettings({});
    ASSERT_TRUE(items.readText(changed));
    EXPECT_EQ(f.tools->compareSettings().files, (QStringList{"/x.csv", "/y.csv"}));
    EXPECT_EQ(f.tools->compareSettings().KeyColumnsValues, "2-3|арт{ENTRY}");
    // The window created later shows what was read.
    f.tools->showCompareWindow();
    EXPECT_EQ(f.tools->compareWindow()->keyEdit()->text(), "2-3|арт{ENTRY}");
    EXPECT_NE(text, changed);
}

TEST(FileTools, MenuAndToolbarOpenTheWindowsWhenFirstShown) {
    FileToolsFixture f;
    // Neither window exists until its action is triggered, so code that asks for one must expect
    // null.
    EXPECT_FALSE(f.tools->compareWindow());
    EXPECT_FALSE(f.tools->fileManager());
    QMenu* menu = gridora::app::ui::ensureMenu(f.window, QStringLiteral("&Инструменты"));
    EXPECT_TRUE(menu->actions().contains(f.tools->compareAction()));
    auto* toolbar = f.window.findChild<QToolBar*>(QStringLiteral("mainToolBar"));
    ASSERT_TRUE(toolbar);
    EXPECT_TRUE(toolbar->actions().contains(f.tools->fileManagerAction()));
    EXPECT_TRUE(f.tools->compareAction()->isEnabled());
    EXPECT_TRUE(f.tools->fileManagerAction()->isEnabled());
    f.tools->compareAction()->trigger();
    ASSERT_TRUE(f.tools->compareWindow());
    EXPECT_TRUE(f.tools->compareWindow()->isVisible());
    f.tools->fileManagerAction()->trigger();
    ASSERT_TRUE(f.tools->fileManager());
    EXPECT_TRUE(f.tools->fileManager()->isVisible());

    // "Справка" opens each window's page of the shipped help.
    QList<QUrl> opened;
    // Pages go to this callback instead of a browser. It returns true for success, so no failure
    // message may appear.
    f.window.setUrlOpener([&](const QUrl& url) {
        opened.append(url);
        return true;
    });
    emit f.tools->compareWindow()->helpRequested();
    emit f.tools->fileManager()->helpRequested();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(QFileInfo(opened[0].toLocalFile()).fileName(), "csv_compare.html");
    EXPECT_EQ(QFileInfo(opened[1].toLocalFile()).fileName(), "csv_file_manager.html");
    for (const QUrl& page : opened)
        EXPECT_TRUE(QFileInfo(page.toLocalFile()).isFile()) << page.toString().toStdString();
    EXPECT_TRUE(f.notifier.messages.isEmpty());
}
