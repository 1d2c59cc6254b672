#pragma once

#include "app/csv_options.h"

#include <QString>

namespace gridora::app::ui {
class MainWindow;
}

namespace gridora::files::ui {

// Opens a CSV file in a new tab of the main window with the given load options and resets its undo.
void openCsvInNewTab(app::ui::MainWindow& mainWindow, const QString& path, const app::CsvLoadParams& load);

} // namespace gridora::files::ui
