#pragma once

#include "app/form_poster.h"
#include "app/ui/tool_windows.h"
#include "product/cloud_property_database.h"
#include "product/local_property_sets.h"
#include "product/property_validation.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QWidget;

namespace gridora::app::ui {
class MainWindow;
}

namespace gridora::product::ui {

// "Валидация свойств товаров": checks one column of the active tab against a dictionary of allowed
// values and their synonyms, or replaces the synonyms by their canonical values; lists the values the
// dictionary does not know and finds the dictionary lines that resemble them. The dictionary is the
// editor of the "Local" tab (the current local set) or of the "Database" tab (the cloud dictionary).
class PropertyValidationWindow final : public QDialog {
    Q_OBJECT
public:
    enum Tab { LocalTab = 1, DatabaseTab = 2 };

    // The window shows and edits `sets`, which its tool keeps (the project files read and write them
    // whether the window exists or not).
    PropertyValidationWindow(app::ui::MainWindow& mainWindow, LocalPropertySets& sets,
                             app::FormPoster poster);
    ~PropertyValidationWindow() override;

    // Settings kept in the project files.
    int column() const;
    void setColumn(int column);
    int activeTab() const;
    void setActiveTab(int tab);
    QString scriptUrl() const;
    void setScriptUrl(const QString& url);
    // Stores the local editor's text into the current set (before the sets are written or changed).
    void storeEditorText();
    // Shows a set of the model in the editor, the name field and the chooser (0 when out of range).
    void showSet(int index);

    // The dictionary in use: the editor of the active tab.
    QString dictionaryText() const;

    // Commands.
    void check();
    void replace();
    void clearMarks();
    void showSimilarLines(int unmatchedItem);
    void goToUnmatchedRow(int unmatchedItem);
    void selectDictionaryLine(int lineNumber);
    void searchDictionary(bool fromSelection);
    void chooseSet(int index);
    void addSet();
    void removeSet();
    void saveSets();
    void loadSets();
    void renameSet(const QString& name);
    bool loadCloudDictionary(bool silent);
    void loadCloudDictionaryAsked();
    void deleteCloudEntry();
    void addCloudEntry();
    void uploadCloudDictionary();

    // The file dialogs of the sets; tests put their own choices here (empty: cancelled).
    std::function<QString()> chooseFileToSave;
    std::function<QString()> chooseFileToLoad;

    QSpinBox* columnSpin() const { return columnSpin_; }
    QTabWidget* pages() const { return pages_; }
    QPlainTextEdit* localEditor() const { return localEditor_; }
    QPlainTextEdit* databaseEditor() const { return databaseEditor_; }
    QListWidget* unmatchedList() const { return unmatchedList_; }
    QListWidget* similarFromEndList() const { return similarFromEnd_; }
    QListWidget* similarFromStartList() const { return similarFromStart_; }
    QComboBox* setChooser() const { return setChooser_; }
    QLineEdit* setNameEdit() const { return setNameEdit_; }
    QLineEdit* searchEdit() const { return searchEdit_; }
    QLineEdit* urlEdit() const { return urlEdit_; }
    QLineEdit* deleteEntryEdit() const { return deleteEntryEdit_; }
    QLineEdit* addEntryEdit() const { return addEntryEdit_; }
    QPushButton* checkButton() const { return checkButton_; }
    QPushButton* replaceButton() const { return replaceButton_; }
    QPushButton* helpButton() const { return helpButton_; }
    QWidget* uploadPanel() const { return uploadPanel_; }
    const QList<UnmatchedValue>& unmatched() const { return unmatched_; }

signals:
    void helpRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void runCommand(PropertyCommand command);
    void setControlsEnabled(bool enabled);
    void refillSetChooser();
    void fillFoundList(QListWidget* list, const QList<FoundLine>& lines);
    void loadCloudWhenEmpty();
    QPlainTextEdit* editorInUse() const;

    app::ui::MainWindow& mainWindow_;
    LocalPropertySets& sets_;
    // The cloud database's messages come after its answers: they belong to this window.
    app::ui::AskingNotifier cloudNotifier_;
    std::unique_ptr<CloudPropertyDatabase> cloud_;
    QList<UnmatchedValue> unmatched_;
    bool fillingChooser_ = false; // the program itself changes the chooser: its selection does nothing

    QSpinBox* columnSpin_;
    QPushButton* checkButton_;
    QPushButton* replaceButton_;
    QPushButton* clearButton_;
    QPushButton* helpButton_;
    QListWidget* unmatchedList_;
    QListWidget* similarFromEnd_;
    QListWidget* similarFromStart_;
    QLineEdit* searchEdit_;
    QPushButton* searchButton_;
    QPushButton* searchNextButton_;
    QTabWidget* pages_;
    QPlainTextEdit* localEditor_;
    QComboBox* setChooser_;
    QLineEdit* setNameEdit_;
    QPushButton* addSetButton_;
    QPushButton* removeSetButton_;
    QPushButton* saveSetsButton_;
    QPushButton* loadSetsButton_;
    QPlainTextEdit* databaseEditor_;
    QLineEdit* urlEdit_;
    QPushButton* loadCloudButton_;
    QLineEdit* deleteEntryEdit_;
    QPushButton* deleteEntryButton_;
    QLineEdit* addEntryEdit_;
    QPushButton* addEntryButton_;
    QPushButton* uploadButton_;
    QWidget* uploadPanel_;
    QLabel* uploadCaption_;
    QProgressBar* uploadBar_;
};

} // namespace gridora::product::ui
