#pragma once

#include "app/colour_marks.h"

#include <functional>

namespace gridora::app {

class Workspace;

// Colour marks written by a tool. Marks are not cell texts: the tab is not marked modified and the undo
// snapshot is not taken, but from then on the tab has colours (drawn by its grid, kept with the table).
// Returns false for a closed slot. The caller repaints the tab's grid.
bool ColorizeSGCells(Workspace& workspace, int slot, const std::function<void(ColourMarks&)>& paint);

} // namespace gridora::app
