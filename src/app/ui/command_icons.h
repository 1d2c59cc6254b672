#pragma once

#include <QIcon>
#include <QString>
#include <QStyle>

// The pictures of the program's commands. Common verbs (copy, paste, undo, open, save, ...) take the icon
// of the desktop's theme; a copy of the freely licensed Adwaita icons they use is shipped in the program's
// resources for desktops without it, and Qt's own standard icon is the last resort. Commands of the grid
// itself (insert a row, delete a column, split a column, ...) get small pictures of a grid drawn with
// lines and boxes, never with a font's glyphs, so that they look alike on every system.
namespace gridora::app::ui {

QIcon themedIcon(const QString& name, QStyle::StandardPixmap lastResort = QStyle::SP_CustomBase);

enum class GridPicture {
    InsertRowAbove,
    InsertRowBelow,
    InsertColumnLeft,
    InsertColumnRight,
    DeleteRow,
    DeleteColumn,
    SelectTableWithoutHeader,
    SelectRow,
    SelectColumn,
    SelectColumnWithoutHeader,
    DuplicateColumn,
    CopyColumnRight,
    Transpose,
    SplitColumn,
    MergeColumns,
    MarkRows,
    FillCells,
    FillCounts,
    FillMap,
    CollapseColumns,
    ExpandColumns,
    AutoSizeColumns,
    Spreadsheet,
    PasteLines,
    PasteValue,
    CopyColumnText,
    NextEmptyCell,
    NextFilledCell,
};
QIcon gridPictureIcon(GridPicture picture);

} // namespace gridora::app::ui
