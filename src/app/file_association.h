#pragma once

#include "app/notifier.h"

#include <QString>
#include <QStringList>
#include <functional>

// "Ассоциировать CSV файлы с программой": registers a file type for the program, so that files of that
// type open in it by a double click (the file arrives as the command-line argument). On Linux a desktop
// entry for the program is written to the user's applications folder and made the default for the type
// through xdg-mime; on Windows the type's keys are written under Software\Classes.
namespace gridora::app {

inline const QString kAssociationDoneMessage = QStringLiteral("Готово!");
inline const QString kAssociationErrorPrefix = QStringLiteral("Ошибка: ");

// Runs a helper program (xdg-mime) and says whether it ended well; the error text goes to `error`.
using CommandRunner =
    std::function<bool(const QString& program, const QStringList& arguments, QString& error)>;
CommandRunner systemCommandRunner();
// Whether a helper program can be run (found on PATH for the system's).
using ProgramFinder = std::function<bool(const QString& program)>;
ProgramFinder systemProgramFinder();

// The program's path as the first word of a launch command: always in double quotes, so a path with
// spaces stays one word (with the characters a desktop entry's Exec line needs escaped there).
QString quotedProgramPathForDesktopEntry(const QString& programPath);
QString quotedProgramPathForRegistry(const QString& programPath);
// Whether a path can be a value of a desktop entry: no line break nor another control character (an entry
// holds one value a line, and its lines cannot carry such characters).
bool fitsDesktopEntry(const QString& value);

// The desktop entry that opens files of `mimeType` with the program.
QString desktopEntryText(const QString& programPath, const QString& iconPath, const QString& description,
                         const QString& mimeType);

// Registers extension `fileExt` ("csv") with its description and icon for the program; says "Готово!"
// or "Ошибка: " followed by what went wrong. `applicationsFolder` is where the desktop entry goes on
// Linux (the user's own unless told otherwise). On Linux the association is whole or not at all: the
// helper programs are looked for and the program's path checked (an executable file) before anything is
// written, and a helper that fails takes the entry written for it back.
bool RegisterFileType(const QString& fileExt, const QString& fileTypeDescription,
                      const QString& iconResourceFileFullPath, const QString& applicationFullPath,
                      bool onlyForCurrentUser, Notifier& notifier, const CommandRunner& run,
                      const QString& applicationsFolder = {},
                      const ProgramFinder& find = systemProgramFinder());

// The helper programs of the association on Linux and the packages that bring them.
inline const QString kMimeDefaultProgram = QStringLiteral("xdg-mime");
inline const QString kDesktopDatabaseProgram = QStringLiteral("update-desktop-database");
// Said when helpers are missing; the names of the missing programs and their packages follow.
inline const QString kAssociationToolsMissing =
    QStringLiteral("ассоциация не выполнена, ничего не записано: не найдены программы ");

inline const QString kDesktopValidateProgram = QStringLiteral("desktop-file-validate");
// Said (after the error prefix) for a program or icon path a desktop entry cannot hold; the path follows.
inline const QString kAssociationPathRefused =
    QStringLiteral("ассоциация не выполнена, ничего не записано: путь содержит перевод строки или другой "
                   "управляющий символ, который нельзя записать в ярлык программы: ");
// Said (after the error prefix) for a program path with a percent sign; the path follows. The entry would be
// valid, but the desktop's own loader of entries (GIO) looks for the program under the command's first word
// before it expands %% there, finds none and starts nothing, and files of the type would then open nothing.
inline const QString kAssociationPercentRefused =
    QStringLiteral("ассоциация не выполнена, ничего не записано: в пути к программе есть знак «%», с которым "
                   "система не запускает программу из ярлыка (файлы CSV перестали бы открываться двойным "
                   "щелчком): переместите программу в папку, в имени которой нет этого знака: ");
// Said (after the error prefix) when the program's own path is not known or names no program file; the
// path follows the second.
inline const QString kAssociationProgramUnknown =
    QStringLiteral("ассоциация не выполнена, ничего не записано: не удалось узнать путь к программе (так "
                   "бывает, когда имя одной из её папок записано не в кодировке UTF-8: переместите программу "
                   "в папку с другим именем)");
inline const QString kAssociationProgramMissing =
    QStringLiteral("ассоциация не выполнена, ничего не записано: не найдена программа ");
// Said when the written entry fails the check of desktop-file-validate; its own words follow.
inline const QString kAssociationEntryInvalid =
    QStringLiteral("записанный ярлык программы не прошёл проверку desktop-file-validate: ");

// The desktop entry's file name.
inline const QString kCsvDesktopEntryName = QStringLiteral("gridora-csv.desktop");

} // namespace gridora::app
