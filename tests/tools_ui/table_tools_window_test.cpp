// The table tools window on the real main window: the frame's buttons and fields, the row tool pages, the
// duplicate groups, the data request, and a page plugged in from outside as the other tools will be.
#include "app/grid_primitives.h"
#include "app/grid_view_state.h"
#include "app/ui/grid_view.h"
#include "app/ui/sheet_page.h"
#include "app/ui/tool_launchers.h"
#include "project/program_session.h"
#include "project/settings_registry.h"
#include "shown_main_window.h"
#include "tools/table_tool_rows.h"
#include "tools/ui/data_request_window.h"
#include "tools/ui/row_tool_pages.h"
#include "tools/ui/table_tool_catalog.h"
#include "tools/ui/table_tools_tool.h"
#include "tools/ui/table_tools_window.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>
#include <optional>

using namespace gridora;
using namespace gridora::tools::ui;

namespace {

// A page plugged in the way the column tools plug in: it takes split requests and splits its column at
// the separator into the next column, watching the stop flag.
struct SplitSettings {
    // The tests that send no split request rely on this comma: their cells are "a,b" and the like.
    QString separator = QStringLiteral(",");
};

// Stands in for a real tool page with plain data instead of controls. A split request changes
// settings_, run() reads it for each row, and onRow lets a test act in the middle of a run, for
// example to press Stop or switch tabs.
class SplitTestPage final : public TableToolPage {
public:
    explicit SplitTestPage(TableToolsWindow& window) : TableToolPage(window.pages()) {}
    SplitSettings settings() const { return settings_; }
    void setSettings(const SplitSettings& s) { settings_ = s; }
    // A request of another kind is refused before anything is stored, so the settings stay as they
    // were.
    bool acceptRequest(const tools::ColumnToolRequest& request) override {
        if (request.action != tools::DataRequestAction::splitColumn)
            return false;
        settings_.separator = request.separator;
        return true;
    }
    void run(tools::TableToolRun& run) override {
        ++runs;
        const int col = run.column();
        tools::rewriteFrameRows(run, true,
                                [&](int, const app::GridRow& cells) -> std::optional<app::GridRow> {
                                    // Called before the row is split, also for rows without the
                                    // separator. An empty function is skipped, as calling it would
                                    // throw.
                                    if (onRow)
                                        onRow();
                                    // run.column() counts from 1 and the row's cells from 0, so
                                    // col - 1 is the tool's column and col is the one after it.
                                    // With column 1, "a,b" leaves "a" in column 1 and "b" in
                                    // column 2.
                                    const QStringList parts = cells.text(col - 1).split(settings_.separator);
                                    if (parts.size() < 2)
                                        return std::nullopt;
                                    // The next column is overwritten, not inserted, and parts
                                    // after the second are dropped: "a,b,c" would give "a" and
                                    // "b".
                                    return cells.withText(col - 1, parts[0]).withText(col, parts[1]);
                                });
    }
    SplitSettings settings_;
    int runs = 0;
    std::function<void()> onRow;
};

// Ties the test page to the catalogue entry for splitting a column, which gives it its caption,
// its place among the tabs and its menu entry.
class SplitTestUnit final : public TableToolUnitOf<SplitSettings, SplitTestPage> {
public:
    SplitTestUnit() : TableToolUnitOf(tableToolKindOf(TableToolId::splitColumn)) {}
    // Registers nothing, so this page's separator is not part of the project text.
    void registerItems(project::SettingsRegistry&) override {}
};

// Starts with the row tools alone; a test that needs a split page adds SplitTestUnit itself,
// before it shows that page. w comes before tools because the tool is built on w.window, and
// page() casts unchecked, so the id must match the page type.
struct ToolsWindowTest : testing::Test {
    ShownMainWindow w;
    TableToolsTool* tools = new TableToolsTool(w.window);

    TableToolsWindow* open(TableToolId id) {
        tools->showPage(int(id));
        return tools->window();
    }
    template <class Page> Page* page(TableToolId id) {
        return static_cast<Page*>(tools->unit(int(id))->page());
    }
    QStringList column(int col, int last) { return columnTexts(w.grid(), col, last); }
    int slot() { return w.ws().activeIndex(); }
};

TEST_F(ToolsWindowTest, PagesAndMenuFollowTheCatalogAndAPluggedPageTakesItsPlace) {
    tools->addUnit(std::make_unique<SplitTestUnit>());
    // Read before the window is opened: the menu follows the added units and does not wait for the
    // pages to be shown.
    const QStringList menu = [&] {
        QStringList out;
        for (QAction* a : tools->toolMenu()->actions())
            out << a->text();
        return out;
    }();
    EXPECT_EQ(menu, (QStringList{"Объединение строк", "Размножение строк",
                                 "Удаление дублей строк/Подсветка дублей", "Разбить столбец"}));
    TableToolsWindow* window = open(TableToolId::DuplicateRows);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), kTableToolsCaption);
    EXPECT_EQ(window->pages()->count(), 4);
    EXPECT_EQ(window->pages()->tabText(window->pages()->currentIndex()),
              QStringLiteral("Удаление дублей строк/Подсветка дублей"));
    EXPECT_EQ(window->startSpin()->maximum(), tools::kFrameRowMax);
    // The toolbar button opens the page shown last.
    window->close();
    tools->windowAction()->trigger();
    EXPECT_EQ(window->currentOrder(), int(TableToolId::DuplicateRows));
}

TEST_F(ToolsWindowTest, TheWindowBelongsToTheMainWindowAndItsHelpButtonOpensItsPage) {
    QList<QUrl> opened;
    // Catches the address instead of starting a browser. Returning true reports it as opened.
    w.window.setUrlOpener([&](const QUrl& url) {
        opened.append(url);
        return true;
    });
    TableToolsWindow* window = open(TableToolId::MergeRows);
    EXPECT_EQ(window->parentWidget(), &w.window);
    // The native windows must be linked as well as the widgets, since the window system keeps a
    // transient window above its parent by this link.
    EXPECT_EQ(window->windowHandle()->transientParent(), w.window.windowHandle());
    window->helpButton()->click();
    ASSERT_EQ(opened.size(), 1);
    ASSERT_TRUE(opened[0].isLocalFile());
    EXPECT_TRUE(QFileInfo(opened[0].toLocalFile()).isFile());
    EXPECT_EQ(QFileInfo(opened[0].toLocalFile()).fileName(), QStringLiteral("table_tools.html"));
    // The fragment is built from the page's order, and merging rows is order 5.
    EXPECT_EQ(opened[0].fragment(), QStringLiteral("tool-5"));

    // Every tool's page has its section on the help page, headed by the page's caption.
    QFile page(opened[0].toLocalFile());
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    for (int order = 1; order <= int(TableToolId::CutText); ++order) {
        const QString caption = tableToolKindOf(TableToolId(order)).caption;
        // The heading must be plain text: the group stops at the first "<", so markup inside it
        // would make the match fail.
        const QRegularExpression heading(QStringLiteral("<h2 id=\"tool-%1\">([^<]*)</h2>").arg(order));
        const QRegularExpressionMatch match = heading.match(html);
        ASSERT_TRUE(match.hasMatch()) << "no section tool-" << order << " for " << caption.toStdString();
        // Spaces are dropped on both sides, so the help page may space a caption differently but
        // not word it differently.
        EXPECT_EQ(match.captured(1).remove(QLatin1Char(' ')), QString(caption).remove(QLatin1Char(' ')));
    }
}

TEST_F(ToolsWindowTest, RunMergesRowsMarksTheTabAndRestoresTheButtons) {
    w.load({{"key", "val"}, {"A", "1"}, {"a", "2"}, {"B", "3"}});
    markUnmodified(w.ws(), slot());
    TableToolsWindow* window = open(TableToolId::MergeRows);
    window->runButton()->click();
    // "A" and "a" count as one key, so row 3 is folded into row 2 as "1,2". "B" moves up to row 3
    // and row 4 is left empty.
    EXPECT_EQ(column(2, 4), (QStringList{"val", "1,2", "3", ""}));
    EXPECT_EQ(w.notifier.texts(), QStringList{QStringLiteral("Объединено строк: 1")});
    EXPECT_TRUE(w.ws().activeSheet()->modified());
    EXPECT_TRUE(w.window.undoAction()->isEnabled());
    EXPECT_TRUE(window->runButton()->isEnabled());
    EXPECT_FALSE(window->stopButton()->isEnabled());
    EXPECT_TRUE(window->gauge()->isHidden());
    // The tab must be released at the end of the run, or it would go on refusing to be closed.
    EXPECT_FALSE(w.ws().isBusy(slot()));
}

// A tool's closing box comes once the run is over: the tab free, the gauge gone, the status bar saying what
// changed; not over a gauge that still says it is finishing.
TEST_F(ToolsWindowTest, TheToolsClosingBoxComesAfterTheRunHasEnded) {
    w.load({{"key", "val"}, {"A", "1"}, {"a", "2"}, {"B", "3"}});
    TableToolsWindow* window = open(TableToolId::MergeRows);
    // The first three fields start with the opposite of what is expected, so the test fails if the
    // box never calls back.
    struct Seen {
        bool busy = true;
        bool gaugeShown = true;
        bool stopEnabled = true;
        QString status;
    } seen;
    // Runs while the box is being shown, which makes it a sample of the state the user sees behind
    // the box.
    w.notifier.onShow = [&](const QString&) {
        seen = {w.ws().isBusy(slot()), window->gauge()->isVisible(), window->stopButton()->isEnabled(),
                w.window.runEndMessage()};
    };
    window->runButton()->click();
    ASSERT_EQ(w.notifier.texts(), QStringList{QStringLiteral("Объединено строк: 1")});
    EXPECT_FALSE(seen.busy);
    EXPECT_FALSE(seen.gaugeShown);
    EXPECT_FALSE(seen.stopEnabled);
    // One cell changed, "1" to "1,2", and one row went. The row that only moved up is not counted
    // as changed.
    EXPECT_EQ(seen.status, QStringLiteral("Готово. Изменено ячеек: 1, удалено строк: 1"));
}

TEST_F(ToolsWindowTest, DuringARunTheTabCannotBeClosedAndStopEndsAWatchingTool) {
    w.load({{"c"}, {"a,b"}, {"c,d"}, {"e,f"}, {"g,h"}});
    tools->addUnit(std::make_unique<SplitTestUnit>());
    TableToolsWindow* window = open(TableToolId::splitColumn);
    auto* page = this->page<SplitTestPage>(TableToolId::splitColumn);
    int rows = 0;
    // Called from inside the run, so the checks on the buttons and the tab see the running state.
    // They are made once, on the first row.
    page->onRow = [&] {
        if (++rows == 1) {
            EXPECT_FALSE(window->runButton()->isEnabled());
            EXPECT_TRUE(window->stopButton()->isEnabled());
            w.window.closeTabAction()->trigger();
            EXPECT_TRUE(w.notifier.texts().isEmpty()); // no message box: the status bar says it
            EXPECT_EQ(w.window.statusBar()->currentMessage(), app::kTableBusyMessage);
        }
        // Stop is pressed while the second row is being worked on. That row is still finished, and
        // the run ends before the third.
        if (rows == 2)
            window->stopButton()->click();
    };
    // Called directly instead of through the button, because the outcome is needed here.
    const tools::TableToolOutcome outcome = window->runCurrentPage();
    EXPECT_TRUE(outcome.stopped);
    EXPECT_TRUE(w.ws().isAlive(slot()));
    // Rows 2 and 3 were split to "a" and "c"; rows 4 and 5 keep "e,f" and "g,h".
    EXPECT_EQ(column(1, 5), (QStringList{"c", "a", "c", "e,f", "g,h"}));
    // A stopped run keeps the rows it has done, so the tab counts as modified.
    EXPECT_TRUE(w.ws().activeSheet()->modified());
}

TEST_F(ToolsWindowTest, ARunKeepsWorkingOnItsTabWhenTheUserSwitchesTabs) {
    w.load({{"c"}, {"a,b"}, {"c,d"}});
    const int first = slot();
    tools->addUnit(std::make_unique<SplitTestUnit>());
    TableToolsWindow* window = open(TableToolId::splitColumn);
    // A negative value means the second tab does not exist yet, which keeps the hook from creating
    // one for each row.
    int other = -1;
    page<SplitTestPage>(TableToolId::splitColumn)->onRow = [&] {
        if (other < 0) {
            // The new sheet becomes the active one, so from here on the run's sheet and the shown
            // sheet differ.
            other = w.ws().createBlankSheet();
            putTable(w.ws(), other, gridWithRows({{"x"}, {"1,2"}}));
        }
    };
    window->runCurrentPage();
    ASSERT_NE(other, first);
    EXPECT_EQ(w.ws().activeIndex(), other);
    EXPECT_EQ(columnTexts(w.ws().sheet(first).grid(), 2, 3), (QStringList{"", "b", "d"}));
    // "1,2" holds the separator and would have been split had the run followed the active tab.
    EXPECT_EQ(columnTexts(w.ws().sheet(other).grid(), 1, 2), (QStringList{"x", "1,2"}));
    EXPECT_TRUE(w.ws().sheet(first).modified());
    EXPECT_FALSE(w.ws().sheet(other).modified());
}

TEST_F(ToolsWindowTest, HighlightListsGroupsWithoutSnapshotAndSpaceMarksTheGroup) {
    // Rows 3, 6 and 8 form one group: letter case and the trailing space do not set them apart.
    w.load({{"id", "note"}, {"x"}, {"dup"}, {"y"}, {"z"}, {"DUP"}, {"w"}, {"dup "}});
    markUnmodified(w.ws(), slot());
    TableToolsWindow* window = open(TableToolId::DuplicateRows);
    auto* page = this->page<DuplicateRowsPage>(TableToolId::DuplicateRows);
    page->modeButton(tools::DuplicateMode::Highlight)->click();
    page->markWindow()->infoSpin->setValue(1);
    window->runButton()->click();
    // Highlighting only looks at the table, so there is no modified mark and no undo step until a
    // group is marked.
    EXPECT_FALSE(w.ws().activeSheet()->modified());
    EXPECT_FALSE(w.ws().activeSheet()->undoAvailable());
    EXPECT_TRUE(page->groupPanel()->isVisibleTo(window));
    // One group with three rows in it, hence 1/3.
    EXPECT_EQ(page->summaryLabel()->text(), QStringLiteral("Разных дублей/всего дублей: 1/3 >>>"));
    ASSERT_EQ(page->groupList()->count(), 1);
    EXPECT_EQ(page->groupList()->item(0)->text(), QStringLiteral("dup"));
    ASSERT_EQ(page->rowList()->count(), 3);
    // The list shows grid row numbers, so its second entry is row 6. The row's own spelling,
    // "DUP", travels in the item's data.
    EXPECT_EQ(page->rowList()->item(1)->text(), QStringLiteral("6"));
    EXPECT_EQ(page->rowList()->item(1)->data(Qt::UserRole + 1).toString(), QStringLiteral("DUP"));
    const app::RowHighlight& highlight = w.window.gridViewState().highlightedRows();
    EXPECT_TRUE(highlight.contains(3) && highlight.contains(6) && highlight.contains(8));
    EXPECT_EQ(w.window.activePage()->view()->currentGridRow(), 3);

    page->rowList()->setCurrentRow(1);
    QTest::keyClick(page->rowList(), Qt::Key_Space);
    // Space marks the other rows of the group with the text of the chosen one: rows 3 and 8 name
    // "DUP", while row 6 stays blank.
    EXPECT_EQ(column(2, 8), (QStringList{"note", "", "Дубль с: DUP", "", "", "", "", "Дубль с: DUP"}));
    EXPECT_TRUE(w.ws().activeSheet()->modified());
    EXPECT_TRUE(w.ws().activeSheet()->undoAvailable());

    // Another page ends the highlight at once.
    window->showPageOfOrder(int(TableToolId::MergeRows));
    EXPECT_FALSE(w.window.gridViewState().highlightedRows().isOn());
}

TEST_F(ToolsWindowTest, TheMergeRowsExtraColumnsFieldHasItsLabel) {
    TableToolsWindow* window = open(TableToolId::MergeRows);
    QLineEdit* field = page<MergeRowsPage>(TableToolId::MergeRows)->extraColumnsEdit();
    const QLabel* label = nullptr;
    for (const QLabel* l : window->findChildren<QLabel*>())
        if (l->buddy() == field)
            label = l;
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isVisibleTo(window));
    EXPECT_TRUE(label->text().startsWith(QStringLiteral("Другие столбцы, в которых тоже нужно объединить")));
}

TEST_F(ToolsWindowTest, ModesShowAndHideTheirControlsAndTheLogSpeaksFirst) {
    TableToolsWindow* window = open(TableToolId::DuplicateRows);
    auto* page = this->page<DuplicateRowsPage>(TableToolId::DuplicateRows);
    page->modeButton(tools::DuplicateMode::DeleteByTitle)->click();
    // The additional key columns have no part in a comparison by title, so the field is off in
    // this mode and comes back with Delete.
    EXPECT_FALSE(page->extraKeyColumnsEdit()->isEnabled());
    EXPECT_FALSE(page->groupPanel()->isVisibleTo(window));
    page->modeButton(tools::DuplicateMode::Delete)->click();
    EXPECT_TRUE(page->extraKeyColumnsEdit()->isEnabled());
    // No run has filled the log yet, so copying it gives a message instead of text.
    page->copyTitleLog();
    EXPECT_EQ(w.notifier.texts(), QStringList{tools::kNoTitleLogMessage});

    w.load(
        {{"t"}, {"Смартфон Samsung Galaxy A52 128GB черный"}, {"Смартфон Samsung Galaxy A52 128GB черный"}});
    page->modeButton(tools::DuplicateMode::DeleteByTitle)->click();
    window->runButton()->click();
    page->copyTitleLog();
    // [CSVCS] parts the columns and [CSVLB] the lines: first the header pair, then the row that
    // was kept and the one deleted as its double.
    EXPECT_EQ(
        QGuiApplication::clipboard()->text(),
        QStringLiteral("Оригинал[CSVCS]Дубль (удален)[CSVLB]Смартфон Samsung Galaxy A52 128GB черный[CSVCS]"
                       "Смартфон Samsung Galaxy A52 128GB черный"));
}

TEST_F(ToolsWindowTest, SettingsTravelThroughTheProjectItems) {
    auto& items = w.window.session().projectItems();
    // The tagged format of the project file: read what the registry itself writes.
    const QString before = items.writeText();
    EXPECT_TRUE(before.contains(QStringLiteral("F11_RB2")));
    EXPECT_TRUE(before.contains(QStringLiteral("F51_SE1")));
    EXPECT_TRUE(before.contains(QStringLiteral("ITEXTVARIABLES_1")));
    EXPECT_FALSE(before.contains(QStringLiteral("F11_SPIN9")));
    tools->rememberSeparator(QStringLiteral("|"));
    TableToolsWindow* window = open(TableToolId::DuplicateRows);
    auto* page = this->page<DuplicateRowsPage>(TableToolId::DuplicateRows);
    page->modeButton(tools::DuplicateMode::Highlight)->click();
    page->preReplaceWindow()->rulesEdit->setPlainText(QStringLiteral("a|b"));
    window->startSpin()->setValue(5);
    const QString written = items.writeText();
    // Puts the defaults back, so that the values found after the second read must come from the
    // written text. The page pointer is used across both reads, so they have to update the page in
    // place.
    ASSERT_TRUE(items.readText(before));
    EXPECT_EQ(page->settings().rows.mode, tools::DuplicateMode::Delete);
    EXPECT_EQ(window->startSpin()->value(), 2);
    ASSERT_TRUE(items.readText(written));
    EXPECT_EQ(page->settings().rows.mode, tools::DuplicateMode::Highlight);
    EXPECT_EQ(page->settings().preReplaceRules, QStringLiteral("a|b"));
    EXPECT_EQ(window->startSpin()->value(), 5);
    EXPECT_EQ(tools->rememberedSeparator(), QStringLiteral("|"));
}

TEST_F(ToolsWindowTest, DoubleClickGivesTheShownWindowTheColumn) {
    w.load({{"a", "b", "c"}, {"1", "2", "3"}});
    TableToolsWindow* window = open(TableToolId::MergeRows);
    app::ui::GridView* view = w.window.activePage()->view();
    // Model indexes count from 0: this is grid row 2, column 3, which is why the column field must
    // show 3.
    const QRect cell = view->visualRect(view->model()->index(1, 2));
    // visualRect gives viewport coordinates, so the click has to go to the viewport and not to the
    // view.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(window->columnSpin()->value(), 3);
}

TEST_F(ToolsWindowTest, SplitRequestRunsThePageFromRowTwoAndClosesTheWindow) {
    w.load({{"a", ""}, {"x;y", ""}, {"p;q", ""}});
    tools->addUnit(std::make_unique<SplitTestUnit>());
    tools->showWindow();
    // Left as it is, this end row would stop the run after row 2. The request must reset it to 0,
    // which runs to the end of the table; the split of row 3 shows that it did.
    tools->window()->endSpin()->setValue(2);
    // The selection picks column 1 only; its row does not limit the run, which starts at row 2.
    w.window.activePage()->view()->selectGridCell(1, 3);
    tools->splitAction()->trigger();
    DataRequestWindow* request = tools->dataRequestWindow();
    ASSERT_TRUE(request && request->isVisible());
    EXPECT_EQ(request->windowTitle(), tools::kDataRequestCaption);
    EXPECT_EQ(request->promptLabel()->text(),
              QStringLiteral("Разбить столбец 1 на несколько (по указанному ниже символу)"));
    EXPECT_EQ(request->separatorEdit()->text(), QStringLiteral(","));

    // A split without a separator is refused with a message, and the request stays open for
    // another try.
    request->separatorEdit()->setText(QString());
    request->runButton()->click();
    EXPECT_EQ(w.notifier.texts(), QStringList{tools::kSplitNeedsSeparatorMessage});
    EXPECT_TRUE(request->isVisible());

    request->separatorEdit()->setText(QStringLiteral(";"));
    request->runButton()->click();
    EXPECT_FALSE(request->isVisible());
    EXPECT_EQ(column(1, 3), (QStringList{"a", "x", "p"}));
    EXPECT_EQ(column(2, 3), (QStringList{"", "y", "q"}));
    TableToolsWindow* window = tools->window();
    // A run started by the request closes the tools window as well, although it was open before.
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->startSpin()->value(), 2);
    EXPECT_EQ(window->endSpin()->value(), 0);
    EXPECT_EQ(tools->rememberedSeparator(), QStringLiteral(";"));

    // A run the user starts later leaves the window open.
    tools->showWindow();
    window->runButton()->click();
    EXPECT_TRUE(window->isVisible());
}

TEST_F(ToolsWindowTest, JoinNeedsSeveralSelectedColumnsAndOffersTheLastSeparator) {
    w.load({{"a", "b", "c", "d"}, {"1", "2", "3", "4"}});
    app::ui::GridView* view = w.window.activePage()->view();
    // One column is not enough for a join, so this selection brings the message and no request.
    view->selectGridCell(2, 2);
    tools->joinAction()->trigger();
    EXPECT_EQ(w.notifier.texts(), QStringList{tools::kSelectColumnsFirstMessage});
    tools->rememberSeparator(QStringLiteral("#"));
    // Left column, top row, right column, bottom row: columns 2 to 4, which the request lists one
    // by one.
    view->selectGridRange({2, 1, 4, 2});
    tools->joinAction()->trigger();
    DataRequestWindow* request = tools->dataRequestWindow();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->request().columns, (QList<int>{2, 3, 4}));
    EXPECT_EQ(request->promptLabel()->text(),
              QStringLiteral("Объединить столбцы 2->4 в один (с указанным ниже разделителем)"));
    EXPECT_EQ(request->separatorEdit()->text(), QStringLiteral("#"));
    request->separatorEdit()->setText(QString());
    request->runButton()->click(); // an empty separator is allowed for a join
    // The empty text replaces "#", so it is remembered as a choice like any other separator. No
    // join page is installed in this fixture, so the table is not checked.
    EXPECT_EQ(tools->rememberedSeparator(), QString());
}

} // namespace

TEST_F(ToolsWindowTest, TheMainWindowsLaunchersOpenTheInstalledPages) {
    app::ui::ToolLaunchers& launchers = w.window.launchers();
    // The pages installed so far open from the drop-down of the toolbar button; the others wait.
    EXPECT_TRUE(launchers.launcher(QStringLiteral("N48"))->isEnabled());
    EXPECT_FALSE(launchers.launcher(QStringLiteral("N52"))->isEnabled());
    tools->addUnit(std::make_unique<SplitTestUnit>());
    // Triggering a disabled action does nothing, so the launcher must be on before it is used
    // below.
    ASSERT_TRUE(launchers.launcher(QStringLiteral("N52"))->isEnabled());
    launchers.launcher(QStringLiteral("N52"))->trigger();
    ASSERT_TRUE(tools->window());
    EXPECT_EQ(tools->window()->currentOrder(), int(TableToolId::splitColumn));
    // The window is already open, so this launcher switches its page.
    launchers.launcher(QStringLiteral("N49"))->trigger();
    EXPECT_EQ(tools->window()->currentOrder(), int(TableToolId::multiplyRows));
    // The toolbar button is the same action object in both places, not a copy that would need its
    // state kept in step.
    EXPECT_EQ(tools->windowAction(), launchers.launcher(QStringLiteral("ToolButton6")));
}

// "Размножение строк" over a table long enough to take many gauge steps: the running state shows at the
// first turn of the event loop after "Выполнить", before any row is done; a second press does nothing;
// Stop ends the run with the rows done so far multiplied and the others as they were, and the status bar
// says it stopped.
TEST_F(ToolsWindowTest, MultiplyingShowsItRunsAtOnceIgnoresASecondPressAndStopsWithTheRowsDoneSoFar) {
    // Long enough for the gauge to reach a tenth and for Stop to arrive well before the end.
    constexpr int kRows = 200000;
    {
        // The header, kRows data rows and one empty row at the end.
        app::Grid table(3, kRows + 2);
        table.setCellAtColRow(1, 1, QStringLiteral("list"));
        for (int r = 2; r <= kRows + 1; ++r)
            table.setCellAtColRow(1, r, QStringLiteral("a%1,b%1").arg(r));
        putTable(w.ws(), slot(), std::move(table));
    }
    TableToolsWindow* window = open(TableToolId::multiplyRows);
    struct Seen {
        bool turned = false;
        bool runEnabled = true;
        bool stopEnabled = false;
        bool gaugeShown = false;
        int gaugeMaximum = -1;
        bool tableUntouched = false;
        bool secondRunRan = true;
        bool stopPressed = false;
    } seen;
    // Queued before the button is pressed. The click below returns only after the run, so this
    // code can get its turn only when the run itself lets the event loop go round.
    QTimer::singleShot(0, window, [&] {
        seen.turned = true;
        seen.runEnabled = window->runButton()->isEnabled();
        seen.stopEnabled = window->stopButton()->isEnabled();
        seen.gaugeShown = window->gauge()->isVisible();
        seen.gaugeMaximum = window->gauge()->maximum();
        seen.tableUntouched = w.grid().cellAtColRow(1, 2) == QStringLiteral("a2,b2");
        // Two ways to a second run: the click meets a disabled button, and the direct call has to
        // refuse by reporting that it did not run.
        QTest::mouseClick(window->runButton(), Qt::LeftButton);
        seen.secondRunRan = window->runCurrentPage().ran;
    });
    // Stop once the gauge shows a tenth done.
    QTimer stopper;
    QObject::connect(&stopper, &QTimer::timeout, window, [&] {
        // The maximum is 0 until the run has a percentage to show, so the value means tenths done
        // only once the maximum is 100. The flag makes sure that Stop is pressed once.
        if (!seen.stopPressed && window->gauge()->maximum() == 100 && window->gauge()->value() >= 10) {
            seen.stopPressed = true;
            QTest::mouseClick(window->stopButton(), Qt::LeftButton);
        }
    });
    stopper.start(0);
    QTest::mouseClick(window->runButton(), Qt::LeftButton);
    stopper.stop();

    ASSERT_TRUE(seen.turned);
    EXPECT_FALSE(seen.runEnabled);
    EXPECT_TRUE(seen.stopEnabled);
    EXPECT_TRUE(seen.gaugeShown);
    EXPECT_EQ(seen.gaugeMaximum, 0); // activity: no percentage yet
    EXPECT_TRUE(seen.tableUntouched);
    EXPECT_FALSE(seen.secondRunRan);
    ASSERT_TRUE(seen.stopPressed);

    // The table: the first `done` rows became two rows each, the rest follow unchanged.
    const app::Grid& g = w.grid();
    // Counts the source rows already multiplied. Source row done + 2 should now fill two rows:
    // with done 0, rows 2 and 3 hold "a2" and "b2". The loop ends at the first cell that still
    // reads "aN,bN".
    int done = 0;
    int row = 2;
    while (g.cellAtColRow(1, row) == QStringLiteral("a%1").arg(done + 2)) {
        ASSERT_EQ(g.cellAtColRow(1, row + 1), QStringLiteral("b%1").arg(done + 2));
        row += 2;
        ++done;
    }
    EXPECT_GT(done, 0);
    // Equality would mean that the run reached the end and Stop had no effect.
    EXPECT_LT(done, kRows);
    // The row goes on from where the loop above stopped, so a row lost or repeated at the point of
    // stopping shows up at once.
    for (int source = done + 2; source <= kRows + 1; ++source, ++row)
        ASSERT_EQ(g.cellAtColRow(1, row), QStringLiteral("a%1,b%1").arg(source)) << source;
    // Each multiplied row adds one: with 5 done, the last filled row is 200001 + 5 = 200006.
    EXPECT_EQ(app::GETLastRow(g), kRows + 1 + done);

    EXPECT_TRUE(w.window.runEndMessage().startsWith(QStringLiteral("Остановлено на ")));
    EXPECT_TRUE(window->runButton()->isEnabled());
    EXPECT_FALSE(window->stopButton()->isEnabled());
    EXPECT_FALSE(w.ws().isBusy(slot()));
}

// Every run of the window ends with what it changed in the main window's status bar, and the window keeps
// its size (the gauge has its place whether shown or not).
TEST_F(ToolsWindowTest, ARunSaysWhatItChangedAndTheWindowKeepsItsSize) {
    w.load({{"list"}, {"a,b"}, {"c"}, {"d,e,f"}});
    TableToolsWindow* window = open(TableToolId::multiplyRows);
    // Size and button position are noted before the run, while the gauge is still hidden.
    const QSize size = window->size();
    const QPoint stopAt = window->stopButton()->pos();
    window->runButton()->click();
    EXPECT_EQ(columnTexts(w.grid(), 1, 7), (QStringList{"list", "a", "b", "c", "d", "e", "f"}));
    // "a,b" became "a" and "b" was added after it; "c" only moved; "d,e,f" became "d", "e", "f".
    EXPECT_EQ(w.window.runEndMessage(), QStringLiteral("Готово. Изменено ячеек: 2, добавлено строк: 3"));
    // Lets pending layout work take effect first; otherwise a change of size still waiting in the
    // queue would be missed.
    QCoreApplication::processEvents();
    EXPECT_EQ(window->size(), size);
    EXPECT_EQ(window->stopButton()->pos(), stopAt);
}
