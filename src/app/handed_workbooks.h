#pragma once

#include "app/folder_handle.h"

#include <QDateTime>
#include <QString>

// The workbooks handed to the spreadsheet program ("Открыть таблицу в Excel"): where they wait, how they are
// named, and which of them a later start removes.
namespace gridora::app {

// They wait in the user's lasting folder of this name (userLastingFolder): the program cannot know when the
// other program is done with one, and the user may save into it.
inline const QString kHandedWorkbooksFolder = QStringLiteral("workbooks");
// A handed workbook left exactly as the program wrote it this long is removed at a later start, with what a
// write that broke off left beside it.
inline constexpr int kHandedWorkbookDays = 7;
// The most bytes of a handed workbook's name: a file name holds 255, and a save puts temporary names of up
// to 15 bytes more beside it.
inline constexpr int kHandedWorkbookNameBytesMax = 240;

// "<the tab's file name> <yyyy-MM-dd hh-mm-ss>.xlsx", the tab's name shortened (between characters) so that
// the whole fits kHandedWorkbookNameBytesMax.
QString handedWorkbookName(const QString& tabName, const QDateTime& at);

// Notes the workbook `name`, just written in `folder`, as the program's own as it is now (which file it is,
// its size and the time of its last change), in a list in that folder; false when it could not be noted
// (the workbook is then never removed).
bool recordHandedWorkbook(const QString& folder, const QString& name);

// At a start: the handed workbooks the list names that are still exactly as written and were written
// kHandedWorkbookDays or more before `now` are removed, and so are the folders of writes that broke off
// (kXlsxWorkFolderPrefix, for the user alone, holding only the user's files, nothing in them changed
// since). A workbook the user changed (saved in the spreadsheet program) is the user's from then on and
// stays; so does whatever else the folder holds. Only in the program's lasting folder as it makes it
// (existingLastingFolder), opened once. The count removed.
int removeOldHandedWorkbooks(const QDateTime& now);

} // namespace gridora::app
