#pragma once

#include "files/table_split.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace gridora::app::ui {
class MainWindow;
}

namespace gridora::files::ui {

// " Разбивка открытого CSV": splits the active tab's table into one CSV file per category, beside the
// tab's file, lists the files written, opens one in a new tab or shows it in the file manager.
class TableSplitWindow final : public QWidget {
    Q_OBJECT
public:
    TableSplitWindow(app::ui::MainWindow& mainWindow, QWidget* parent = nullptr);

    TableSplitSettings settings() const;
    void setSettings(const TableSplitSettings& settings);

    // Shows a file selected in the system's file manager; tests put their own here.
    std::function<bool(const QString& path)> showInFileBrowser;

    void runSplit();         // "Выполнить разбивку"
    void openSelected();     // double click in the list
    void showSelectedFile(); // the folder button
    void copyAllPaths();     // the copy button

    QListWidget* fileList() const { return fileList_; }
    QLabel* summaryLabel() const { return summary_; }
    QPushButton* runButton() const { return runButton_; }

signals:
    void helpRequested();

private:
    app::ui::MainWindow& mainWindow_;
    QSpinBox* categoryColumn_;
    QSpinBox* headerRows_;
    QSpinBox* maxRows_;
    QCheckBox* deleteEmptyColumns_;
    QPushButton* runButton_;
    QLabel* summary_;
    QListWidget* fileList_;
};

inline const QString kChooseFileFirstMessage = QStringLiteral("Сначала выберите файл в списке!");

} // namespace gridora::files::ui
