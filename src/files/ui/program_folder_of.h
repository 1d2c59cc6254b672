#pragma once

#include <QString>

namespace gridora::app::ui {
class MainWindow;
}

namespace gridora::files::ui {

// The program's folder the main window keeps its settings files in.
QString programFolderOf(app::ui::MainWindow& window);

} // namespace gridora::files::ui
