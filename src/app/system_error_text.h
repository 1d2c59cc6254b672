#pragma once

#include <QFileDevice>
#include <QString>

// System error texts in Russian. The system describes a failed file operation by an error number and its
// own text (in English on most systems); the user is told in Russian why, with the system's text in
// brackets where no Russian one is known, for support.
namespace gridora::app {

enum class FileAccess { Reading, Writing };

// The Russian description of a system error number the program explains (a full disk, a file size limit,
// no rights, a read-only disk, a missing folder, ...); empty for any other number.
QString systemErrorText(int systemError, FileAccess access = FileAccess::Writing);

// The reason a system gave, in Russian: the description of `systemError` when it is one the program
// explains; else that of the number whose own text `systemText` is; else `systemText` as it stands when it
// is already Russian, or `general` with `systemText` in brackets.
QString russianSystemErrorText(int systemError, const QString& systemText, const QString& general,
                               FileAccess access = FileAccess::Writing);

// Why reading or writing through `file` failed, in Russian: from the error number `systemError` when the
// caller caught it, else from the file's own text and the kind of its error.
QString fileErrorText(const QFileDevice& file, FileAccess access, int systemError = 0);

} // namespace gridora::app
