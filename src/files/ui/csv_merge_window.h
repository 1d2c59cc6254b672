#pragma once

#include "files/csv_merge.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace gridora::app::ui {
class MainWindow;
}

namespace gridora::files::ui {

inline const QString kMergeFirstMessage = QStringLiteral("Сначала выполните объединение!");
inline const QString kNoSuchFileMessage = QStringLiteral("Файла не существует");

// " Слияние нескольких таблиц CSV": merges the files of a list into one new file, by column names (with
// or without key columns) or by simply gluing them, with the load options of the main window. The run
// shows the main window's progress window, which can stop it.
class CsvMergeWindow final : public QWidget {
    Q_OBJECT
public:
    CsvMergeWindow(app::ui::MainWindow& mainWindow, QWidget* parent = nullptr);

    CsvMergeSettings settings() const;
    void setSettings(const CsvMergeSettings& settings);

    // The file dialog and the system's file manager; tests put their own here.
    std::function<QStringList()> chooseFiles;
    std::function<bool(const QString& path)> showFileInFolder;

    void addFiles();
    void moveSelectedUp();
    void pasteFileList();
    void removeSelected();
    void openSelectedFile();
    void runMerge();       // "Объединить"
    void openMergedFile(); // "Открыть в редакторе CSV"
    void showMergedFile(); // "Показать в папке"

    QListWidget* fileList() const { return fileList_; }
    QTabWidget* ways() const { return ways_; }
    QCheckBox* useKeysBox() const { return useKeys_; }
    QLineEdit* keyEdit() const { return keyEdit_; }
    QCheckBox* addUnfoundBox() const { return addUnfound_; }
    QLineEdit* separatorEdit() const { return separatorEdit_; }
    QSpinBox* headerRowsSpin() const { return headerRows_; }
    QLineEdit* resultEdit() const { return resultEdit_; }
    QPushButton* runButton() const { return runButton_; }

signals:
    void helpRequested();

private:
    app::ui::MainWindow& mainWindow_;
    QListWidget* fileList_;
    QTabWidget* ways_;
    QCheckBox* useKeys_;
    QLineEdit* keyEdit_;
    QCheckBox* addUnfound_;
    QLineEdit* separatorEdit_;
    QSpinBox* headerRows_;
    QLineEdit* resultEdit_;
    QPushButton* runButton_;
};

} // namespace gridora::files::ui
