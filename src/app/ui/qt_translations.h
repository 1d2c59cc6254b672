#pragma once

class QCoreApplication;

namespace gridora::app::ui {

// Loads Qt's own Russian texts (standard buttons, file dialogs, context menus of the edit fields) into
// the application: from Qt's translations folder, or from a "translations" folder beside the executable
// where a deployed program carries them. False when they were not found.
bool installQtTranslations(QCoreApplication& application);

} // namespace gridora::app::ui
