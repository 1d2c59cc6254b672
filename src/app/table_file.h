#pragma once

#include "app/colour_marks.h"
#include "app/notifier.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The program's own table file (".grdp"): a CSV text with a block of the cells' colour marks in front
// of its first line: "[GRIDORAFILEDATA][COLORARRAY]", the colour text, "[/COLORARRAY][/GRIDORAFILEDATA]".
// The colour text lists the colour matrix row by row from row 0, each code followed by "," and each row
// closed by ".".
namespace gridora::app {

inline constexpr char kOwnFileExtension[] = ".grdp";

// True when the file name ends with ".grdp" (case-sensitive).
bool IsGRIDORAFile(const QString& fileName);

// The colour text of a tab's marks.
QString ColorArrayToStr(const ColourMarks& marks);
// The whole block as written in front of the first line.
QByteArray colourBlock(const ColourMarks& marks);

// Replaces the marks by those of a colour text. A token that is not a whole number shows
// "Error loading color array (...)!" and ends the reading; the codes read so far stay.
void StrToColorArray(const QString& str, ColourMarks& marks, Notifier& notifier);

// Cuts the first block out of a loaded text and returns the text without it; `colorArrayStr` gets its
// colour text (empty when there is none). A block without its closing marker stays in the text.
QString GETGRIDORAFileMetaData(const QString& str, QString& colorArrayStr);

// The same on UTF-8 bytes: where the block lies (begin, end), or begin = -1 when there is none, and
// its colour text.
struct OwnFileBlock {
    qsizetype begin = -1;
    qsizetype end = -1;
    QByteArray colourText;
    bool found() const { return begin >= 0; }
};
OwnFileBlock findOwnFileBlock(QByteArrayView text);

} // namespace gridora::app
