#pragma once

#include "app/progress.h"
#include "app/ui/run_controls.h"
#include "files/csv_action_script.h"
#include "files/ui/filter_rows_window.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace gridora::app::ui {
class MainWindow;
}

namespace gridora::files::ui {

// "Массовая обработка CSV файлов": runs an action script over every listed CSV file, writing each result
// into the folder "Result" beside its source; counts the products of the listed files; opens sources and
// results in tabs. The window is the run's progress sink: its gauge shows the share of files done and its
// stop button asks the run to stop between files or inside one.
class MassProcessingWindow final : public QWidget, public app::ProgressSink {
    Q_OBJECT
public:
    MassProcessingWindow(app::ui::MainWindow& mainWindow, QWidget* parent = nullptr);

    MassProcessingSettings settings() const;
    void setSettings(const MassProcessingSettings& settings);

    // The dialogs and the file manager; tests put their own here.
    std::function<QStringList()> chooseFiles;
    std::function<QString()> chooseFolder;
    std::function<bool(const QString& path)> showInFileBrowser;

    void addFiles();
    void addFolder();
    void clearFiles();
    void removeSelectedFiles();
    void showFilterSettings();
    void runScript();   // "Обработать файлы"
    void countFiles();  // "Посчитать товары"
    void copyResults(); // "Скопировать в буфер"
    void openResult();  // "Открыть выбранный"
    void showResult();  // "Проводник"
    void openSource(int row);

    QListWidget* fileList() const { return fileList_; }
    QListWidget* resultList() const { return resultList_; }
    QPlainTextEdit* scriptEdit() const { return script_; }
    QPlainTextEdit* logView() const { return log_; }
    QPushButton* runButton() const { return runButton_; }
    QPushButton* stopButton() const { return stopButton_; }
    QLabel* loadedLabel() const { return statusLoaded_; }
    QLabel* savedLabel() const { return statusSaved_; }
    FilterRowsWindow* filterWindow() const { return filterWindow_; }

    // The window clears the stop flag as its run begins; a stop pressed while the run gets ready stays.
    void start() override {
        if (!controls_->running())
            stopRequested_ = false;
    }
    void setPercent(int percent) override;
    bool stopped() const override { return stopRequested_; }

signals:
    void helpRequested();

private:
    void appendLog(const QString& line);
    void updateRunCaption();
    void setRunning(bool running);
    bool selectFirstResultIfNone();

    app::ui::MainWindow& mainWindow_;
    QListWidget* fileList_;
    QPlainTextEdit* script_;
    QRadioButton* loadAnsi_;
    QRadioButton* loadUtf8_;
    QLineEdit* loadSeparator_;
    QLineEdit* loadQuote_;
    QRadioButton* saveAnsi_;
    QRadioButton* saveUtf8_;
    QLineEdit* saveSeparator_;
    QLineEdit* saveQuote_;
    QPushButton* runButton_;
    QPushButton* countButton_;
    QPushButton* stopButton_;
    QProgressBar* gauge_;
    QPlainTextEdit* log_;
    QListWidget* resultList_;
    QLabel* statusLoaded_;
    QLabel* statusSaved_;
    QPointer<FilterRowsWindow> filterWindow_;
    std::unique_ptr<app::ui::RunControls> controls_;
    bool stopRequested_ = false;
};

// The CSV files of a folder (any letter case of ".csv"), by name, as full paths.
QStringList ListDirectoryFiles(const QString& DirectoryPath);

} // namespace gridora::files::ui
