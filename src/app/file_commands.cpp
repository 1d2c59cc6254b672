/*
 * Opens, saves and shows the files behind workspace slots, leaving the CSV work itself to
 * LoadCSVFileToStringGrid and SaveCSVFileFromStringGrid. What a dialog would decide comes in as a
 * value or a callback, and outcomes go back as slot lists, enums or bools. SaveSG wraps its name
 * prompt in KeepCurrentFolder so that a dialog cannot move the process's current folder. Showing a
 * table first needs its file on disk, then goes through FileBrowser to the platform's own command.
 */
#include "app/file_commands.h"

#include "app/csv_file_load.h"
#include "app/csv_writer.h"
#include "app/undo.h"
#include "app/workspace.h"
#include "text/string_core.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace gridora::app {

bool isReusableSheet(const Sheet& sheet) {
    return sheet.alive() && !sheet.modified() && sheet.blank();
}

QList<int> openTableFiles(Workspace& workspace, const QStringList& fileNames, const CsvLoadParams& params,
                          ProgressSink& progress, Notifier& notifier) {
    QList<int> loaded;
    for (const QString& fileName : fileNames) {
        // Looked up anew for each file, because the loop may have created or filled a tab since. A
        // busy tab is passed over even when it is blank.
        const Sheet* active = workspace.activeSheet();
        const int slot = active && isReusableSheet(*active) && !workspace.isBusy(workspace.activeIndex())
                             ? workspace.activeIndex()
                             : workspace.createBlankSheet();
        if (LoadCSVFileToStringGrid(workspace, slot, fileName, params.encoding, params.separator,
                                    params.container, progress, notifier))
            loaded.append(slot);
        // Runs after a failed load too, so the slot's undo state is reset whatever the load did.
        ResetUndoButtonState(workspace, slot);
    }
    return loaded;
}

QString proposedSaveFileName(const Sheet& sheet) {
    return sheet.path().isEmpty() ? QString() : QFileInfo(sheet.path()).fileName();
}

bool saveTableAs(Workspace& workspace, int slot, const QString& fileName, const CsvSaveParams& params,
                 ProgressSink& progress, Notifier& notifier, AnsiLossPolicy policy, AnsiLoss* replaced) {
    return SaveCSVFileFromStringGrid(workspace, slot, fileName, params, progress, notifier, policy, replaced);
}

SaveSheetResult SaveSG(Workspace& workspace, int slot, const CsvSaveParams& params,
                       const std::function<QString(const QString& proposedName)>& askFileName,
                       ProgressSink& progress, Notifier& notifier) {
    if (!workspace.isAlive(slot))
        return SaveSheetResult::Failed;
    const Sheet& sheet = workspace.sheet(slot);
    // A path whose file has gone falls through to the prompt even when the sheet has no changes,
    // since nothing is left on disk.
    if (!sheet.path().isEmpty() && QFileInfo(sheet.path()).isFile()) {
        if (!sheet.modified())
            return SaveSheetResult::Unchanged;
        return SaveCSVFileFromStringGrid(workspace, slot, sheet.path(), params, progress, notifier)
                   ? SaveSheetResult::Saved
                   : SaveSheetResult::Failed;
    }
    QString fileName;
    {
        // The inner block ends before the save, so the folder is already restored when a relative
        // name from the callback is resolved. A null callback counts as a cancel.
        KeepCurrentFolder keep;
        fileName = askFileName ? askFileName(proposedSaveFileName(sheet)) : QString();
    }
    if (fileName.isEmpty())
        return SaveSheetResult::Cancelled;
    return SaveCSVFileFromStringGrid(workspace, slot, fileName, params, progress, notifier)
               ? SaveSheetResult::Saved
               : SaveSheetResult::Failed;
}

bool SystemFileBrowser::showFile(const QString& path) {
    const QFileInfo info(path);
#if defined(Q_OS_WIN)
    return QProcess::startDetached(
        QStringLiteral("explorer.exe"),
        {QStringLiteral("/select,") + QDir::toNativeSeparators(info.absoluteFilePath())},
        info.absolutePath());
#elif defined(Q_OS_MACOS)
    return QProcess::startDetached(QStringLiteral("open"), {QStringLiteral("-R"), info.absoluteFilePath()});
#else
    const QString uri = QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded);
    QProcess dbus;
    // --print-reply makes dbus-send wait for the answer, so its exit code tells whether the call
    // worked and the folder fallback is needed.
    dbus.start(QStringLiteral("dbus-send"),
               {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                QStringLiteral("--dest=org.freedesktop.FileManager1"),
                QStringLiteral("/org/freedesktop/FileManager1"),
                QStringLiteral("org.freedesktop.FileManager1.ShowItems"),
                QStringLiteral("array:string:") + uri, QStringLiteral("string:")});
    if (dbus.waitForFinished(5000) && dbus.exitStatus() == QProcess::NormalExit && dbus.exitCode() == 0)
        return true;
    if (!openFolder_)
        return false;
    // The opener's result is not passed on because it reports its own failures; returning false
    // would make showActiveTableInFileBrowser add a second message.
    openFolder_(QUrl::fromLocalFile(info.absolutePath()));
    return true;
#endif
}

bool showActiveTableInFileBrowser(Workspace& workspace, FileBrowser& browser, Notifier& notifier) {
    const Sheet* sheet = workspace.activeSheet();
    // No active sheet gives an empty path, which takes the same branch as an unsaved tab.
    const QString path = sheet ? text::ClearStringTails(sheet->path()) : QString();
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        notifier.show(kSaveFirstMessage, MessageKind::Information);
        return false;
    }
    if (!browser.showFile(path)) {
        notifier.show(kFileBrowserErrorMessage, MessageKind::Error);
        return false;
    }
    return true;
}

KeepCurrentFolder::KeepCurrentFolder() : folder_(QDir::currentPath()) {}

KeepCurrentFolder::~KeepCurrentFolder() {
    QDir::setCurrent(folder_);
}

} // namespace gridora::app
