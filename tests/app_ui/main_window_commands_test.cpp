// The main window's launchers, navigation, counting, XLSX and cell commands, driven as a user does.
#include "app/cell_links.h"
#include "app/csv_file_load.h"
#include "app/grid_primitives.h"
#include "app/grid_view_state.h"
#include "app/ui/cell_hooks.h"
#include "app/ui/counting_commands.h"
#include "app/ui/grid_view.h"
#include "app/ui/main_window.h"
#include "app/ui/navigation_commands.h"
#include "app/ui/navigation_window.h"
#include "app/ui/progress_window.h"
#include "app/ui/sheet_page.h"
#include "app/ui/table_info_window.h"
#include "app/ui/tool_launchers.h"
#include "app/ui/xlsx_commands.h"
#include "app/workspace.h"
#include "app/xlsx_exchange.h"
#include "app/xlsx_reader.h"
#include "fake_desktop_opener.h"
#include "own_user_folders.h"
#include "scripted_notifier.h"
#include "test_time.h"
#include "workspace_fixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace gridora::app;
using namespace gridora::app::ui;
using namespace Qt::StringLiterals;

namespace {

struct Shown {
    QTemporaryDir dir;
    ScriptedNotifier notifier;
    MainWindow window{dir.path(), &notifier};
    QList<QUrl> opened;

    Shown() {
        window.setUrlOpener([this](const QUrl& url) { return opened.append(url), true; });
        window.show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.tabs()->count() > 0; }, kEventWaitMs));
    }
    Workspace& ws() { return window.workspace(); }
    GridView* view() { return window.activePage()->view(); }
    void fill(int cols, int rows) {
        putCells(ws(), ws().activeIndex(), [&](Grid& g) {
            g.resize(cols + 1, rows + 1);
            for (int r = 1; r <= rows; ++r)
                for (int c = 1; c <= cols; ++c)
                    g.setCellAtColRow(c, r, QStringLiteral("%1:%2").arg(c).arg(r));
        });
    }
};

// Every action of the window's menus and toolbars, by text or hint.
QList<QAction*> windowActions(MainWindow& window) {
    QList<QAction*> all;
    std::function<void(QMenu*)> walk = [&](QMenu* menu) {
        for (QAction* a : menu->actions()) {
            all.append(a);
            if (a->menu())
                walk(a->menu());
        }
    };
    for (QAction* top : window.menuBar()->actions())
        if (top->menu())
            walk(top->menu());
    for (QToolBar* bar : window.findChildren<QToolBar*>())
        for (QAction* a : bar->actions()) {
            all.append(a);
            if (a->menu())
                walk(a->menu());
        }
    return all;
}

QAction* actionWithText(MainWindow& window, const QString& text) {
    for (QAction* a : windowActions(window))
        if (a->text() == text || a->toolTip() == text)
            return a;
    return nullptr;
}

} // namespace

TEST(MainWindowCommands, EveryLauncherIsThereWithItsCaptionAndWaitsForItsTool) {
    Shown w;
    ToolLaunchers& launchers = w.window.launchers();
    for (const LauncherEntry& entry : ToolLaunchers::launcherEntries()) {
        QAction* a = launchers.launcher(entry.name);
        ASSERT_NE(a, nullptr) << entry.name.toStdString();
        EXPECT_TRUE(windowActions(w.window).contains(a)) << entry.name.toStdString();
        EXPECT_TRUE(a->text() == entry.caption || a->toolTip() == entry.caption) << entry.name.toStdString();
        EXPECT_FALSE(a->isEnabled()) << entry.name.toStdString(); // no fake window before its tool exists
    }
    for (const TableToolsPage& page : ToolLaunchers::tableToolsPages()) {
        QAction* a = launchers.launcher(page.name);
        ASSERT_NE(a, nullptr) << page.name.toStdString();
        EXPECT_EQ(a->text(), page.caption);
        EXPECT_EQ(a, actionWithText(w.window, page.caption));
    }
    EXPECT_EQ(ToolLaunchers::tableToolsPages().size(), 22);
    for (const char* caption :
         {"Разбить выбранный столбец", "Объединить выбранные столбцы", "Импортировать XLSX",
          "Ассоциировать CSV файлы с программой", "Функции подсчета",
          "Информация о таблице (открыть/закрыть)",
          "Навигация по вкладкам и таблицам (левый клик для навигации по вкладкам, правый - "
          "для навигации по таблице)",
          "Посчитать сумму чисел в выделенных ячейках", "Посчитать среднее значение и скопировать в буфер",
          "Посчитать количество не пустых и пустых выделенных ячеек",
          "Посчитать частотность слов в выделенных ячейках", "Открыть калькулятор Windows"})
        EXPECT_NE(actionWithText(w.window, QString::fromUtf8(caption)), nullptr) << caption;

    // "Открыть таблицу в Excel" is an item of the spreadsheet button's drop-down.
    QToolButton* spreadsheet = nullptr;
    for (QToolButton* b : w.window.findChildren<QToolButton*>())
        if (b->toolTip() == QStringLiteral("Копировать таблицу в Excel / Вставить таблицу из Excel"))
            spreadsheet = b;
    ASSERT_NE(spreadsheet, nullptr);
    ASSERT_NE(spreadsheet->menu(), nullptr);
    EXPECT_TRUE(spreadsheet->menu()->actions().contains(w.window.xlsxCommands().exportAction()));
    EXPECT_EQ(w.window.xlsxCommands().exportAction()->text(), QStringLiteral("Открыть таблицу в Excel"));

    // A tool that registers enables every launcher of its window (two launchers share one here).
    int shown = 0;
    launchers.connectTool(ToolWindow::AddDataFromTable, [&] { ++shown; });
    for (const QString& name : {QStringLiteral("CSV5"), QStringLiteral("ToolButton61")}) {
        ASSERT_TRUE(launchers.launcher(name)->isEnabled());
        launchers.launcher(name)->trigger();
    }
    EXPECT_EQ(shown, 2);
    QList<int> pages;
    launchers.connectTableTools([&](int page) { pages.append(page); }, [](int page) { return page == 8; });
    EXPECT_FALSE(launchers.launcher(QStringLiteral("N48"))->isEnabled()); // its page is not installed
    launchers.launcher(QStringLiteral("N52"))->trigger();
    launchers.launcher(QStringLiteral("ToolButton6"))->trigger();
    EXPECT_EQ(pages, (QList<int>{8, -1}));
}

TEST(MainWindowCommands, TheColumnButtonsAskTheDataRequest) {
    Shown w;
    QStringList requests;
    ToolLaunchers& launchers = w.window.launchers();
    EXPECT_FALSE(launchers.mergeColumnsAction()->isEnabled());
    launchers.connectDataRequest([&](const QString& action) { requests.append(action); });
    launchers.mergeColumnsAction()->trigger();
    launchers.splitColumnAction()->trigger();
    EXPECT_EQ(requests, (QStringList{QStringLiteral("MergeColumns"), QStringLiteral("SplitColumn")}));
}

TEST(MainWindowCommands, NavigationWindowListsTabsAndColumnsAndJumps) {
    Shown w;
    w.window.resize(500, 400);
    w.fill(60, 300);
    putCells(w.ws(), w.ws().activeIndex(), [](Grid& g) { g.setCellAtColRow(2, 1, QString()); });
    w.view()->selectGridCell(3, 3);
    NavigationCommands& nav = w.window.navigationCommands();
    nav.navigationAction()->trigger();
    NavigationWindow* window = nav.navigationWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->columnList()->count() == 60; }, kEventWaitMs));
    EXPECT_EQ(window->columnList()->item(0)->text(), QStringLiteral("1:1"));
    EXPECT_EQ(window->columnList()->item(1)->text(), QStringLiteral("N/A"));
    EXPECT_EQ(window->tabList()->count(), 1);
    EXPECT_EQ(window->tabList()->item(0)->text(), QStringLiteral("Unnamed.csv"));

    // A click on column 30 scrolls it into view and frames it.
    window->selectColumnLine(29);
    EXPECT_EQ(w.window.gridViewState().highlightedColumn(), 30);
    const GridViewport v = w.view()->gridViewport();
    EXPECT_LE(v.leftCol, 30);
    EXPECT_GE(v.leftCol + v.visibleCols - 1, 30);

    // Jumps move only the scroll position.
    navigateActiveGrid(w.window, NavigateMode::BottomRight);
    const GridViewport bottom = w.view()->gridViewport();
    EXPECT_EQ(bottom.topRow + bottom.visibleRows - 1, 300);
    EXPECT_EQ(bottom.leftCol + bottom.visibleCols - 1, 60);
    navigateActiveGrid(w.window, NavigateMode::TopLeft);
    EXPECT_EQ(w.view()->gridViewport().topRow, 1);
    EXPECT_EQ(w.view()->currentGridColumn(), 3);
    EXPECT_EQ(w.view()->currentGridRow(), 3);

    // A new tab joins the list while the window is shown; a click switches back.
    w.ws().createBlankSheet();
    EXPECT_EQ(window->tabList()->count(), 2);
    EXPECT_EQ(window->columnList()->count(), 0);
    window->selectTabLine(0);
    EXPECT_EQ(w.ws().activeIndex(), 0);
    EXPECT_EQ(window->columnList()->count(), 60);

    // The jumps menu of the button.
    EXPECT_EQ(nav.jumpsMenu()->actions().size(), 8);
    EXPECT_EQ(nav.jumpsMenu()->actions().value(4)->text(), QStringLiteral("Право"));
}

TEST(MainWindowCommands, TableInformationFollowsTheActiveTab) {
    Shown w;
    NavigationCommands& nav = w.window.navigationCommands();
    nav.tableInfoAction()->trigger();
    TableInfoWindow* info = nav.tableInfoWindow();
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->isVisible());
    EXPECT_EQ(info->lines(), (QStringList{QStringLiteral("Строк: 0"), QStringLiteral("Столбцов: 0"),
                                          QStringLiteral("Товаров: 0")}));
    const int second = w.ws().createBlankSheet();
    putCells(w.ws(), second, [](Grid& g) { g.setCellAtColRow(4, 12, QStringLiteral("x")); });
    w.ws().setActiveIndex(0);
    w.ws().setActiveIndex(second);
    EXPECT_EQ(info->lines(), (QStringList{QStringLiteral("Строк: 12"), QStringLiteral("Столбцов: 4"),
                                          QStringLiteral("Товаров: 11")}));
    nav.tableInfoAction()->trigger(); // the same button closes it
    EXPECT_FALSE(info->isVisible());
}

TEST(MainWindowCommands, CountingTheSelectedCells) {
    Shown w;
    putCells(w.ws(), w.ws().activeIndex(), [](Grid& g) {
        g.setCellAtColRow(1, 2, QStringLiteral("1.5"));
        g.setCellAtColRow(1, 3, QStringLiteral("2,5"));
        g.setCellAtColRow(1, 4, QStringLiteral("abc"));
        g.setCellAtColRow(2, 2, QStringLiteral("  "));
    });
    CountingCommands& counting = w.window.countingCommands();
    w.view()->selectGridRange({1, 2, 1, 4});
    counting.N88Click();
    counting.N119Click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("2"));
    w.view()->selectGridRange({1, 2, 2, 4});
    counting.N89Click();
    EXPECT_EQ(
        w.notifier.texts(),
        (QStringList{QStringLiteral("4"),
                     QStringLiteral("Всего выделено ячеек: 6\r\nНе пустых ячеек: 3\r\nПустых ячеек: 3")}));
    w.view()->selectGridRange({3, 5, 3, 6});
    counting.N119Click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("0"));
    EXPECT_FALSE(w.ws().activeSheet()->modified());

    EXPECT_FALSE(counting.wordFrequencyAction()->isEnabled());
    int calculators = 0;
    counting.setCalculatorStarter([&] { return ++calculators, false; }); // a failure says nothing
    counting.N111Click();
    EXPECT_EQ(calculators, 1);
    EXPECT_EQ(w.notifier.messages.size(), 2);
}

TEST(MainWindowCommands, OpenCellInBrowserAndCellImages) {
    Shown w;
    putCells(w.ws(), w.ws().activeIndex(), [](Grid& g) {
        g.setCellAtColRow(1, 2, QStringLiteral("https://a.example/1.jpg,https://a.example/2.jpg"));
        g.setCellAtColRow(2, 2, QStringLiteral("Чайник\r\nвторая"));
    });
    CellHooks& hooks = w.window.cellHooks();
    w.view()->selectGridCell(1, 2);
    hooks.N124Click();
    w.view()->selectGridCell(2, 2);
    hooks.N124Click();
    w.view()->selectGridCell(3, 2); // blank: nothing
    hooks.N124Click();
    ASSERT_EQ(w.opened.size(), 3);
    EXPECT_EQ(w.opened[1], QUrl(QStringLiteral("https://a.example/2.jpg")));
    EXPECT_TRUE(w.opened[2].toString().contains(QStringLiteral("/search?q=")));

    QStringList shownImages;
    hooks.setCellImagesViewer([&](const QString& text) { shownImages.append(text); });
    w.view()->selectGridCell(1, 2);
    emit w.window.launchers().cellImagesRequested();
    EXPECT_EQ(shownImages, QStringList{QStringLiteral("https://a.example/1.jpg,https://a.example/2.jpg")});

    // The keys stay free until a tool takes them, then hand it the current cell.
    EXPECT_FALSE(hooks.keyAction(CellHooks::Key::F1)->isEnabled());
    QList<QPoint> cells;
    hooks.setHandler(CellHooks::Key::F1, [&](int, int col, int row) { cells.append({col, row}); });
    hooks.keyAction(CellHooks::Key::F1)->trigger();
    EXPECT_EQ(cells, QList<QPoint>{QPoint(1, 2)});
}

// A right click on «HTTP картинки» shows the cell's images and nothing else: the toolbar's menu does not pop
// up over the preview it opens.
TEST(MainWindowCommands, ARightClickOnHttpImagesOpensNoToolbarMenu) {
    Shown w;
    int requested = 0;
    QObject::connect(&w.window.launchers(), &ToolLaunchers::cellImagesRequested, [&] { ++requested; });
    w.window.launchers().connectTool(ToolWindow::HttpImagesDrawing, [] {});
    QAction* action = w.window.launchers().launchersOf(ToolWindow::HttpImagesDrawing).value(0);
    ASSERT_TRUE(action && action->isEnabled());
    QWidget* button = nullptr;
    for (QToolBar* bar : w.window.findChildren<QToolBar*>())
        if (QWidget* b = bar->widgetForAction(action))
            button = b;
    ASSERT_TRUE(button);
    // The press, then the context menu event the platform brings with it.
    QTest::mouseClick(button, Qt::RightButton);
    const QPoint at = button->rect().center();
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, button->mapToGlobal(at));
    QApplication::sendEvent(button, &menuEvent);
    QWidget* popup = QApplication::activePopupWidget();
    EXPECT_EQ(popup, nullptr) << (popup ? popup->metaObject()->className() : "");
    if (popup)
        popup->close();
    EXPECT_EQ(requested, 1);
}

TEST(MainWindowCommands, OpenCellInBrowserOpensLocalPathsOnThisComputerNeverAsASearch) {
    Shown w;
    const QString file = w.dir.filePath(QStringLiteral("папка с фото/товар 1.jpg"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    const QString missing = w.dir.filePath(QStringLiteral("папка с фото/нет.jpg"));
    const QString nowhere = w.dir.filePath(QStringLiteral("нет папки/нет.jpg"));
    const struct {
        QString cell;
        QList<QUrl> opened;
    } cases[] = {
        {file, {QUrl::fromLocalFile(file)}},
        {QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded), {QUrl::fromLocalFile(file)}},
        {u"  "_s + QUrl::fromLocalFile(file).toString() + u"  "_s, {QUrl::fromLocalFile(file)}},
        {missing, {QUrl::fromLocalFile(QFileInfo(missing).absolutePath())}},
        {QUrl::fromLocalFile(missing).toString(), {QUrl::fromLocalFile(QFileInfo(missing).absolutePath())}},
        {nowhere, {}},
    };
    CellHooks& hooks = w.window.cellHooks();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell.toStdString());
        putCells(w.ws(), w.ws().activeIndex(), [&](Grid& g) { g.setCellAtColRow(1, 2, c.cell); });
        w.opened.clear();
        w.view()->selectGridCell(1, 2);
        hooks.N124Click();
        EXPECT_EQ(w.opened, c.opened);
    }
    // Nothing was found for the last one: the user is told, and no search page opened.
    ASSERT_FALSE(w.notifier.texts().isEmpty());
    EXPECT_TRUE(w.notifier.texts().last().contains(QFileInfo(nowhere).fileName()));
}

// The image download window writes "images/a1.jpg" under its save folder; such references, and paths
// beside the table's file, open on this computer. Lists of local references split as lists of addresses
// do, and a text that looks like a path never goes to a web search.
TEST(MainWindowCommands, OpenCellInBrowserResolvesRelativeReferencesAndNeverSearchesForAPath) {
    Shown w;
    const QString tableFolder = w.dir.filePath(QStringLiteral("tables/"));
    const QString saveFolder = w.dir.filePath(QStringLiteral("Images/"));
    auto makeFile = [](const QString& path) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    };
    for (const QString& path : {saveFolder + "a1.jpg", saveFolder + "a2.jpg", tableFolder + "sub/b.png",
                                w.dir.filePath("abs one.jpg"), w.dir.filePath("abs two.jpg")})
        makeFile(path);
    w.ws().setPath(w.ws().activeIndex(), tableFolder + "table.csv");
    w.window.localReferences().setToolFolder(QStringLiteral("image download"), [&] {
        return ReferenceFolder{saveFolder, QStringLiteral("images/")};
    });
    const auto file = [](const QString& path) { return QUrl::fromLocalFile(path); };
    const struct {
        QString cell;
        QList<QUrl> opened;
        bool missing;
    } cases[] = {
        {"images/a1.jpg,images/a2.jpg", {file(saveFolder + "a1.jpg"), file(saveFolder + "a2.jpg")}, false},
        {w.dir.filePath("abs one.jpg") + "," + w.dir.filePath("abs two.jpg"),
         {file(w.dir.filePath("abs one.jpg")), file(w.dir.filePath("abs two.jpg"))},
         false},
        {"sub/b.png, https://a.example/x.jpg",
         {file(tableFolder + "sub/b.png"), QUrl("https://a.example/x.jpg")},
         false},
        {"a2.jpg", {file(saveFolder + "a2.jpg")}, false},
        // Found nowhere: said, never searched for.
        {"images/gone.jpg,images/a1.jpg", {file(saveFolder + "a1.jpg")}, true},
        {"nothere.jpg", {}, true},
        {"Куртка, синяя", {webSearchUrl(u"Куртка, синяя")}, false},
    };
    CellHooks& hooks = w.window.cellHooks();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell.toStdString());
        putCells(w.ws(), w.ws().activeIndex(), [&](Grid& g) { g.setCellAtColRow(1, 2, c.cell); });
        w.opened.clear();
        const qsizetype messages = w.notifier.texts().size();
        w.view()->selectGridCell(1, 2);
        hooks.N124Click();
        EXPECT_EQ(w.opened, c.opened);
        EXPECT_EQ(w.notifier.texts().size(), messages + (c.missing ? 1 : 0));
        for (const QUrl& url : w.opened)
            EXPECT_FALSE(url.toString().contains(QStringLiteral("/search?")) && c.missing);
    }
    EXPECT_TRUE(w.notifier.texts().last().startsWith(QStringLiteral("Не найдены ни файл, ни его папка: ")));
}

// A supplier's archive may hold a table beside a desktop entry or a script: opening such a cell never hands
// them to the system (whatever they are called), a file that is neither document nor image is handed over
// only when the user says yes, and documents and images open at once.
TEST(MainWindowCommands, OpenCellInBrowserNeverHandsOverProgramsAndAsksForOtherFiles) {
    Shown w;
    const QString folder = w.dir.filePath(QStringLiteral("archive/"));
    auto makeFile = [](const QString& path, const QByteArray& bytes, bool executable) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        if (executable)
            f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    };
    makeFile(folder + "evil.desktop", "[Desktop Entry]\nType=Application\nExec=sh -c 'touch x'\n", false);
    makeFile(folder + "run.sh", "#!/bin/sh\ntouch x\n", true);
    makeFile(folder + "photo.jpg", "#!/bin/sh\ntouch x\n", false); // a script by its bytes
    makeFile(folder + "tool",
             "\x7f"
             "ELF\x02\x01\x01",
             false);                                 // a program by its bytes
    makeFile(folder + "readme", "plain text", true); // no document, but runnable
    makeFile(folder + "report.dat", "plain text", false);
    makeFile(folder + "scan.JPG", "\xff\xd8\xff", true); // unpacked from an archive made on Windows
    w.ws().setPath(w.ws().activeIndex(), folder + "table.csv");
    const QString refused = QStringLiteral("Не открыто: ");
    const struct {
        QString cell;
        QList<MessageAnswer> answers;
        QList<QUrl> opened;
        QString said; // the start of the message, when one
    } cases[] = {
        {"./evil.desktop", {}, {}, refused + QDir::toNativeSeparators(folder + "evil.desktop")},
        {"evil.desktop", {}, {}, refused},
        {"./run.sh", {}, {}, refused},
        {"photo.jpg", {}, {}, refused},
        {"./tool", {}, {}, refused},
        {"./readme", {}, {}, refused},
        {"./report.dat", {MessageAnswer::No}, {}, QStringLiteral("Файл ")},
        {"./report.dat",
         {MessageAnswer::Yes},
         {QUrl::fromLocalFile(folder + "report.dat")},
         QStringLiteral("Файл ")},
        {"scan.JPG", {}, {QUrl::fromLocalFile(folder + "scan.JPG")}, QString()},
    };
    CellHooks& hooks = w.window.cellHooks();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell.toStdString());
        putCells(w.ws(), w.ws().activeIndex(), [&](Grid& g) { g.setCellAtColRow(1, 2, c.cell); });
        w.opened.clear();
        w.notifier.messages.clear();
        for (const MessageAnswer answer : c.answers)
            w.notifier.answerNext(answer);
        w.view()->selectGridCell(1, 2);
        hooks.N124Click();
        EXPECT_EQ(w.opened, c.opened);
        if (c.said.isEmpty()) {
            EXPECT_TRUE(w.notifier.messages.isEmpty()) << w.notifier.texts().join(" | ").toStdString();
        } else {
            ASSERT_EQ(w.notifier.messages.size(), 1);
            EXPECT_TRUE(w.notifier.messages[0].text.startsWith(c.said))
                << w.notifier.messages[0].text.toStdString();
        }
    }
}

// Where no spreadsheet program is set up, the system's opener fails a few seconds after it started: the
// workbook's failure is said then, naming the file (the desktop's own service said only that it started). The
// workbook is written into a lasting folder of the user's own.
TEST(MainWindowCommands, OpenTableInExcelSaysWhenNoProgramOpensTheWorkbook) {
    OwnUserFolders own;
    FakeDesktopOpener opener;
    opener.exitWith(3);
    QTemporaryDir dir;
    ScriptedNotifier notifier;
    MainWindow window(dir.path(), &notifier);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.tabs()->count() > 0; }, kEventWaitMs));
    editCells(window.workspace(), window.workspace().activeIndex(),
              [](Grid& g) { g.setCellAtColRow(1, 1, QStringLiteral("Название")); });
    XlsxCommands& xlsx = window.xlsxCommands();
    xlsx.N126Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notifier.messages.isEmpty(); }, kEventWaitMs));
    const QString workbook = xlsx.lastExportPath();
    // The workbook waits in a folder of the user's own, not in the shared temporary folder, nor in the
    // runtime folder that goes with the session: in the cache folder, where it outlives the program.
    EXPECT_EQ(QFileInfo(workbook).absolutePath(),
              QDir(own.cache.path()).filePath(QStringLiteral("gridora/workbooks")));
    EXPECT_EQ(opener.calls(), QStringList{FakeDesktopOpener::call(workbook)});
    EXPECT_EQ(
        notifier.texts(),
        QStringList{QStringLiteral("Не удалось открыть книгу ") + QDir::toNativeSeparators(workbook) +
                    QStringLiteral(" в программе для таблиц: в системе не настроена программа для файлов "
                                   "этого типа (xdg-open завершилась с кодом 3).")});
}

// Without a cache folder of the user's own the workbook is refused with a word: it never goes to a folder of
// the run alone, which would take it, and what the user saves in it, away at exit.
TEST(MainWindowCommands, OpenTableInExcelNeedsALastingFolderOfTheUsersOwn) {
    OwnUserFolders own;
    for (const QTemporaryDir* open : {&own.runtime, &own.cache})
        ASSERT_TRUE(QFile::setPermissions(open->path(), QFileDevice::Permissions(0x7777)));
    FakeDesktopOpener opener;
    QTemporaryDir dir;
    ScriptedNotifier notifier;
    MainWindow window(dir.path(), &notifier);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.tabs()->count() > 0; }, kEventWaitMs));
    XlsxCommands& xlsx = window.xlsxCommands();
    xlsx.N126Click();
    // The folder is named, with what to change.
    EXPECT_EQ(notifier.texts(),
              QStringList{QStringLiteral("Не удалось записать книгу XLSX: нет папки для книг в "
                                         "папке кэша пользователя, доступной только вам: в папку %1 могут "
                                         "писать и другие пользователи; уберите у них это право командой "
                                         "chmod go-w %1.")
                              .arg(own.cache.path())});
    EXPECT_TRUE(xlsx.lastExportPath().isEmpty()) << xlsx.lastExportPath().toStdString();
    EXPECT_TRUE(opener.calls().isEmpty());
}

// «Остановить» in the progress window, pressed part-way through an import, leaves the rows read in a tab
// named as a part of the workbook, and the message says how many rows were read.
TEST(MainWindowCommands, AnImportStoppedFromItsProgressWindowLeavesAPartNamedSo) {
    Shown w;
    const int rows = 100000;
    const QString workbook = w.dir.filePath(QStringLiteral("книга.xlsx"));
    {
        Grid table(3, rows + 1);
        for (int r = 1; r <= rows; ++r) {
            table.setCellAtColRow(1, r, QStringLiteral("Товар %1").arg(r));
            table.setCellAtColRow(2, r, QString::number(r));
        }
        NullProgress quiet;
        ASSERT_TRUE(writeTableToXlsx(table, workbook, quiet).written);
    }
    // Pressed at the first event the window pumps once its gauge has passed 30 %.
    QTimer stopper;
    QObject::connect(&stopper, &QTimer::timeout, [&] {
        ProgressWindow& progress = w.window.progressWindow();
        if (progress.isVisible() && progress.percent() >= 30) {
            stopper.stop();
            auto* stop = progress.findChild<QPushButton*>(QStringLiteral("stopButton"));
            if (!stop) {
                ADD_FAILURE() << "the progress window has no button «Остановить»";
                progress.close();
                return;
            }
            QTest::mouseClick(stop, Qt::LeftButton);
        }
    });
    stopper.start(1);
    XlsxCommands& xlsx = w.window.xlsxCommands();
    xlsx.chooseXlsxFile = [&] { return workbook; };
    const qsizetype said = w.notifier.texts().size();
    xlsx.N8Click();
    stopper.stop();
    EXPECT_FALSE(w.window.progressWindowShown());
    const Sheet& part = w.ws().sheet(w.ws().activeIndex());
    const int read = GETLastRow(part.grid());
    EXPECT_GT(read, 1);
    EXPECT_LT(read, rows);
    EXPECT_EQ(part.grid().cellAtColRow(1, read), QStringLiteral("Товар %1").arg(read));
    EXPECT_EQ(w.notifier.texts().mid(said), QStringList{stoppedLoadMessage(workbook, read)});
    EXPECT_EQ(w.window.tabs()->tabText(w.window.tabs()->currentIndex()),
              QStringLiteral("Unnamed.csv (часть файла книга.xlsx)"));
}

TEST(MainWindowCommands, XlsxExportAndImportThroughTheCommands) {
    Shown w;
    editCells(w.ws(), w.ws().activeIndex(), [](Grid& g) {
        g.setCellAtColRow(1, 1, QStringLiteral("Название"));
        g.setCellAtColRow(2, 1, QStringLiteral("Цена"));
        g.setCellAtColRow(1, 2, QStringLiteral("Чайник"));
        g.setCellAtColRow(2, 2, QStringLiteral("3,5"));
    });
    XlsxCommands& xlsx = w.window.xlsxCommands();
    xlsx.setExportFolder(w.dir.filePath(QStringLiteral("export")));
    xlsx.N126Click();
    ASSERT_EQ(w.opened.size(), 1) << w.notifier.texts().join(" | ").toStdString();
    const QString workbook = w.opened[0].toLocalFile();
    EXPECT_EQ(workbook, xlsx.lastExportPath());
    XlsxReader reader;
    ASSERT_TRUE(reader.open(workbook)) << reader.errorText().toStdString();
    EXPECT_EQ(reader.sheetName(), QStringLiteral("Unnamed"));

    // The active tab has a table: the import goes to a new tab, which is modified and has no file.
    xlsx.chooseXlsxFile = [&] { return workbook; };
    xlsx.N8Click();
    ASSERT_EQ(w.ws().slotCount(), 2);
    EXPECT_EQ(w.ws().activeIndex(), 1);
    const Sheet& imported = w.ws().sheet(1);
    EXPECT_EQ(imported.grid().cellAtColRow(1, 2), QStringLiteral("Чайник"));
    EXPECT_EQ(imported.grid().cellAtColRow(2, 2), QStringLiteral("3,5"));
    EXPECT_TRUE(imported.modified());
    EXPECT_EQ(w.window.tabs()->tabText(1), QStringLiteral("Unnamed.csv"));
    EXPECT_EQ(w.window.activePage()->view()->model()->rowCount(), 4);

    // A fresh tab takes the next import itself.
    const int fresh = w.ws().createBlankSheet();
    xlsx.N8Click();
    EXPECT_EQ(w.ws().slotCount(), 3);
    EXPECT_EQ(w.ws().sheet(fresh).grid().cellAtColRow(1, 1), QStringLiteral("Название"));
    // A file that is no workbook opens no tab of its own: the message is said and the tab before stays
    // active.
    const int before = w.ws().activeIndex();
    const int slotsBefore = w.ws().slotCount();
    const int tabs = w.window.tabs()->count();
    const QString text = w.dir.filePath(QStringLiteral("не книга.xlsx"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Название;Цена\r\n");
    file.close();
    xlsx.chooseXlsxFile = [&] { return text; };
    const qsizetype messages = w.notifier.texts().size();
    xlsx.N8Click();
    EXPECT_EQ(w.notifier.texts().size(), messages + 1);
    EXPECT_EQ(w.ws().slotCount(), slotsBefore + 1);
    EXPECT_FALSE(w.ws().isAlive(slotsBefore));
    EXPECT_EQ(w.ws().activeIndex(), before);
    EXPECT_EQ(w.window.tabs()->count(), tabs);
}
