/*
 * Checks the merge window both ways it can work: joining rows by key columns and appending files
 * under one header. Each test opens the window through its toolbar launcher, fills the list, sets
 * the options and runs; the run leaves the result's path in a read-only field that the later
 * commands use. The options are also written to the project text and read back before the window
 * exists. Every refusal is checked by its message in the notifier.
 */
#include "file_tools_fixture.h"

#include "app/file_commands.h"
#include "app/grid.h"
#include "app/ui/tool_launchers.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QUrl>

using namespace gridora;
using files::ui::CsvMergeWindow;

namespace {

// Checks use EXPECT because GoogleTest's ASSERT macros cannot return from a function with a
// result. Without the launcher the window is opened directly, so that one failure does not stop
// the rest of the test.
CsvMergeWindow& openWindow(FileToolsFixture& f) {
    // The toolbar launcher "Объединить несколько CSV файлов в один" shows the window.
    QAction* launcher = f.window.launchers().launcher(QStringLiteral("ToolButton20"));
    EXPECT_TRUE(launcher && launcher->isEnabled());
    if (launcher)
        launcher->trigger();
    else
        f.tools->showMergeWindow();
    CsvMergeWindow* w = f.tools->mergeWindow();
    EXPECT_TRUE(w && w->isVisible());
    return *w;
}

} // namespace

TEST(CsvMergeWindow, MergesByKeysAndOpensTheMergedFile) {
    FileToolsFixture f;
    CsvMergeWindow& w = openWindow(f);
    EXPECT_EQ(w.windowTitle(), " Слияние нескольких таблиц CSV");
    EXPECT_EQ(w.ways()->currentIndex(), 0);
    EXPECT_EQ(w.keyEdit()->text(), "1-1");
    EXPECT_EQ(w.headerRowsSpin()->value(), 1);
    EXPECT_TRUE(w.resultEdit()->isReadOnly());

    // Keys and header names are compared without case. Row b joins B: its color is appended after
    // the separator, giving "blue, green", and Stock, which main.csv lacks, becomes a third
    // column. A has no match and stays as it was; C is not in main.csv and is left out, because
    // adding unfound rows is off.
    const QString main = f.files.write("main.csv", "sku;color\r\nA;red\r\nB;blue");
    const QString more = f.files.write("more.csv", "SKU;Color;Stock\r\nb;green;5\r\nC;white;1");
    w.chooseFiles = [&] { return QStringList{main, more}; };
    w.addFiles();
    w.useKeysBox()->setChecked(true);
    w.separatorEdit()->setText(", ");
    w.runButton()->click();
    const QString merged = f.files.path("main_Merged1.csv");
    EXPECT_EQ(w.resultEdit()->text(), merged);
    // Every written cell is quoted, row A gets no empty cell for Stock, and there is no line break
    // after the last row.
    EXPECT_EQ(FilesFolder::read(merged),
              "\"sku\";\"color\";\"Stock\"\r\n\"A\";\"red\"\r\n\"B\";\"blue, green\";\"5\"");
    EXPECT_EQ(w.runButton()->text(), "Объединить");
    EXPECT_TRUE(w.runButton()->isEnabled());

    const int tabsBefore = f.window.tabs()->count();
    w.openMergedFile();
    EXPECT_EQ(f.window.tabs()->count(), tabsBefore + 1);
    const app::Sheet* sheet = f.ws().activeSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->path(), merged);
    // Column 2, row 3: the header is row 1 and A is row 2, so this is B's joined color.
    EXPECT_EQ(sheet->grid().cellAtColRow(2, 3), "blue, green");
    EXPECT_FALSE(sheet->undoAvailable());

    QStringList shown;
    // Replaces the call that shows the file in its folder. Returning false plays a failure, which
    // the window must report.
    w.showFileInFolder = [&](const QString& path) {
        shown.append(path);
        return false;
    };
    w.showMergedFile();
    EXPECT_EQ(shown, QStringList{merged});
    EXPECT_EQ(f.notifier.texts(), QStringList{app::kFileBrowserErrorMessage});
}

TEST(CsvMergeWindow, SimpleMergeAndWhatTheButtonsSay) {
    FileToolsFixture f;
    CsvMergeWindow& w = openWindow(f);
    // Nothing has been merged or selected yet, so each command is refused with a message of its
    // own, in the order of the calls.
    w.showMergedFile();
    w.openMergedFile();
    w.openSelectedFile();
    EXPECT_EQ(f.notifier.texts(), QStringList({files::ui::kMergeFirstMessage, files::ui::kNoSuchFileMessage,
                                               files::ui::kSelectFileFirstMessage}));

    const QString a = f.files.write("a.csv", "h\r\n1");
    const QString b = f.files.write("b.csv", "h\r\n2");
    // b is pasted before a, so that moving row 1 up has an order to put right.
    QApplication::clipboard()->setText(" " + b + " \r\n\r\n" + a + "\n");
    w.pasteFileList();
    w.fileList()->setCurrentRow(1);
    w.moveSelectedUp();
    EXPECT_EQ(f.tools->mergeSettings().files, (QStringList{a, b}));
    // The second way ignores keys: rows are appended and the header h is written once.
    w.ways()->setCurrentIndex(1);
    w.runMerge();
    EXPECT_EQ(FilesFolder::read(w.resultEdit()->text()), "\"h\"\r\n\"1\"\r\n\"2\"");

    // Too few files: the message, and no result any more.
    w.fileList()->setCurrentRow(1);
    // Row 1 is b.csv. One file remains, which is not enough, and the path left by the earlier run
    // must be cleared.
    w.removeSelected();
    w.runMerge();
    EXPECT_EQ(f.notifier.texts().last(), files::kTwoFilesNeededForMergeMessage);
    EXPECT_EQ(w.resultEdit()->text(), "");
}

TEST(CsvMergeWindow, SettingsTravelThroughTheProjectItems) {
    FileToolsFixture f;
    auto& items = f.window.session().projectItems();
    files::CsvMergeSettings s;
    s.files = {"/x.csv", "/y.csv"};
    // The values differ from the ones a new window shows, such as 1-1 and one header row, so a
    // field that was not read back would be noticed.
    s.UseKeyColumns = true;
    s.KeyColumnsValues = "арт{ENTRY}|2-3";
    s.ADDNotMatchedRows = true;
    s.ADDingCellsDataSeparator = " | ";
    s.FirstRowsCount = 3;
    f.tools->setMergeSettings(s);
    const QString text = items.writeText();
    // The tags are checked literally: a round trip alone would still pass if one were renamed for
    // both writing and reading.
    for (const char* tag : {"F21_LB2", "F21_CHCK32", "F21_EDIT47", "F21_CHCK34", "F21_EDIT48", "F21_SPIN52"})
        EXPECT_TRUE(text.contains(QLatin1String(tag))) << tag;
    f.tools->setMergeSettings({});
    ASSERT_TRUE(items.readText(text));
    // The window created later shows what was read, blanks of the separator included.
    CsvMergeWindow& w = openWindow(f);
    EXPECT_EQ(w.settings().files, s.files);
    EXPECT_TRUE(w.useKeysBox()->isChecked());
    EXPECT_EQ(w.keyEdit()->text(), s.KeyColumnsValues);
    EXPECT_TRUE(w.addUnfoundBox()->isChecked());
    EXPECT_EQ(w.separatorEdit()->text(), " | ");
    EXPECT_EQ(w.headerRowsSpin()->value(), 3);

    QList<QUrl> opened;
    f.window.setUrlOpener([&](const QUrl& url) {
        opened.append(url);
        return true;
    });
    emit w.helpRequested();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(QFileInfo(opened[0].toLocalFile()).fileName(), "csv_merge.html");
}
