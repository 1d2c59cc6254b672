/*
 * Finds the link among the main window's direct children, or creates it as one, so the window owns
 * it.
 */
#include "app/ui/attribute_tool_link.h"

namespace gridora::app::ui {

AttributeToolLink& AttributeToolLink::of(QObject& mainWindow) {
    if (auto* link = mainWindow.findChild<AttributeToolLink*>(QString(), Qt::FindDirectChildrenOnly))
        return *link;
    return *new AttributeToolLink(&mainWindow);
}

} // namespace gridora::app::ui
