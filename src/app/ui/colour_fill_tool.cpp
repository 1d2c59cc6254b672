/*
 * Puts the fill commands on the table toolbar and links the two fill windows to the functions that
 * read or change the colour marks of a tab. The windows' requests arrive here as signals, the
 * active tab is looked up at that moment, and the work goes to functions of the app namespace.
 * Each window is built on first use and held in a QPointer, so later calls reuse it, and a
 * destroyed one reads as null and is built anew. Drawing a map also stores its column width, which
 * a later press on the map needs to turn x into a column.
 */
#include "app/ui/colour_fill_tool.h"
#include "app/ui/command_icons.h"

#include "app/colour_fill.h"
#include "app/grid_view_state.h"
#include "app/notifier.h"
#include "app/ui/colour_fill_windows.h"
#include "app/ui/grid_view.h"
#include "app/ui/help_pages.h"
#include "app/ui/main_window.h"
#include "app/ui/sheet_page.h"
#include "app/ui/table_commands_ui.h"
#include "app/ui/tool_windows.h"
#include "app/workspace.h"

#include <QAction>
#include <QToolBar>

namespace gridora::app::ui {

// The empty entry becomes a blank line before the advice on saving, because join puts a line break
// on both sides of it.
QString fillInfoMessage() {
    return QStringList{
        QStringLiteral("Так как у ячеек компонента таблицы нет свойств цвета, на данный момент окраска "
                       "реализована с помощью наложения отдельного массива данных хранящегося в памяти "
                       "(сетки цветов)."),
        QStringLiteral("При удалениии, перемещении, строк, столбцов и ячеек (а также при изменении "
                       "структуры таблицы другими функциями) необходимо пересчитывать сетку цветов "
                       "отдельно."),
        QStringLiteral("Сейчас это не производится, но планируется это сделать в будущем (по мере "
                       "возможности)."),
        QStringLiteral("Поэтому сейчас сетка цветов может смещаться при перемещении/удалении столбцов и "
                       "строк таблицы."),
        QString(),
        QStringLiteral("Для сохранения таблицы и сетки цветов в файл *.grdp пользуйтесь пунктом главнго "
                       "меню - Файл -> Сохранить CSV как... и в диалоге сохранения выберите тип файла grdp "
                       "(GRIDORA Files)!")}
        .join(QStringLiteral("\r\n"));
}

// The window is the QObject parent and so deletes the tool; the actions are children of the tool
// in turn.
ColourFillTool::ColourFillTool(MainWindow& window) : QObject(&window), window_(window) {
    setObjectName(QStringLiteral("colourFillTool"));
    QToolBar* toolBar = window.tableCommands().toolBar();
    // The hint is set as the action's text, which Qt also shows as the tooltip when no other is
    // given.
    const auto addButton = [&](const QString& name, GridPicture picture, const QString& hint) {
        auto* action = new QAction(gridPictureIcon(picture), hint, this);
        action->setObjectName(name);
        toolBar->addAction(action);
        return action;
    };
    toolBar->addSeparator();
    fillAction_ = addButton(
        QStringLiteral("ToolButton70"), GridPicture::FillCells,
        QStringLiteral(
            "Залить цветом выбранные ячейки (правый клик для сброса заливки в выделенной области)"));
    fillCountsAction_ = addButton(
        QStringLiteral("ToolButton68"), GridPicture::FillCounts,
        QStringLiteral(
            "Посчитать и показать заполненность столбцов таблицы (правый клик для скрытия информации)"));
    fillMapAction_ = addButton(QStringLiteral("ToolButton72"), GridPicture::FillMap,
                               QStringLiteral("Карта заполненности таблицы"));
    connect(fillAction_, &QAction::triggered, this, &ColourFillTool::showFillWindow);
    connect(fillCountsAction_, &QAction::triggered, this, &ColourFillTool::showFillCounts);
    connect(fillMapAction_, &QAction::triggered, this, &ColourFillTool::showFillMapWindow);
    // QAction reports no right clicks, so they are caught on the button the toolbar made for the
    // action. That button exists only after addAction, hence the place of these lines at the end.
    if (QWidget* button = toolBar->widgetForAction(fillAction_))
        onRightPress(*button, [this] { ColorizeSGSelection(kNoColour); });
    if (QWidget* button = toolBar->widgetForAction(fillCountsAction_))
        onRightPress(*button, [this] { hideFillCounts(); });
}

void ColourFillTool::showFillWindow() {
    // The connections belong inside this block: made on every call, they would pile up and run
    // each command several times.
    if (!fillWindow_) {
        fillWindow_ = new FillWindow(&window_);
        window_.adoptToolWindow(*fillWindow_);
        connect(fillWindow_, &FillWindow::colourChosen, this, &ColourFillTool::ColorizeSGSelection);
        connect(fillWindow_, &FillWindow::clearRequested, this, &ColourFillTool::clearAllFill);
        connect(fillWindow_, &FillWindow::infoRequested, this,
                [this] { window_.notifier().show(fillInfoMessage(), MessageKind::Information); });
        // The active index is read inside the lambda, when the signal comes, so the command
        // follows a switch of tabs made while the window is open.
        connect(fillWindow_, &FillWindow::emptyRowsRequested, this, [this](int startColumn) {
            colourRowsByEmptyCells(window_.workspace(), window_.workspace().activeIndex(), startColumn);
        });
        connect(fillWindow_, &FillWindow::longCellsRequested, this, [this](int col, int maxLength) {
            highlightLongCells(window_.workspace(), window_.workspace().activeIndex(), col, maxLength);
        });
        connect(fillWindow_, &FillWindow::helpRequested, this,
                [this] { window_.openHelpPage(help::kColourFill, QStringLiteral("fill")); });
    }
    showToolWindow(*fillWindow_);
}

// Slot and selection come from the same page, so they belong together. The app:: prefix is needed
// because this method hides the function of the same name. Without an active page nothing happens.
void ColourFillTool::ColorizeSGSelection(int code) {
    if (SheetPage* page = window_.activePage())
        app::ColorizeSGSelection(window_.workspace(), page->slot(), page->view()->gridSelection(), code);
}

void ColourFillTool::clearAllFill() {
    app::clearAllFill(window_.workspace(), window_.workspace().activeIndex());
}

// The captions go to the grid view state, not into the table's cells; the repaint brings them to
// the screen.
void ColourFillTool::showFillCounts() {
    Workspace& ws = window_.workspace();
    if (!ws.isAlive(ws.activeIndex()))
        return;
    window_.gridViewState().showHeaderCaptions(fillCountCaptions(ws.sheet(ws.activeIndex()).grid()));
    window_.RePaintCurrentSG();
}

void ColourFillTool::hideFillCounts() {
    window_.gridViewState().hideHeaderCaptions();
    window_.RePaintCurrentSG();
}

void ColourFillTool::showFillMapWindow() {
    if (!fillMapWindow_) {
        fillMapWindow_ = new FillMapWindow(&window_);
        window_.adoptToolWindow(*fillMapWindow_);
        connect(fillMapWindow_, &FillMapWindow::mapRequested, this, &ColourFillTool::drawMap);
        connect(fillMapWindow_, &FillMapWindow::mapPressed, this, &ColourFillTool::onMapPressed);
        connect(fillMapWindow_, &FillMapWindow::helpRequested, this,
                [this] { window_.openHelpPage(help::kColourFill, QStringLiteral("map")); });
    }
    showToolWindow(*fillMapWindow_);
}

void ColourFillTool::drawMap() {
    Workspace& ws = window_.workspace();
    if (!fillMapWindow_ || !ws.isAlive(ws.activeIndex()))
        return;
    const Grid& grid = ws.sheet(ws.activeIndex()).grid();
    // One width serves both the map and its header, which keeps the numbers above their bars.
    const int width = fillMapWindow_->mapClientWidth();
    QString message;
    const std::optional<FillMapGeometry> geometry = fillMapGeometry(grid, width, &message);
    // On failure the old picture and mapColumnWidth_ both stay, so presses on the old map still
    // match it.
    if (!geometry) {
        window_.notifier().show(message, MessageKind::Warning);
        return;
    }
    // With a width of 5, column 3 starts at x = 10, so a press at x = 12 lies on its bar.
    mapColumnWidth_ = geometry->columnWidth;
    fillMapWindow_->showMap(drawFillMap(grid, *geometry, width, fillMapWindow_->longerThan()),
                            drawFillMapHeader(*geometry, width));
}

void ColourFillTool::onMapPressed(int line, int x) {
    if (SheetPage* page = window_.activePage())
        page->view()->scrollToGridPosition(std::max(line, 0) + 1, fillMapColumnAt(x, mapColumnWidth_));
}

} // namespace gridora::app::ui
