#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QRegularExpression>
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

// The folder `name` of the program's own in the user's cache folder ($XDG_CACHE_HOME, else ~/.cache; made
// for the user alone when missing), checked as userPrivateFolder's: for files handed to another program,
// which may still read and save them after this program ended, so never in a folder that goes with the
// run. Empty when the user has no such folder.
QString userLastingFolder(const QString& name);

// In userLastingFolder(name), when it is there already: the files and folders whose names `madeByProgram`
// matches entirely and that were last changed before `before` are removed; links and what is not the
// user's own are left alone. The count removed.
int removeStaleLastingEntries(const QString& name, const QRegularExpression& madeByProgram,
                              const QDateTime& before);

// The temporary folders of earlier runs that ended without removing theirs (a run killed or crashed):
// the user's own, named as userPrivateFolder names a run's folder, whose run's process is gone. The count
// removed.
int removeLeftRunFolders();

// Writes `bytes` as the file `fileName` (a plain name) in userPrivateFolder(folderName): a new file made
// for this call, never written through a file or link that was there (one left by an earlier call is
// removed first). Its path; empty when it could not be written.
QString writeUserPrivateFile(const QString& folderName, const QString& fileName, const QByteArray& bytes);

} // namespace gridora::app
