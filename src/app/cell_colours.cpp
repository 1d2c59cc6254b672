/*
 * Lets a caller's function edit an open tab's colour marks in place, then flags the sheet as
 * coloured.
 */
#include "app/cell_colours.h"

#include "app/workspace.h"

namespace gridora::app {

bool ColorizeSGCells(Workspace& workspace, int slot, const std::function<void(ColourMarks&)>& paint) {
    if (!workspace.isAlive(slot))
        return false;
    Sheet& sheet = workspace.sheet(slot);
    paint(sheet.colours);
    // Set even if `paint` left no marks.
    sheet.hasColours = true;
    return true;
}

} // namespace gridora::app
