#pragma once

#include "files/csv_file_manager.h"

#include <QWidget>
#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStatusBar;
class QTreeWidget;

namespace gridora::app::ui {
class MainWindow;
}

namespace gridora::files::ui {

class CsvFileManagerWindow;

// One pane of the file manager: its places, the CSV files of the selected place, the search field and
// the save name with its warning strip.
class CsvFileManagerPane final : public QWidget {
    Q_OBJECT
public:
    explicit CsvFileManagerPane(CsvFileManagerWindow& window);

    CsvFileManagerPaneSettings settings() const;
    void setSettings(const CsvFileManagerPaneSettings& settings);

    // Lists the files of a folder ("Обновить", selecting a place, a header click, after a save).
    void listFolder(const QString& folder);
    void listSelectedPlace();
    QString listedFolder() const { return currentDir_; }
    const QList<CsvFileEntry>& entries() const { return entries_; }
    void reloadMarks();

    void addPlace();
    void removePlaces();
    void showPlaceInFileBrowser();
    void headerClicked(int section);
    void loadSelectedFiles();
    void toggleSelectedMarks();
    void copySelectedNames();
    void search(const QString& text);
    void saveAs();
    void saveUnderTypedName();
    void checkSaveWarning();
    void setSaveName(const QString& name);

    QListWidget* placeList() const { return places_; }
    QTreeWidget* fileList() const { return files_; }
    QLineEdit* searchEdit() const { return searchEdit_; }
    QLineEdit* saveNameEdit() const { return saveNameEdit_; }
    QFrame* warningStrip() const { return warningStrip_; }
    QPushButton* saveButton() const { return saveButton_; }
    bool saveWarningShown() const { return saveWarning_; }

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void fillFileList();
    QStringList selectedPaths() const;

    CsvFileManagerWindow& window_;
    QString currentDir_; // empty until the pane listed a folder
    QList<CsvFileEntry> entries_;
    CsvListOrder order_ = CsvListOrder::NameAscending;
    QListWidget* places_;
    QTreeWidget* files_;
    QLineEdit* searchEdit_;
    QLineEdit* saveNameEdit_;
    QFrame* warningStrip_;
    QPushButton* saveButton_;
    bool saveWarning_ = false;
};

// "CSV File Manager": two panes of CSV files with marks kept for the whole program.
class CsvFileManagerWindow final : public QWidget {
    Q_OBJECT
public:
    CsvFileManagerWindow(app::ui::MainWindow& mainWindow, CheckedCsvFiles& marks, QWidget* parent = nullptr);

    CsvFileManagerSettings settings() const;
    void setSettings(const CsvFileManagerSettings& settings);

    // Puts the active tab's file name into both save names.
    void MakePasteF50FN();
    // "Сброс маркировки"
    void resetMarks();

    CsvFileManagerPane* leftPane() const { return left_; }
    CsvFileManagerPane* rightPane() const { return right_; }
    CsvFileManagerPane* otherPane(const CsvFileManagerPane* pane) const {
        return pane == left_ ? right_ : left_;
    }
    QStatusBar* statusBar() const { return status_; }

    app::ui::MainWindow& mainWindow() { return mainWindow_; }
    CheckedCsvFiles& marks() { return marks_; }
    bool canCheckColorPanels() const { return canCheckColorPanels_; }
    // Set while a load or a save of this window runs; a second one started meanwhile returns at once.
    bool t_F50_AnOperationIsGoing = false;

    // Outside services; tests put their own here.
    std::function<QString()> chooseFolder;
    std::function<bool(const QString& folder)> openFolder;

signals:
    void helpRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    app::ui::MainWindow& mainWindow_;
    CheckedCsvFiles& marks_;
    CsvFileManagerPane* left_;
    CsvFileManagerPane* right_;
    QStatusBar* status_;
    bool canCheckColorPanels_ = false;
};

} // namespace gridora::files::ui
