#pragma once

#include "app/progress.h"
#include "files/xlsx_csv_converter.h"

#include <QWidget>
#include <functional>

class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace gridora::app::ui {
class MainWindow;
}

namespace gridora::files::ui {

// "XLSX CSV Converter": the list of workbooks, the CSV options, the run with its two gauges and the list of
// the CSV files written. The conversion itself is files::convertWorkbooksToCsv; the window is its progress
// sink (it keeps the window responsive and takes the stop button).
class XlsxCsvConverterWindow final : public QWidget, private app::ProgressSink {
    Q_OBJECT
public:
    XlsxCsvConverterWindow(app::ui::MainWindow& mainWindow, QWidget* parent = nullptr);

    XlsxCsvSettings settings() const;
    void setSettings(const XlsxCsvSettings& settings);

    // The file dialog; tests put their own choice here.
    std::function<QStringList()> chooseFiles;

    void addFiles();
    void pasteFileList();
    void removeSelected();
    // "Преобразовать"
    void convert();
    // "Остановить"
    void stop() { stopRequested_ = true; }
    // "скопировать результат в буфер"
    void copyResult();

    QListWidget* workbookList() const { return workbookList_; }
    QListWidget* resultList() const { return resultList_; }
    QPushButton* convertButton() const { return convertButton_; }
    QPushButton* stopButton() const { return stopButton_; }

signals:
    void helpRequested();

private:
    void setPercent(int percent) override;
    bool stopped() const override { return stopRequested_; }

    app::ui::MainWindow& mainWindow_;
    QListWidget* workbookList_;
    QListWidget* resultList_;
    QLineEdit* separatorEdit_;
    QLineEdit* quoteEdit_;
    QRadioButton* ansiButton_;
    QRadioButton* utf8Button_;
    QPushButton* convertButton_;
    QPushButton* stopButton_;
    QProgressBar* workbooksGauge_;
    QProgressBar* rowsGauge_;
    bool stopRequested_ = false;
};

} // namespace gridora::files::ui
