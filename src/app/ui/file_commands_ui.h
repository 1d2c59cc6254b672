#pragma once

#include "app/csv_options.h"
#include "app/ui/alt_csv_params_window.h"
#include "app/ui/csv_options_window.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

class QAction;
class QMenu;
class QToolBar;

namespace gridora::app::ui {

class MainWindow;

// The folder a file dialog starts in: the folder of the active tab's file, else the last folder a file
// dialog was used in, else the user's home folder; only folders that exist.
QString fileDialogStartFolder(const QString& activeTablePath, const QString& lastFolder);

// The commands that open and save tables, with the CSV options they read: the "Файл" menu entries, the
// toolbar buttons, Ctrl+O and Ctrl+S, the options window and the About window. Also gives the program
// session its table loader and saver, so start-up reopens tables and shut-down saves them the same way.
class FileCommandsUi final : public QObject {
    Q_OBJECT
public:
    explicit FileCommandsUi(MainWindow& window);

    static inline const QString kLastFolderTag = QStringLiteral("LAST_TABLE_FOLDER");

    // The file dialogs; tests put their own choices here.
    std::function<QStringList()> chooseFilesToOpen;
    std::function<QString(const QString& proposedName)> chooseFileToSave;

    CsvOptions& options() { return options_; }
    void addFileActions(QMenu& fileMenu, QToolBar& toolbar);
    void addHelpActions(QMenu& helpMenu);

    void openFiles(const CsvLoadParams& params);
    bool saveActive();
    void saveActiveAs(const CsvSaveParams& params);
    void showOptionsWindow();
    CsvOptionsWindow* optionsWindow() const { return optionsWindow_; }

    // Where the next file dialog starts (see fileDialogStartFolder).
    QString dialogStartFolder() const;
    QString lastFolder() const { return lastFolder_; }

    QAction* openAction() const { return openAction_; }
    QAction* saveAction() const { return saveAction_; }

private:
    bool saveSlot(int slot);
    void registerProjectItems();
    void rememberFolderOf(const QString& fileName);
    bool refusedWhileProgressShown();
    AltCsvParamsWindow& altParamsWindow();

    MainWindow& window_;
    CsvOptions options_;
    QString lastFolder_; // kept in the options file
    QPointer<CsvOptionsWindow> optionsWindow_;
    QPointer<AltCsvParamsWindow> altParamsWindow_;
    QAction* openAction_ = nullptr;
    QAction* openAltAction_ = nullptr;
    QAction* saveAction_ = nullptr;
    QAction* saveAsAction_ = nullptr;
    QAction* saveAsAltAction_ = nullptr;
    QAction* showInFolderAction_ = nullptr;
    QAction* optionsAction_ = nullptr;
};

} // namespace gridora::app::ui
