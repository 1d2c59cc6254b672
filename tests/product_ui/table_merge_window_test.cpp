/*
 * Drives the merge window and its two helper windows by clicks and key presses, then compares the
 * main grid, the settings and the messages. The fixture opens the window from its launcher and
 * loads the added table before a test fills the main one. What the windows share is the
 * correspondences text, one pair of 1-based columns a line with the added table's column first.
 * The last test needs no fixture: it carries the settings from one main window to another through
 * a project file.
 */
#include "product/ui/table_merge_tool.h"

#include "app/ui/grid_view.h"
#include "app/ui/sheet_page.h"
#include "app/ui/tool_launchers.h"
#include "file_bytes.h"
#include "product/ui/asc_settings_tool.h"
#include "product_main_window.h"
#include "project/program_session.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>

using namespace gridora;
using product::TableMergeMethod;
using product::TableMergeSettings;
using product::ui::TableMergeTool;
using product::ui::TableMergeWindow;

namespace {

// The merge window shown from its launcher, with the added table loaded from a CSV file.
struct MergeWindowFixture {
    // Declared ahead of the tool, which is built on its window; members are destroyed in reverse,
    // so the tool goes first.
    ProductMainWindow main;
    TableMergeTool tool{main.window};
    // Null until the launcher has run. The fixture does not delete it.
    TableMergeWindow* w = nullptr;

    // Plain EXPECT checks, because the fatal gtest assertions return from the function and cannot
    // be used in a constructor.
    explicit MergeWindowFixture(const QByteArray& addedCsv) {
        const QString path = main.dir.filePath(u"supplier.csv"_qs);
        EXPECT_TRUE(writeFileBytes(path, addedCsv));
        // Stands in for the file dialog that the load button would open. The path is captured by
        // value because the hook outlives this constructor.
        tool.chooseFileToLoad = [path] { return path; };
        const QList<QAction*> launchers =
            main.window.launchers().launchersOf(app::ui::ToolWindow::AddDataFromTable);
        EXPECT_FALSE(launchers.isEmpty());
        EXPECT_TRUE(launchers.front()->isEnabled());
        launchers.front()->trigger();
        w = tool.window();
        EXPECT_NE(w, nullptr);
        w->loadButton()->click();
    }
};

} // namespace

// The added key "ab-1" has to find "AB-1", so letter case must not matter, while "ZZ" and "CD-2"
// have no partner. One matched row with two correspondences gives the two changed cells that the
// status bar reports.
TEST(TableMergeWindow, LoadsTheAddedTableBuildsCorrespondencesAndMerges) {
    MergeWindowFixture f("Код;Цена;Фото\r\nab-1;120;a.jpg\r\nZZ;5;z.jpg\r\n");
    // The data rows are shorter than the header row, so the price cells start out empty and can be
    // filled.
    f.main.load(
        {{u"Артикул"_qs, u"Название"_qs, u"Цена"_qs}, {u"AB-1"_qs, u"Стол"_qs}, {u"CD-2"_qs, u"Стул"_qs}});
    EXPECT_EQ(f.w->windowTitle(), u"Добавить данные из другой таблицы"_qs);
    // The column comes first and both numbers start at 1: column 2 of row 2 is the price of
    // "ab-1".
    EXPECT_EQ(f.w->addedTable().cellAtColRow(2, 2), u"120"_qs);
    // The main table was loaded after the window had opened; the click has to bring its present
    // headers into the list.
    f.w->refreshButton()->click();
    EXPECT_EQ(f.w->mainHeaderItems(), (QStringList{u"Артикул"_qs, u"Название"_qs, u"Цена"_qs}));
    EXPECT_EQ(f.w->addedHeaderItems(), (QStringList{u"Код"_qs, u"Цена"_qs, u"Фото"_qs}));

    // Space in a list joins the two selected columns into a correspondence; both get marked.
    f.w->mainList()->setCurrentRow(2);
    // List rows count from 0 and correspondences from 1, so main row 2 with added row 1 becomes
    // "2-3".
    f.w->addedList()->setCurrentRow(1);
    QTest::keyClick(f.w->addedList(), Qt::Key_Space);
    // The second pair has the same main column but the key goes to the other list, which shows
    // that Space works from both sides.
    f.w->mainList()->setCurrentRow(3 - 1);
    f.w->addedList()->setCurrentRow(2);
    QTest::keyClick(f.w->mainList(), Qt::Key_Space);
    EXPECT_EQ(f.w->settings().correspondences, u"2-3\r\n3-3"_qs);
    // One flag per header. Main column 3 is used by two pairs and is simply marked; added columns
    // 2 and 3 are marked once each.
    EXPECT_EQ(f.w->mainHeaderMarks(), (QList<bool>{false, false, true}));
    EXPECT_EQ(f.w->addedHeaderMarks(), (QList<bool>{false, true, true}));
    f.w->correspondencesEdit()->setPlainText(u"2-3\n3-4"_qs); // the picture goes to an unused column

    // A double click makes a header the key column.
    QListWidgetItem* code = f.w->addedList()->item(0);
    // The signal is emitted directly instead of a mouse event. Item 0 becomes key column 1, since
    // the setting counts from 1.
    emit f.w->addedList()->itemDoubleClicked(code);
    EXPECT_EQ(f.w->settings().addedKeyColumn, 1);

    // The counts come once the run is over: the buttons back, the status bar saying what changed.
    bool mergeEnabledAtTheCounts = false;
    QString statusAtTheCounts;
    // The hook runs while the merge click below is still in progress, so it catches the button and
    // the status bar as they stand when the message appears. Reading them after the click could
    // not show that order. The flag starts as false, so a message that never comes fails the test
    // too.
    f.main.notifier.onShow = [&](const QString&) {
        mergeEnabledAtTheCounts = f.w->mergeButton()->isEnabled();
        statusAtTheCounts = f.main.window.runEndMessage();
    };
    // No wait follows, so the checks below rely on the run being over when the click returns.
    f.w->mergeButton()->click();
    const app::Grid& g = f.main.grid();
    // "2-3" puts 120 into column 3 and "3-4" puts a.jpg into column 4, which lies past the three
    // headers, so the row grows to four cells.
    EXPECT_EQ(g.rowTexts(2), (QStringList{u"AB-1"_qs, u"Стол"_qs, u"120"_qs, u"a.jpg"_qs}));
    EXPECT_EQ(g.rowTexts(3), (QStringList{u"CD-2"_qs, u"Стул"_qs}));
    EXPECT_EQ(f.main.notifier.texts().last(), product::tableMergeReport({2, 1, 0}));
    EXPECT_TRUE(mergeEnabledAtTheCounts);
    EXPECT_EQ(statusAtTheCounts, u"Готово. Изменено ячеек: 2"_qs);
    EXPECT_TRUE(f.w->mergeButton()->isEnabled());
    EXPECT_FALSE(f.w->stopButton()->isVisible());

    f.w->helpButton()->click();
    EXPECT_EQ(f.main.openedHelpPage(), u"table_merge.html"_qs);
}

// Takes over headers from column 3 onwards: main columns 3 and 4 receive the added table's names,
// their old values "9" and "x" go, and the pairs "3-3" and "4-4" are written.
TEST(TableMergeWindow, AutoWritesTheAddedHeadersAndTheCorrespondences) {
    MergeWindowFixture f("a;b;Цена;Фото\r\n1;2;3;4\r\n");
    f.main.load(
        {{u"Код"_qs, u"Имя"_qs, u"Старое"_qs, u"Лишнее"_qs}, {u"1"_qs, u"Стол"_qs, u"9"_qs, u"x"_qs}});
    f.w->autoButton()->click();
    product::ui::AutoHeadersWindow* autoWindow = f.tool.autoWindow();
    ASSERT_NE(autoWindow, nullptr);
    EXPECT_EQ(autoWindow->addedHeaders()->item(0, 2)->text(), u"Цена"_qs);
    // Opened before the replacement, so that the later check can tell whether an already open
    // manual window receives the new correspondences as well.
    f.w->manualButton()->click();
    ASSERT_NE(f.tool.manualWindow(), nullptr);

    autoWindow->setChosenColumns(2, 3);
    autoWindow->replaceButton()->click(); // column 2 does nothing
    EXPECT_EQ(f.main.grid().cellAtColRow(3, 1), u"Старое"_qs);

    autoWindow->setChosenColumns(3, 3);
    autoWindow->replaceButton()->click();
    EXPECT_EQ(f.main.grid().rowTexts(1), (QStringList{u"Код"_qs, u"Имя"_qs, u"Цена"_qs, u"Фото"_qs}));
    EXPECT_EQ(f.main.grid().rowTexts(2), (QStringList{u"1"_qs, u"Стол"_qs}));
    EXPECT_EQ(f.w->settings().correspondences, u"3-3\r\n4-4"_qs);
    EXPECT_EQ(f.tool.manualWindow()->settings().correspondences, u"3-3\r\n4-4"_qs);
    EXPECT_EQ(f.main.notifier.texts().last(), u"Готово"_qs);
    // Overwriting headers and clearing values must leave an undo step on the active sheet.
    EXPECT_TRUE(f.main.ws().sheet(f.main.ws().activeIndex()).undoAvailable());
}

// Both main titles are the word "стол" in different case. Against it "Стол белый" and "x|стол"
// share one word each and stay listed, and "шкаф" drops out.
TEST(TableMergeWindow, ManualMatchingRanksAndAddsTheChosenRow) {
    MergeWindowFixture f("Имя;Цена\r\nСтол белый;100\r\nшкаф;7\r\nx|стол;200\r\n");
    f.main.load({{u"Название"_qs, u"Цена"_qs}, {u"Стол"_qs}, {u"стол"_qs, u"1"_qs}});
    f.w->manualButton()->click();
    product::ui::ManualMatchingWindow* m = f.tool.manualWindow();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->windowTitle(), u"Ручное сопоставление товаров"_qs);
    // Added price to main price. There is no "o" after the pair, so a main cell that already holds
    // a value is kept.
    m->setCorrespondences(u"2-2"_qs);
    m->addedFillButton()->click();
    m->mainFillButton()->click();
    // Header rows are not listed: three added titles and two main ones. These are fatal checks
    // because items are taken by index further down.
    ASSERT_EQ(m->addedList()->count(), 3);
    ASSERT_EQ(m->mainList()->count(), 2);

    // Space in the left list without both selections says so.
    m->addButton()->click();
    EXPECT_EQ(f.main.notifier.texts().last(), product::kManualMatchingNoSelection);

    m->selectMainValue(0);
    ASSERT_EQ(m->addedList()->count(), 2);                      // "шкаф" shares no word
    EXPECT_EQ(m->addedList()->item(0)->text(), u"1|x|стол"_qs); // equal scores: the later row first
    // Index 1 is the second listed title, "Стол белый"; its words keep their case when drawn,
    // though they are compared without it.
    EXPECT_EQ(m->drawnWords(1), (QStringList{u"Стол"_qs, u"белый"_qs}));
    EXPECT_EQ(m->drawnShared(1), (QList<bool>{true, false}));
    m->addedList()->setCurrentRow(0);
    QTest::keyClick(m->addedList(), Qt::Key_Space);
    EXPECT_EQ(f.main.grid().cellAtColRow(2, 2), u"200"_qs); // the value with "|" was used whole
    EXPECT_EQ(f.main.grid().cellAtColRow(2, 3), u"1"_qs);   // filled cells are kept without "o"
    // Row 3 differs from the chosen title only in case, so it is named along with row 2 even
    // though its filled price stayed.
    EXPECT_EQ(m->resultLabel()->text(), u"Данные вставлены в строки основной таблицы: 2, 3"_qs);
    EXPECT_TRUE(m->isDone(0));
    // Adding the row marked the main value as done; Space in the main list takes that mark off
    // again.
    QTest::keyClick(m->mainList(), Qt::Key_Space);
    EXPECT_FALSE(m->isDone(0));

    m->helpButton()->click();
    EXPECT_EQ(f.main.openedHelpPage(), u"manual_matching.html"_qs);
}

TEST(TableMergeTool, SettingsTravelThroughProjectFiles) {
    QTemporaryDir dir;
    ScriptedNotifier notifier;
    const QString project = dir.filePath(u"p.gproj"_qs);
    TableMergeSettings saved;
    // Zero is among the saved numbers here and in the main header rows, so it has to come back as
    // 0 and not as some default.
    saved.addedKeyColumn = 0;
    saved.mainKeyColumn = 4;
    saved.addedHeaderRows = 2;
    saved.mainHeaderRows = 0;
    saved.correspondences = u"1-2\r\n3-4o"_qs;
    saved.joinCells = true;
    saved.separator = u"{br}"_qs;
    saved.joinAtStart = true;
    saved.appendUnmatched = true;
    saved.method = TableMergeMethod::Asc;
    {
        // This scope destroys the first window and tool before the second pair starts, so nothing
        // passes between them in memory.
        app::ui::MainWindow window{dir.path(), &notifier};
        TableMergeTool tool(window);
        tool.setSettings(saved);
        ASSERT_TRUE(window.session().projectFiles().SavePROjectToAFile(project));
    }
    // Looks at the raw text as well, because a round trip alone would still pass if writing and
    // reading changed a tag in the same way. The main key column 4, for instance, must stand under
    // F41_SPIN2.
    const QString text = QString::fromUtf8(fileBytes(project));
    for (const char16_t* item : {u"<F41_RB1>2</F41_RB1>", u"<F41_SPIN2>4</F41_SPIN2>",
                                 u"<F41_CB3>1</F41_CB3>", u"<F41_E1>{br}</F41_E1>"})
        EXPECT_TRUE(text.contains(QString::fromUtf16(item))) << QString::fromUtf16(item).toStdString();

    app::ui::MainWindow window{dir.path(), &notifier};
    // The tool has to exist before the load, since it is what receives the loaded values.
    TableMergeTool tool(window);
    ASSERT_TRUE(window.session().projectFiles().LoadPROjectFromAFile(project));
    EXPECT_EQ(tool.settings(), saved);
    // The window is first shown after the load, so its controls must be filled from the tool's
    // settings.
    tool.showWindow();
    EXPECT_EQ(tool.window()->settings(), saved);
}
