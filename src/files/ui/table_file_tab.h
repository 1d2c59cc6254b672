#pragma once

#include "app/csv_options.h"

#include <QString>

class QListWidget;

namespace gridora::app::ui {
class MainWindow;
}

namespace gridora::files::ui {

// Opens a CSV file in a new tab of the main window with the given load options and resets its undo.
void openCsvInNewTab(app::ui::MainWindow& mainWindow, const QString& path, const app::CsvLoadParams& load);

inline const QString kSelectFileFirstMessage = QStringLiteral("Пожалуйста, выделите нужный файл в списке.");

// Opens the first selected file of a file list with the program's load options; with none selected, asks
// the user to select one.
void openSelectedCsvInNewTab(app::ui::MainWindow& mainWindow, const QListWidget& list);

} // namespace gridora::files::ui
