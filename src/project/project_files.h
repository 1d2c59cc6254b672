#pragma once

#include "project/settings_registry.h"

#include <QString>
#include <functional>

namespace gridora::app {
class Notifier;
class Workspace;
} // namespace gridora::app

namespace gridora::project {

// The paths of the open tables that have a file, in slot order, joined by CR LF.
QString GETOpenedFileList(const app::Workspace& workspace);
// The active tab's place among the tables GETOpenedFileList lists, -1 when the active tab is not
// among them (it has no file), so that it points at the same table once the list is reopened.
int activeIndexAmongOpenedFiles(const app::Workspace& workspace);

// Said after a project file was saved without the values of `tags`, which hold a marker of the file.
QString unstorableSettingsMessage(const QString& path, const QStringList& tags);

// Saving and loading project files (the user's projects and the project cache file): every registered
// item, then the open tables ("F1_ACTIVETAB", "F1_FILELIST").
class ProjectFiles {
public:
    ProjectFiles(app::Workspace& workspace, app::Notifier& notifier, SettingsRegistry& items);

    // Loads a table file into a slot's grid with the current load options and sets the slot's record;
    // reports its own failures. Set by the program to the CSV loader.
    std::function<bool(int slot, const QString& path)> loadTable;

    // Set once at start-up when the program was started with a file: no project then reopens tables.
    bool fileOpenedFromParamStrMode = false;

    bool SavePROjectToAFile(const QString& path);
    bool LoadPROjectFromAFile(const QString& path);

    // Opens every existing file of the list in a new tab, then activates the tab of the list's entry
    // `index` (the first reopened tab when that entry was not reopened). Missing files are skipped
    // silently; a file the loader cannot read keeps its tab.
    void LoadOpenedFileList(const QString& list, int index);

private:
    app::Workspace& workspace_;
    app::Notifier& notifier_;
    SettingsRegistry& items_;
};

} // namespace gridora::project
