#pragma once

#include "files/csv_action_script.h"
#include "files/table_split.h"
#include "files/ui/mass_processing_window.h"
#include "files/ui/table_split_window.h"

#include <QObject>
#include <QPointer>

namespace gridora::app::ui {
class MainWindow;
}

namespace gridora::files::ui {

// The batch jobs of the file tools: the mass processing of CSV files by an action script and the split of
// the open table into files. Connects the main window's launchers, keeps the settings in the project files
// and creates each window when it is first shown.
class BatchFileTools final : public QObject {
    Q_OBJECT
public:
    explicit BatchFileTools(app::ui::MainWindow& window);

    MassProcessingSettings massProcessingSettings() const;
    void setMassProcessingSettings(const MassProcessingSettings& settings);
    TableSplitSettings splitSettings() const;
    void setSplitSettings(const TableSplitSettings& settings);

    void showMassProcessing();
    void showTableSplit();
    MassProcessingWindow* massProcessingWindow() const { return massWindow_; }
    TableSplitWindow* tableSplitWindow() const { return splitWindow_; }

private:
    void registerProjectItems();

    app::ui::MainWindow& mainWindow_;
    MassProcessingSettings massSettings_;
    TableSplitSettings splitSettings_;
    QPointer<MassProcessingWindow> massWindow_;
    QPointer<TableSplitWindow> splitWindow_;
};

} // namespace gridora::files::ui
