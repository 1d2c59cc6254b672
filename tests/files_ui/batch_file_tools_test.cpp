/*
 * Drives the batch file windows as a user would: a launcher or a show call opens a window, files
 * written into the fixture's folder feed it, and its buttons or the methods behind them do the
 * work. The checks read back the labels, lists and log, the messages collected by the notifier and
 * the bytes on disk. The split tests need a table opened as the active tab before they run, while
 * the mass processing tests get their paths through a replaced file chooser. The settings tests
 * write the session's project items to text and read them back.
 */
#include "file_tools_fixture.h"

#include "app/file_commands.h"
#include "app/ui/tool_launchers.h"
#include "files/ui/batch_file_tools.h"
#include "files/ui/csv_compare_window.h"
#include "files/ui/filter_rows_window.h"
#include "undo_past_reopening.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

using namespace gridora;
using files::ui::BatchFileTools;
using files::ui::MassProcessingWindow;
using files::ui::TableSplitWindow;

namespace {

// The base part is built before this member's initializer runs, so the window already exists when
// it is passed on.
struct BatchFixture : FileToolsFixture {
    BatchFileTools* batch = new BatchFileTools(window);
};

} // namespace

TEST(TableSplitWindow, SplitsTheActiveTabBesideItsFileAndListsThePieces) {
    BatchFixture f;
    QAction* launcher = f.window.launchers().launcher(QStringLiteral("ToolButton19"));
    ASSERT_TRUE(launcher);
    EXPECT_TRUE(launcher->isEnabled());
    launcher->trigger();
    TableSplitWindow* w = f.batch->tableSplitWindow();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), " Разбивка открытого CSV");
    EXPECT_EQ(w->summaryLabel()->text(), "Полученные файлы");

    // "Обувь" and "обувь" differ only in case and must land in one piece, so three data rows give
    // two files. The last row has no line break and still has to be counted.
    const QString path =
        f.files.write("каталог.csv", "Рубрика;Товар\r\nОбувь;Туфли\r\nСумки;Клатч\r\nобувь;Кеды");
    app::NullProgress progress;
    ASSERT_EQ(app::openTableFiles(f.ws(), {path}, {}, progress, f.notifier).size(), 1);
    // Taken after the file is opened, so any later change of this number could come only from the
    // split.
    const quint64 revision = f.ws().revision(f.ws().activeIndex());

    // No run has filled the list yet, so both actions must answer with a message. The messages are
    // compared in the order of these two calls.
    w->openSelected();
    w->showSelectedFile();
    EXPECT_EQ(f.notifier.texts(),
              (QStringList{files::ui::kSelectFileFirstMessage, files::ui::kChooseFileFirstMessage}));

    w->runButton()->click();
    ASSERT_EQ(w->fileList()->count(), 2);
    EXPECT_EQ(w->fileList()->item(0)->text(), QDir::toNativeSeparators(f.files.path("Обувь_1.csv")));
    // Two rows in the first piece and one in the second make 3; the header repeated in each piece
    // is left out of the sum.
    EXPECT_EQ(w->summaryLabel()->text(),
              "полученные файлы (2), всего записано строк: 3 (без учета шапок CSV)");
    EXPECT_EQ(f.ws().revision(f.ws().activeIndex()), revision); // the tab is only read
    // A piece starts with the UTF-8 mark, repeats the header and quotes each field, although the
    // source text has no quotes.
    EXPECT_EQ(FilesFolder::read(f.files.path("Сумки_1.csv")),
              QByteArray("\xEF\xBB\xBF") +
                  QString("\"Рубрика\";\"Товар\"\r\n\"Сумки\";\"Клатч\"\r\n").toUtf8());

    // Each path ends with a line break, the last one too.
    w->copyAllPaths();
    EXPECT_EQ(QApplication::clipboard()->text(),
              QDir::toNativeSeparators(f.files.path("Обувь_1.csv")) + "\r\n" +
                  QDir::toNativeSeparators(f.files.path("Сумки_1.csv")) + "\r\n");
    QStringList shown;
    // The replaced hook records the path and returns false, as if the file browser had failed to
    // start. One call thus checks both the path handed over and the error message, and no real
    // browser opens.
    w->showInFileBrowser = [&](const QString& p) {
        shown.append(p);
        return false;
    };
    w->fileList()->setCurrentRow(1);
    w->showSelectedFile();
    EXPECT_EQ(shown, QStringList{f.files.path("Сумки_1.csv")});
    EXPECT_EQ(f.notifier.texts().last(), app::kFileBrowserErrorMessage);

    const int tabs = f.ws().slotCount();
    w->openSelected();
    EXPECT_EQ(f.ws().slotCount(), tabs + 1);
    // Columns and rows count from 1 and the header is row 1, so this is the first data cell of the
    // piece selected above.
    EXPECT_EQ(f.ws().activeSheet()->grid().cellAtColRow(1, 2), "Сумки");
}

TEST(TableSplitWindow, ARunLeavesTheWindowItsSize) {
    BatchFixture f;
    f.window.launchers().launcher(QStringLiteral("ToolButton19"))->trigger();
    TableSplitWindow* w = f.batch->tableSplitWindow();
    ASSERT_TRUE(w);
    // The 120-letter name makes the paths of the pieces very long; a layout that took its width
    // from them would push the window wider.
    const QString path = f.files.write(QString(120, QLatin1Char('k')) + QStringLiteral(".csv"),
                                       "Рубрика;Товар\r\nОбувь;Туфли\r\nСумки;Клатч");
    app::NullProgress progress;
    ASSERT_EQ(app::openTableFiles(f.ws(), {path}, {}, progress, f.notifier).size(), 1);
    // Pending layout work has to finish before the size is taken, and again after the run, or a
    // late resize would escape the comparison.
    QApplication::processEvents();
    const QSize before = w->size();
    w->runButton()->click();
    ASSERT_EQ(w->fileList()->count(), 2);
    QApplication::processEvents();
    EXPECT_EQ(w->size(), before);
    EXPECT_LE(w->minimumSizeHint().width(), before.width());
}

TEST(TableSplitWindow, SettingsTravelThroughTheProjectItems) {
    BatchFixture f;
    files::TableSplitSettings s;
    s.categoryColumn = 3;
    s.headerRows = 2;
    s.maxRowsPerFile = 5000;
    s.deleteEmptyColumns = true;
    f.batch->setSplitSettings(s);
    const QString text = f.window.session().projectItems().writeText();
    // Resetting first means the values checked below can come only from the saved text. The window
    // is opened before the reading, so the reading has to reach a window already on show.
    f.batch->setSplitSettings({});
    f.batch->showTableSplit();
    ASSERT_TRUE(f.window.session().projectItems().readText(text));
    const files::TableSplitSettings back = f.batch->tableSplitWindow()->settings();
    EXPECT_EQ(back.categoryColumn, 3);
    EXPECT_EQ(back.headerRows, 2);
    EXPECT_EQ(back.maxRowsPerFile, 5000);
    EXPECT_TRUE(back.deleteEmptyColumns);
}

TEST(MassProcessingWindow, RunsTheScriptOverTheListAndOpensAResult) {
    BatchFixture f;
    QAction* launcher = f.window.launchers().launcher(QStringLiteral("ToolButton32"));
    ASSERT_TRUE(launcher);
    launcher->trigger();
    MassProcessingWindow* w = f.batch->massProcessingWindow();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Массовая обработка CSV файлов");
    EXPECT_EQ(w->scriptEdit()->toPlainText(), "[SPLITCOLUMN]:1|,");
    EXPECT_EQ(w->runButton()->text(), "Обработать файлы (0)");

    // With both lists empty, each of the four actions must stop at its own message, in call order.
    w->runScript();
    w->countFiles();
    w->copyResults();
    w->openResult();
    EXPECT_EQ(f.notifier.texts(),
              (QStringList{files::kNoFilesToProcessMessage, files::kNoFilesToCountMessage,
                           files::kProcessFilesFirstMessage, files::ui::kSelectFileFirstMessage}));

    // The repeated row with id 1 gives the duplicate removal something to do: 3 + 1 rows are
    // loaded and 2 + 1 saved.
    const QString a = f.files.write("a.csv", "id;tags\r\n1;x,y\r\n1;x,y\r\n2;z");
    const QString b = f.files.write("b.csv", "id;tags\r\n3;q");
    w->chooseFiles = [&] { return QStringList{a, b}; };
    w->addFiles();
    EXPECT_EQ(w->runButton()->text(), "Обработать файлы (2)");
    w->scriptEdit()->setPlainText("[DELDUP]:|id\n[SPLITCOLUMN]:2|,");
    w->runButton()->click();
    ASSERT_EQ(w->resultList()->count(), 2);
    EXPECT_EQ(w->loadedLabel()->text(), "Всего загружено товаров: 4");
    EXPECT_EQ(w->savedLabel()->text(), "Всего сохранено товаров: 3");
    EXPECT_TRUE(w->runButton()->isEnabled());
    EXPECT_FALSE(w->stopButton()->isEnabled());
    // The result goes into a Result folder beside the source. Splitting "x,y" widens only its own
    // row, so the header and the row with "z" keep two cells, and no line break follows the last
    // row.
    EXPECT_EQ(FilesFolder::read(f.files.path("Result/a.csv")),
              QByteArray("\"id\";\"tags\"\r\n\"1\";\"x\";\"y\"\r\n\"2\";\"z\""));
    EXPECT_TRUE(w->logView()->toPlainText().contains("Удалено дублей: 1"));

    w->openResult(); // the first result is taken when none is selected
    // The source has only two columns, so a value in column 3 shows that the processed file was
    // opened.
    EXPECT_EQ(f.ws().activeSheet()->grid().cellAtColRow(3, 2), "y");

    // Counting reads the listed source files, so the duplicate is included and the total is 4
    // again; it also empties the list of results.
    w->countFiles();
    EXPECT_EQ(w->loadedLabel()->text(), "Всего товаров: 4");
    EXPECT_TRUE(w->logView()->toPlainText().endsWith("---\nВсего товаров: 4"));
    EXPECT_EQ(w->resultList()->count(), 0);

    w->fileList()->setCurrentRow(0);
    w->removeSelectedFiles();
    EXPECT_EQ(w->runButton()->text(), "Обработать файлы (1)");
}

TEST(MassProcessingWindow, FilterSettingsAndTheListTravelThroughTheProjectItems) {
    BatchFixture f;
    files::MassProcessingSettings s;
    // These paths only travel as text; the test never runs the processing, so the files need not
    // exist.
    s.files = {"/data/a.csv", "/data/b.csv"};
    s.script = "[FILTERROWS]\r\n[SPECIAL1]";
    s.filter.keyColumn = 4;
    s.filter.headerRows = 0;
    s.filter.fullMatch = false;
    s.filter.removeMatching = false;
    f.batch->setMassProcessingSettings(s);
    const QString text = f.window.session().projectItems().writeText();
    EXPECT_TRUE(text.contains("F65_RB1"));
    f.batch->setMassProcessingSettings({});
    f.batch->showMassProcessing();
    ASSERT_TRUE(f.window.session().projectItems().readText(text));
    MassProcessingWindow* w = f.batch->massProcessingWindow();
    const files::MassProcessingSettings back = w->settings();
    EXPECT_EQ(back.files, s.files);
    EXPECT_EQ(back.script, s.script);
    EXPECT_EQ(back.filter.keyColumn, 4);
    EXPECT_EQ(back.filter.headerRows, 0);
    EXPECT_FALSE(back.filter.fullMatch);
    EXPECT_FALSE(back.filter.removeMatching);
    w->showFilterSettings();
    EXPECT_TRUE(w->filterWindow()->isVisible());
}

// The word list of the filter settings is kept from one opening of their window to the next.
TEST(MassProcessingWindow, EachOpeningOfTheFilterSettingsStartsTheUndoHistoryOfTheWordList) {
    BatchFixture f;
    f.batch->showMassProcessing();
    MassProcessingWindow* w = f.batch->massProcessingWindow();
    // The opening is passed as a callable so that the helper can perform it itself.
    expectUndoStopsAtTheOpening(*w->filterWindow(), w->filterWindow()->wordsEdit(),
                                [w] { w->showFilterSettings(); });
}

// The window shows it runs at the first turn of the event loop after the press, before any file is read
// (both run buttons off, Stop on, the gauge moving without a percentage); a second press does nothing, and
// Stop ends the run before the files left: only the files done before it have results.
TEST(MassProcessingWindow, TheLogShowsLongPathsWholeWithoutScrollingSideways) {
    BatchFixture f;
    f.window.launchers().launcher(QStringLiteral("ToolButton32"))->trigger();
    MassProcessingWindow* w = f.batch->massProcessingWindow();
    ASSERT_TRUE(w);
    w->resize(640, 480);
    // A name of 160 letters has no space to break at, so wrapping between words alone would leave
    // a line wider than the log.
    const QString name = QString(160, QLatin1Char('x')) + QStringLiteral(".csv");
    const QStringList files{f.files.write(name, "id\r\n1")};
    w->chooseFiles = [&] { return files; };
    w->addFiles();
    w->runButton()->click();
    ASSERT_EQ(w->resultList()->count(), 1);
    // Lets the layout settle, so that the scroll range read below is the final one.
    QApplication::processEvents();
    EXPECT_TRUE(w->logView()->toPlainText().contains(QDir::toNativeSeparators(files[0])));
    EXPECT_EQ(w->logView()->horizontalScrollBar()->maximum(), 0);
}

TEST(MassProcessingWindow, ARunShowsItRunsAtOnceIgnoresASecondPressAndStops) {
    BatchFixture f;
    f.window.launchers().launcher(QStringLiteral("ToolButton32"))->trigger();
    MassProcessingWindow* w = f.batch->massProcessingWindow();
    ASSERT_TRUE(w);
    QStringList files;
    for (int i = 0; i < 6; ++i)
        files.append(f.files.write(QStringLiteral("f%1.csv").arg(i), "id;tags\r\n1;x,y"));
    w->chooseFiles = [&] { return files; };
    w->addFiles();
    w->scriptEdit()->setPlainText("[SPLITCOLUMN]:2|,");
    auto* gauge = w->findChild<QProgressBar*>();
    ASSERT_TRUE(gauge);
    bool turned = false;
    // The zero timer fires when the run itself turns the event loop, so these checks execute
    // inside the click below, in the middle of the run.
    QTimer::singleShot(0, w, [&] {
        turned = true;
        EXPECT_FALSE(w->runButton()->isEnabled());
        EXPECT_TRUE(w->stopButton()->isEnabled());
        // A maximum of 0 (with a minimum of 0) makes a QProgressBar show a busy indicator instead
        // of a percentage.
        EXPECT_EQ(gauge->maximum(), 0);
        EXPECT_EQ(w->resultList()->count(), 0);
        w->runButton()->click();
        w->runScript(); // ignored while running
        w->countFiles();
        w->stopButton()->click();
    });
    w->runButton()->click();
    // The click returns only after the run has ended. Without this check, a run that never turned
    // the event loop would skip the expectations in the timer unnoticed.
    ASSERT_TRUE(turned);
    EXPECT_LT(w->resultList()->count(), files.size());
    EXPECT_TRUE(w->logView()->toPlainText().contains("Обработка остановлена"));
    EXPECT_TRUE(w->runButton()->isEnabled());
    EXPECT_FALSE(w->stopButton()->isEnabled());
}
