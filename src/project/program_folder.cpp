/*
 * Chooses the folder for the program's own files and builds the paths of the two files kept there.
 */
#include "project/program_folder.h"

#include "app/executable_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace gridora::project {

QString programFolderPath() {
    const QString executableFolder = app::executableFolder();
    const QFileInfo info(executableFolder);
    // isDir is asked as well because isWritable can also be true of a plain file, which couldn't
    // hold the program's files.
    if (!executableFolder.isEmpty() && info.isDir() && info.isWritable())
        return executableFolder;
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(dataFolder);
    return dataFolder;
}

QString projectCachePathIn(const QString& programFolder) {
    return QDir(programFolder).filePath(QStringLiteral("projcache.gproj"));
}

QString optionsFilePathIn(const QString& programFolder) {
    return QDir(programFolder).filePath(QStringLiteral("main_options.gmain"));
}

} // namespace gridora::project
