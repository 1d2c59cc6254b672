#pragma once

#include <QString>

namespace gridora::app::ui {
class MainWindow;
}

namespace gridora::files::ui {

// Opens a CSV file in a new tab with the load options of the main window; the new tab has nothing to
// undo.
void openFileInNewTab(app::ui::MainWindow& window, const QString& path);

} // namespace gridora::files::ui
