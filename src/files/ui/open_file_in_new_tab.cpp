/*
 * Loads a CSV file into a freshly created blank sheet, with the load options, the progress window
 * and the notifier all taken from the main window.
 */
#include "files/ui/open_file_in_new_tab.h"

#include "app/csv_file_load.h"
#include "app/ui/file_commands_ui.h"
#include "app/ui/main_window.h"
#include "app/ui/progress_window.h"
#include "app/undo.h"
#include "app/workspace.h"

namespace gridora::files::ui {

void openFileInNewTab(app::ui::MainWindow& window, const QString& path) {
    app::Workspace& ws = window.workspace();
    const int slot = ws.createBlankSheet();
    const app::CsvLoadParams load = window.fileCommands().options().load;
    app::LoadCSVFileToStringGrid(ws, slot, path, load.encoding, load.separator, load.container,
                                 window.progressWindow(), window.notifier());
    // Comes after the load, so the reset also covers what the load itself did.
    app::ResetUndoButtonState(ws, slot);
}

} // namespace gridora::files::ui
