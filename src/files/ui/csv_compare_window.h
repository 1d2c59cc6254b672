#pragma once

#include "files/ui/table_file_tab.h"

#include "files/csv_compare.h"

#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace gridora::app::ui {
class MainWindow;
}

namespace gridora::files::ui {

// "Обработка CSV файлов": the comparison of CSV files on its tab "Сравнить несколько CSV". The window
// gathers the file list and the key, runs the comparison with the CSV options of the main window and
// opens files in new tabs.
class CsvCompareWindow final : public QWidget {
    Q_OBJECT
public:
    CsvCompareWindow(app::ui::MainWindow& mainWindow, QWidget* parent = nullptr);

    CsvCompareSettings settings() const;
    void setSettings(const CsvCompareSettings& settings);

    // The file dialog; tests put their own choice here.
    std::function<QStringList()> chooseFiles;

    void addFiles();
    void moveSelectedUp();
    void pasteFileList();
    void removeSelected();
    void openSelectedFile();
    // "Обработать файлы"
    void runComparison();
    // "Открыть файл в редакторе": the result file
    void openResultFile();

    QListWidget* fileList() const { return fileList_; }
    QLineEdit* keyEdit() const { return keyEdit_; }
    QLineEdit* resultEdit() const { return resultEdit_; }
    QLabel* countLabel() const { return countLabel_; }
    QPushButton* runButton() const { return runButton_; }

signals:
    void helpRequested();

private:
    app::ui::MainWindow& mainWindow_;
    QListWidget* fileList_;
    QLineEdit* keyEdit_;
    QLineEdit* resultEdit_;
    QLabel* countLabel_;
    QPushButton* runButton_;
};

} // namespace gridora::files::ui
