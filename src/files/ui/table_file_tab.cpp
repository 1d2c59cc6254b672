#include "files/ui/table_file_tab.h"

#include "app/csv_file_load.h"
#include "app/ui/main_window.h"
#include "app/ui/progress_window.h"
#include "app/undo.h"
#include "app/workspace.h"

#include <QDir>

namespace gridora::files::ui {

void openCsvInNewTab(app::ui::MainWindow& mainWindow, const QString& path, const app::CsvLoadParams& load) {
    app::Workspace& ws = mainWindow.workspace();
    const int slot = ws.createBlankSheet();
    app::LoadCSVFileToStringGrid(ws, slot, QDir::fromNativeSeparators(path.trimmed()), load.encoding,
                                 load.separator, load.container, mainWindow.progressWindow(),
                                 mainWindow.notifier());
    app::ResetUndoButtonState(ws, slot);
}

} // namespace gridora::files::ui
