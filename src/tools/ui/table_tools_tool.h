#pragma once

#include "tools/data_request.h"
#include "tools/table_tool_frame.h"
#include "tools/ui/data_request_window.h"
#include "tools/ui/table_tool_page.h"
#include "tools/ui/table_tools_window.h"

#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

class QAction;
class QMenu;

namespace gridora::app::ui {
class MainWindow;
}

namespace gridora::tools::ui {

// The table tools of the main window: the window with one page per tool (created when first shown), the
// tool menu that opens it on a page (the drop-down of the toolbar button and the window's "..." button),
// the shared frame fields kept in the project files (F11_SPIN1, F11_SPIN2), the double click that gives the
// window a column, and the data request behind the buttons that split the current column and join the
// selected columns (its separator kept under ITEXTVARIABLES_1). Tools plug in as units (table_tool_page.h);
// the row tools are installed here.
class TableToolsTool final : public QObject {
    Q_OBJECT
public:
    explicit TableToolsTool(app::ui::MainWindow& window);
    ~TableToolsTool() override;

    app::ui::MainWindow& mainWindow() { return mainWindow_; }

    // Adds a tool: registers its project items and gives it its place in the window and the menu.
    TableToolUnit& addUnit(std::unique_ptr<TableToolUnit> unit);
    const std::vector<std::unique_ptr<TableToolUnit>>& units() const { return units_; }
    TableToolUnit* unit(int order) const;

    TableToolFrame frame() const;
    void setFrame(const TableToolFrame& frame);

    void showWindow();
    // Shows the window on the page of the tool at `order` (a tool menu item).
    void showPage(int order);
    TableToolsWindow* window() const { return window_; }
    QMenu* toolMenu() const { return toolMenu_; }
    QAction* windowAction() const { return windowAction_; }

    // What the data request does: the page meant for the request takes it, the window runs it from row 2
    // to the last row and closes when the run ends. False when no page takes it.
    bool runRequest(const ColumnToolRequest& request);
    QString rememberedSeparator() const { return rememberedSeparator_; }
    void rememberSeparator(const QString& separator) { rememberedSeparator_ = separator; }
    // The buttons of the main window that open the data request.
    void requestSplit();
    void requestJoin();
    DataRequestWindow* dataRequestWindow() const { return dataRequest_; }
    QAction* splitAction() const { return splitAction_; }
    QAction* joinAction() const { return joinAction_; }

private:
    void registerProjectItems();
    void rebuildMenu();
    void openDataRequest(DataRequestAction action);

    app::ui::MainWindow& mainWindow_;
    std::vector<std::unique_ptr<TableToolUnit>> units_; // in catalog order
    TableToolFrame frame_;                              // what the window shows once it exists
    QPointer<TableToolsWindow> window_;
    QPointer<DataRequestWindow> dataRequest_;
    QMenu* toolMenu_ = nullptr;
    QAction* windowAction_ = nullptr;
    QAction* splitAction_ = nullptr;
    QAction* joinAction_ = nullptr;
    int lastPage_ = 0;
    QString rememberedSeparator_ = QStringLiteral(",");
};

} // namespace gridora::tools::ui
