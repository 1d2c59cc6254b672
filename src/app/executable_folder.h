#pragma once

#include <QString>

// Where the program finds its own files (the web-windows library, the page host, the help pages): beside
// its executable, whose real path the system gives (/proc/self/exe on Linux).
namespace gridora::app {

// The program's executable and its folder; empty when the path is not known or cannot be written as a file
// name the program can use (the name of a folder on the way not in UTF-8: its bytes would not survive the
// trip through a QString, and a path made of it would name another file).
QString executablePath();
QString executableFolder();

// Why a file of the program's own is not found when executableFolder() is empty.
inline const QString kExecutableFolderUnknown =
    QStringLiteral("не удалось узнать папку программы (так бывает, когда имя одной из её папок записано не в "
                   "кодировке UTF-8: переместите программу в папку с другим именем)");

} // namespace gridora::app
