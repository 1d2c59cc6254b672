#pragma once

#include <QByteArray>
#include <QString>

// Files the program writes for itself outside the folders the user chose (the pages that forward the
// browser to a section of the help, the workbooks handed to the spreadsheet program) go into a folder of
// the user's own: in a shared temporary folder another local user could have made the folder first, or put
// a link where the program writes, and have the program write through it into any file the user can write.
namespace gridora::app {

// The folder `name` (one plain name) of the program's own in the user's runtime folder ($XDG_RUNTIME_DIR),
// else in the user's cache folder, else in a temporary folder made for this run alone. Created with rights
// for the user alone; an existing one is taken only when it is a real folder (no link) of this user that
// nobody else may enter. Empty when none can be had.
QString userPrivateFolder(const QString& name);

// Writes `bytes` as the file `fileName` (a plain name) in userPrivateFolder(folderName): a new file made
// for this call, never written through a file or link that was there (one left by an earlier call is
// removed first). Its path; empty when it could not be written.
QString writeUserPrivateFile(const QString& folderName, const QString& fileName, const QByteArray& bytes);

} // namespace gridora::app
