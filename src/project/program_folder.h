#pragma once

#include <QString>

namespace gridora::project {

// The program's folder: the executable's folder when it is writable, else the per-user data folder
// (created when missing). The options file and the project cache file live there.
QString programFolderPath();

QString projectCachePathIn(const QString& programFolder); // "projcache.gproj" in that folder
QString optionsFilePathIn(const QString& programFolder);  // "main_options.gmain" in that folder

} // namespace gridora::project
