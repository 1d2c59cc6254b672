#pragma once

#include <QString>

class QMainWindow;
class QMenu;

namespace gridora::app::ui {

// The main window's top-level menu with this title, created at the end of the menu bar when missing;
// tool subsystems add their launchers through it.
QMenu* EnsureMenu(QMainWindow& window, const QString& title);

} // namespace gridora::app::ui
