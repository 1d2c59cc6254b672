#pragma once

#include "app/grid.h"
#include "app/notifier.h"

#include <QString>

// The characters a table written in ANSI (Windows-1251) would lose: the writers count them before they
// write, and either ask the user what to do or, in a script or batch run, write "?" for them and say so at
// the end. Nothing is ever replaced without a word.
namespace gridora::app {

struct AnsiLoss {
    qint64 characters = 0; // characters Windows-1251 has no byte for
    int row = 0;           // the first one's grid row (1 is the header row), 0 when it is not in a table
    int col = 0;           // and its column (1 is the first)
    char32_t first = 0;    // the character itself
    bool any() const { return characters > 0; }
    // Adds another count; the first place stays the earliest one found.
    void add(const AnsiLoss& other);
};

// The characters of rows 1 .. the last used row: one pass over the rows' stored UTF-8, spread over the
// cores for a big table. Cells are looked at whole (the blanks a writer trims are all in Windows-1251).
AnsiLoss findAnsiLoss(const Grid& grid);

// What the user chose when a save in ANSI would lose characters.
enum class AnsiLossChoice { SaveUtf8, SaveReplaced, DontSave };

// The question before a tab is saved to `fileName`; its three answers: Yes «Сохранить в UTF-8», No
// «Сохранить с заменой», Cancel «Не сохранять».
QString ansiLossQuestion(const AnsiLoss& loss, const QString& fileName);
AnsiLossChoice askAnsiLoss(Notifier& notifier, const AnsiLoss& loss, const QString& fileName);
// The same question before a table is written into several files in `folder`.
QString ansiLossFilesQuestion(const AnsiLoss& loss, const QString& folder);
AnsiLossChoice askAnsiLossForFiles(Notifier& notifier, const AnsiLoss& loss, const QString& folder);

// The part of a message that says how many there are and where the first is (its character, its code,
// its row and column).
QString ansiLossDescription(const AnsiLoss& loss);
// The line a script or batch run gives for a file it wrote with "?" in their place.
QString ansiReplacedReport(const AnsiLoss& loss, const QString& fileName);

} // namespace gridora::app
