#pragma once

#include <QString>

class QMainWindow;
class QMenu;

namespace gridora::app::ui {

inline const QString kHelpMenuTitle = QStringLiteral("&Справка");

// The main window's top-level menu with this title, created before the help menu when missing;
// tool subsystems add their launchers through it.
QMenu* ensureMenu(QMainWindow& window, const QString& title);

} // namespace gridora::app::ui
