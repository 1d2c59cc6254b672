// Every table tool and the restructuring methods tell the grid's views the true extent of what they
// changed: each cell that differs after a run lies in a block the model announced (or after rows or
// columns it inserted, removed or moved), so the grid never keeps drawing old texts.
#include "app/ui/grid_view.h"
#include "app/ui/sheet_page.h"
#include "app/ui/tool_launchers.h"
#include "model_change_recorder.h"
#include "shown_main_window.h"
#include "tools/ui/cell_text_pages.h"
#include "tools/ui/column_tool_pages.h"
#include "tools/ui/generator_pages.h"
#include "tools/ui/product_text_pages.h"
#include "tools/ui/table_rewrite_tools.h"
#include "tools/ui/table_tools_tool.h"
#include "tools/ui/table_tools_window.h"
#include "web/curl_client.h"

#include <QAction>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

using namespace gridora;
using namespace gridora::tools::ui;

namespace {

// Product rows with lists, HTML, duplicates, blanks and an empty column, so that most tools change
// something with their default settings.
app::Grid fixtureTable() {
    return gridWithRows({
        {"Название", "Описание", "Цвет", "", "Размер", "Артикул"},
        {"Стол  красный", "<p>Стол <b>дубовый</b></p>", "red, blue", "", "XL,L", "A-1"},
        {"стол красный", "<p>Стул</p><br>мягкий", "green", "", "M", "A-1"},
        {"Шкаф", "  текст   с  пробелами ", "red", "", "", "B-2"},
        {"Шкаф", "", "", "", "S,M,L", "B-2"},
    });
}

} // namespace

TEST(TableToolExtents, EveryToolTellsTheViewsEveryCellItChanged) {
    ShownMainWindow w;
    auto* tools = new TableToolsTool(w.window);
    installColumnToolUnits(*tools);
    installCellTextToolUnits(*tools);
    installProductTextToolUnits(*tools);
    installGeneratorUnits(*tools);
    tools->showWindow();
    TableToolsWindow* window = tools->window();
    ASSERT_NE(window, nullptr);
    for (int i = 0; i < 40; ++i)
        w.notifier.answerNext(app::MessageAnswer::Yes);
    const int pages = window->pages()->count();
    EXPECT_GE(pages, 20);
    for (int at = 0; at < pages; ++at) {
        window->pages()->setCurrentIndex(at);
        const QString caption = window->pages()->tabText(at);
        for (const int column : {2, 3}) {
            putTable(w.ws(), w.ws().activeIndex(), fixtureTable());
            window->columnSpin()->setValue(column);
            const app::Grid before = w.grid();
            ModelChangeRecorder recorder(*w.window.activePage()->view()->model());
            window->runCurrentPage();
            EXPECT_EQ(recorder.untoldChanges(before, w.grid()), QStringList())
                << caption.toStdString() << ", column " << column;
        }
    }
}

TEST(TableToolExtents, RestructuringPairsIntoHeaderNamesTellsTheEmptiedPairColumns) {
    ShownMainWindow w;
    auto* rewrite = new TableRewriteTools(w.window, web::curlFormPoster());
    putTable(w.ws(), w.ws().activeIndex(),
             gridWithRows({{"ID", "Имя", "Цена", "n", "v", "n", "v"},
                           {"1", "Стол", "10", "Цвет", "red", "Размер", "XL"},
                           {"2", "Стул", "20", "Размер", "M", "Цвет", "blue"}}));
    w.window.launchers().launchersOf(app::ui::ToolWindow::TableRestructuring).first()->trigger();
    TableRestructuringWindow* r = rewrite->restructuringWindow();
    ASSERT_NE(r, nullptr);
    tools::RestructuringSettings s = r->settings(TableRestructuringWindow::Method::PairsToHeaderNames);
    s.startColumn = 4;
    r->setSettings(TableRestructuringWindow::Method::PairsToHeaderNames, s);
    const app::Grid before = w.grid();
    ModelChangeRecorder recorder(*w.window.activePage()->view()->model());
    r->runButton(TableRestructuringWindow::Method::PairsToHeaderNames)->click();
    EXPECT_EQ(w.grid().rowTexts(1), (QStringList{"ID", "Имя", "Цена", "Цвет", "Размер"}));
    EXPECT_EQ(w.grid().rowTexts(2), (QStringList{"1", "Стол", "10", "red", "XL"}));
    EXPECT_EQ(recorder.untoldChanges(before, w.grid()), QStringList());
}
