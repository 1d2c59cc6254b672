#pragma once

#include "project/project_files.h"
#include "project/settings_registry.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace gridora::app {
class Notifier;
class Workspace;
} // namespace gridora::app

namespace gridora::project {

// The start and the end of a run, apart from any window: the start-up hand-off that opens the
// command-line file and brings back the last run (options file, project cache file, reopened tables),
// and the shut-down that asks about unsaved tables and writes both files.
class ProgramSession {
public:
    ProgramSession(app::Workspace& workspace, app::Notifier& notifier, QString programFolder);

    // Every tool registers its project items here as it is built, and its options-file items below.
    SettingsRegistry& projectItems() { return projectItems_; }
    SettingsRegistry& optionItems() { return optionItems_; }
    ProjectFiles& projectFiles() { return projectFiles_; }
    // The folder of the settings files (and of the tools' working folders such as PageHostData).
    const QString& programFolder() const { return programFolder_; }

    // Loads a table file into a slot with the load options of the CSV options window; reports its own
    // failures and returns false on one.
    void setTableLoader(std::function<bool(int slot, const QString& path)> load);
    // Saves a slot over its own file, or through the save dialog when it has none; false when nothing
    // was saved (the write failed or the dialog was cancelled).
    std::function<bool(int slot)> saveTable;

    QString projectCachePath() const;
    QString optionsFilePath() const;
    bool fileOpenedFromParamStrMode() const { return projectFiles_.fileOpenedFromParamStrMode; }

    // The start-up hand-off; `arguments` are the command-line arguments after the program's name.
    // Whatever fails in it, the main window ends with at least one tab.
    void F1OnStart(const QStringList& arguments);
    // The shut-down questions and files. False when the window must stay open: the user cancelled,
    // or a table the user chose to save was not saved.
    bool FormClose();

private:
    app::Workspace& workspace_;
    app::Notifier& notifier_;
    QString programFolder_;
    SettingsRegistry projectItems_;
    SettingsRegistry optionItems_;
    ProjectFiles projectFiles_;
};

// The message when the options file could not be written at exit.
inline QString optionsSaveFailedMessage(const QString& path, const QString& reason) {
    return QStringLiteral("Не удалось сохранить файл настроек программы ") + path + QStringLiteral(" (") +
           reason + QStringLiteral(")! Изменённые настройки не сохранены.");
}

// Only an absolute path counts as a file to open at start-up.
bool isCommandLineFilePath(const QString& trimmedArgument);

} // namespace gridora::project
