#pragma once

#include <QString>

namespace gridora::app {

// The folder under which the tools' default working folders lie: "C:\Content\" on Windows, the folder
// "Content" in the user's home elsewhere. Ends with the platform's separator.
QString contentFolder();

// A default working folder or file below contentFolder(): `relative` uses "/" between its parts and
// keeps a trailing "/" (a folder).
QString contentPath(const QString& relative);

} // namespace gridora::app
