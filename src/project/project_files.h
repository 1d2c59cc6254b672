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

// Said for a file that holds no setting of the program (another kind of file under a project's name).
QString notAProjectMessage(const QString& path);
// Said after a project file cut short or damaged was read: what is wrong with it (`damage`, each a
// phrase) and how many settings were taken.
QString damagedProjectMessage(const QString& path, const QStringList& damage, int settingsTaken);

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
    // Applies the settings of a project file and reopens its tables. A file that holds no setting of the
    // program changes nothing and says so (false); a file cut short or with damaged items applies what
    // it holds and says what is wrong and how many settings were taken.
    bool LoadPROjectFromAFile(const QString& path);
    // The same for the project cache file at start-up, which says nothing of a cut or damaged file: the
    // log says it, and the file is kept beside as "<name>.damaged.gproj" (the settings it still holds
    // would otherwise be gone once the cache is written at exit). Failures that end the reading are said
    // as for any project.
    bool loadProjectCache(const QString& path);

    // Opens every existing file of the list in a new tab, then activates the tab of the list's entry
    // `index` (the first reopened tab when that entry was not reopened). Missing files are skipped
    // silently; a file the loader cannot read keeps its tab.
    void LoadOpenedFileList(const QString& list, int index);

private:
    bool loadProject(const QString& rawPath, bool tellUser);
    // A cut or damaged project file: told to the user, or logged and kept beside for the cache.
    void reportDamage(const QString& path, const QString& message, bool tellUser);

    app::Workspace& workspace_;
    app::Notifier& notifier_;
    SettingsRegistry& items_;
};

} // namespace gridora::project
