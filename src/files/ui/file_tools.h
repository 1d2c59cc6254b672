#pragma once

#include "files/csv_compare.h"
#include "files/csv_file_manager.h"
#include "files/csv_merge.h"
#include "files/csv_slicer.h"
#include "files/ui/csv_compare_window.h"
#include "files/ui/csv_file_manager_window.h"
#include "files/ui/csv_merge_window.h"
#include "files/ui/csv_slice_window.h"
#include "files/ui/xlsx_csv_converter_window.h"
#include "files/xlsx_csv_converter.h"

#include <QObject>
#include <QPointer>

class QAction;

namespace gridora::app::ui {
class MainWindow;
}

namespace gridora::files::ui {

// The file tools of the main window: the comparison of CSV files and the CSV file manager. Adds their
// menu items and toolbar button, keeps their settings in the project files (the marks of the file
// manager included) and creates each window when it is first shown.
class FileTools final : public QObject {
    Q_OBJECT
public:
    explicit FileTools(app::ui::MainWindow& window);

    CsvCompareSettings compareSettings() const;
    void setCompareSettings(const CsvCompareSettings& settings);
    CsvFileManagerSettings fileManagerSettings() const;
    void setFileManagerSettings(const CsvFileManagerSettings& settings);
    CheckedCsvFiles& marks() { return marks_; }

    void showCompareWindow();
    void showFileManager();
    XlsxCsvSettings xlsxCsvSettings() const;
    void setXlsxCsvSettings(const XlsxCsvSettings& settings);
    void showXlsxCsvConverter();
    XlsxCsvConverterWindow* xlsxCsvConverter() const { return xlsxCsvConverter_; }
    void showSliceWindow();
    CsvSliceSettings sliceSettings() const;
    void setSliceSettings(const CsvSliceSettings& settings);
    CsvSliceWindow* sliceWindow() const { return sliceWindow_; }
    void showMergeWindow();
    CsvMergeSettings mergeSettings() const;
    void setMergeSettings(const CsvMergeSettings& settings);
    CsvMergeWindow* mergeWindow() const { return mergeWindow_; }
    CsvCompareWindow* compareWindow() const { return compareWindow_; }
    CsvFileManagerWindow* fileManager() const { return fileManager_; }
    QAction* compareAction() const { return compareAction_; }
    QAction* fileManagerAction() const { return fileManagerAction_; }

private:
    void registerProjectItems();
    void registerMergeItems();
    void refreshFileManagerNames();

    app::ui::MainWindow& mainWindow_;
    CsvCompareSettings compareSettings_;
    CsvFileManagerSettings fileManagerSettings_;
    CheckedCsvFiles marks_;
    bool defaultPlaceFilled_[2] = {false, false}; // per pane, until its selection item is read
    QPointer<CsvCompareWindow> compareWindow_;
    QPointer<CsvFileManagerWindow> fileManager_;
    XlsxCsvSettings xlsxCsvSettings_;
    QPointer<XlsxCsvConverterWindow> xlsxCsvConverter_;
    CsvSliceSettings sliceSettings_;
    QPointer<CsvSliceWindow> sliceWindow_;
    CsvMergeSettings mergeSettings_;
    QPointer<CsvMergeWindow> mergeWindow_;
    QAction* compareAction_ = nullptr;
    QAction* fileManagerAction_ = nullptr;
};

} // namespace gridora::files::ui
