#pragma once

#include "product/table_merge.h"
#include "product/ui/auto_headers_window.h"
#include "product/ui/manual_matching_window.h"
#include "product/ui/table_merge_window.h"

#include <QObject>
#include <QPointer>
#include <functional>

namespace gridora::app::ui {
class MainWindow;
}

namespace gridora::product::ui {

// Adding data from another table: the launchers "Добавить данные из другой таблицы CSV (слияние)", the
// merge window with its added table (created when first shown), its "Auto" window and the manual
// matching window; the settings are kept in the project files under the F41 items.
class TableMergeTool final : public QObject {
    Q_OBJECT
public:
    explicit TableMergeTool(app::ui::MainWindow& window);

    TableMergeSettings settings() const;
    void setSettings(const TableMergeSettings& settings);

    void showWindow();
    void showManualMatching();
    void showAutoHeaders();

    // The file dialog of "Загрузить"; tests put their own choice here.
    std::function<QString()> chooseFileToLoad;

    // "Загрузить", "Получить", "Выполнить слияние" and the "Auto" replacement.
    void loadAddedTable(bool withParameters);
    void takeActiveTable();
    void runMerge();
    void replaceHeaders(int mainColumn, int addedColumn);
    // "Добавить данные" of the manual matching window.
    void addMatchedData(const QString& mainValue, const QString& addedValue);

    TableMergeWindow* window() const { return window_; }
    ManualMatchingWindow* manualWindow() const { return manualWindow_; }
    AutoHeadersWindow* autoWindow() const { return autoWindow_; }

private:
    void registerProjectItems();
    const app::Grid* activeTable() const;
    void pointMainColumn(int column, int fromRow);
    // The added table: the window's, or an empty one before the window exists.
    const app::Grid& addedTable() const;

    app::ui::MainWindow& mainWindow_;
    TableMergeSettings settings_;
    QPointer<TableMergeWindow> window_;
    QPointer<ManualMatchingWindow> manualWindow_;
    QPointer<AutoHeadersWindow> autoWindow_;
};

} // namespace gridora::product::ui
