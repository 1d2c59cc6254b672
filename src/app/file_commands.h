#pragma once

#include "app/csv_options.h"
#include "app/csv_writer.h"
#include "app/notifier.h"
#include "app/progress.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

// The file commands of the main window without their dialogs: the window picks the files and the
// options, these do the work, so they run the same headless.
namespace gridora::app {

class Workspace;
class Sheet;

inline const QString kSaveFirstMessage =
    QStringLiteral("Для начала сохраните открытую вкладку с таблицей на диск.");
inline const QString kFileBrowserErrorMessage = QStringLiteral("Не удалось открыть проводник системы!");

// A fresh tab that was never loaded nor changed takes the next file instead of a new tab.
bool isReusableSheet(const Sheet& sheet);

// Opens files in the given order: the active tab takes the first when it is reusable, every other file
// gets a new tab; the last one stays active. Each tab's undo is reset. Returns the slots that loaded.
QList<int> openTableFiles(Workspace& workspace, const QStringList& fileNames, const CsvLoadParams& params,
                          ProgressSink& progress, Notifier& notifier);

// The name "Сохранить CSV как..." proposes: the file name of the tab's path, or empty.
QString proposedSaveFileName(const Sheet& sheet);

// Writes a tab to a file the user chose (characters ANSI cannot hold: see SaveCSVFileFromStringGrid).
bool saveTableAs(Workspace& workspace, int slot, const QString& fileName, const CsvSaveParams& params,
                 ProgressSink& progress, Notifier& notifier, AnsiLossPolicy policy = AnsiLossPolicy::Ask,
                 AnsiLoss* replaced = nullptr);

enum class SaveSheetResult { Saved, Unchanged, Cancelled, Failed };

// The save button, Ctrl+S and the shut-down prompt: a tab whose file exists is written there when it
// has changes (and left alone otherwise); a tab without a file, or whose file has gone, asks for a name
// (`askFileName` gets the proposed name and returns the chosen path, empty when cancelled).
SaveSheetResult SaveSG(Workspace& workspace, int slot, const CsvSaveParams& params,
                       const std::function<QString(const QString& proposedName)>& askFileName,
                       ProgressSink& progress, Notifier& notifier);

// Shows a file selected in the system's file manager.
class FileBrowser {
public:
    virtual ~FileBrowser() = default;
    virtual bool showFile(const QString& path) = 0;
};

// The file manager of the platform: the freedesktop file-manager interface on Linux, falling back to
// handing the folder to the desktop through `openFolder` (the program's one opener, which says its own
// failures: true once the folder was handed on); Explorer on Windows, Finder on macOS.
class SystemFileBrowser final : public FileBrowser {
public:
    explicit SystemFileBrowser(std::function<bool(const QUrl& folder)> openFolder)
        : openFolder_(std::move(openFolder)) {}
    bool showFile(const QString& path) override;

private:
    std::function<bool(const QUrl& folder)> openFolder_;
};

// "Открыть активную таблицу в проводнике": the active tab's file selected in the file manager, or
// kSaveFirstMessage when the tab has no file on disk, or kFileBrowserErrorMessage when it cannot be shown.
bool showActiveTableInFileBrowser(Workspace& workspace, FileBrowser& browser, Notifier& notifier);

// Remembers the current folder and restores it when it goes, whatever a dialog did meanwhile.
class KeepCurrentFolder {
public:
    KeepCurrentFolder();
    ~KeepCurrentFolder();
    KeepCurrentFolder(const KeepCurrentFolder&) = delete;
    KeepCurrentFolder& operator=(const KeepCurrentFolder&) = delete;

private:
    QString folder_;
};

} // namespace gridora::app
