/*
 * Derives the folder from the path of the session's project cache: the directory holding it, made
 * absolute.
 */
#include "files/ui/program_folder_of.h"

#include "app/ui/main_window.h"
#include "project/program_session.h"

#include <QFileInfo>

namespace gridora::files::ui {

QString programFolderOf(app::ui::MainWindow& window) {
    return QFileInfo(window.session().projectCachePath()).absolutePath();
}

} // namespace gridora::files::ui
