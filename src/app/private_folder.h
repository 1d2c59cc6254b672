#pragma once

#include "app/folder_handle.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Files the program writes for itself outside the folders the user chose (the pages that forward the
// browser to a section of the help, the workbooks handed to the spreadsheet program) go into a folder of
// the user's own: in a shared temporary folder another local user could have made the folder first, or put
// a link where the program writes, and have the program write through it into any file the user can write.
namespace gridora::app {

// The folder `name` (one plain name) of the program's own in the user's runtime folder ($XDG_RUNTIME_DIR),
// else in the user's cache folder, else in a temporary folder made for this run alone (removed when the
// run ends). Created with rights for the user alone; an existing one is taken only when it is a real folder
// (no link) of this user that nobody else may enter. Empty when none can be had.
QString userPrivateFolder(const QString& name);

// The folder `name` of the program's own in the user's cache folder ($XDG_CACHE_HOME when it is an absolute
// path, else ~/.cache; made for the user alone when missing), checked as userPrivateFolder's: for files
// handed to another program, which may still read and save them after this program ended, so never in a
// folder that goes with the run. Empty when the user has no such folder; `problem` then says why, naming
// the folder and what to change (Russian).
QString userLastingFolder(const QString& name, QString* problem = nullptr);

// userLastingFolder(name) when it is there already, opened once for looking at and removing what it holds:
// only when no other user can change what the cache folder holds and the program's folder and this one
// are for the user alone. Not open otherwise (a link anywhere on the way included).
FolderHandle existingLastingFolder(const QString& name);

// The name of a local server's socket of this run, made in the temporary folder: "gridora-<what>-<the
// run's process id>-<12 hex digits>" (`what` in small Latin letters), so that a later run can remove it
// when this one was killed.
QString runSocketName(const QString& what);

// What earlier runs that ended without removing theirs (a run killed or crashed) left in the temporary
// folder: their temporary folders (named as userPrivateFolder names a run's folder) and local server
// sockets (runSocketName), the user's own, whose run's process is gone. Only where no other user can
// change what the temporary folder holds, through that folder opened once, never following a link; a run
// folder holding anything but the user's own files and folders is kept. The count removed.
int removeLeftRunFolders();

// Writes `bytes` as the file `fileName` (a plain name) in userPrivateFolder(folderName): a new file made
// for this call, never written through a file or link that was there (one left by an earlier call is
// removed first). Its path; empty when it could not be written.
QString writeUserPrivateFile(const QString& folderName, const QString& fileName, const QByteArray& bytes);

} // namespace gridora::app
