/*
 * Loads a CSV file into a new blank sheet, either from a given path or from the selection of a
 * list, which supplies the path and leaves the load to the first function.
 */
#include "files/ui/table_file_tab.h"

#include "app/csv_file_load.h"
#include "app/notifier.h"
#include "app/ui/file_commands_ui.h"
#include "app/ui/main_window.h"
#include "app/ui/progress_window.h"
#include "app/undo.h"
#include "app/workspace.h"

#include <QDir>
#include <QListWidget>

namespace gridora::files::ui {

void openCsvInNewTab(app::ui::MainWindow& mainWindow, const QString& path, const app::CsvLoadParams& load) {
    app::Workspace& ws = mainWindow.workspace();
    const int slot = ws.createBlankSheet();
    // Spaces around the path are dropped and native separators turned into slashes: on Windows "
    // C:\a\b.csv " becomes "C:/a/b.csv".
    app::LoadCSVFileToStringGrid(ws, slot, QDir::fromNativeSeparators(path.trimmed()), load.encoding,
                                 load.separator, load.container, mainWindow.progressWindow(),
                                 mainWindow.notifier());
    app::ResetUndoButtonState(ws, slot);
}

void openSelectedCsvInNewTab(app::ui::MainWindow& mainWindow, const QListWidget& list) {
    const QList<QListWidgetItem*> selected = list.selectedItems();
    if (selected.isEmpty()) {
        mainWindow.notifier().show(kSelectFileFirstMessage, app::MessageKind::Information);
        return;
    }
    // With several entries selected, only the first of selectedItems() is opened.
    openCsvInNewTab(mainWindow, selected.first()->text(), mainWindow.fileCommands().options().load);
}

} // namespace gridora::files::ui
