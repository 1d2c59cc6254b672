/*
 * Carries out the open, save and options commands and connects them to the menu, the toolbar and
 * the program session. A triggered action first passes the busy checks, then asks for file names
 * through the replaceable chooser functions, and at last hands the work to the table functions
 * with the window's workspace, progress window and notifier. Opening and saving share one
 * CsvOptions object, which is read when a command runs, so a changed option counts from the next
 * command on. The same object is registered with the session as project settings, and the last
 * dialog folder as a program option.
 */
#include "app/ui/file_commands_ui.h"
#include "app/ui/command_icons.h"

#include "app/csv_file_load.h"
#include "app/file_commands.h"
#include "app/ui/about_window.h"
#include "app/ui/alt_csv_params_window.h"
#include "app/ui/csv_options_window.h"
#include "app/ui/help_pages.h"
#include "app/ui/main_window.h"
#include "app/ui/progress_window.h"
#include "app/workspace.h"
#include "project/program_session.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QStandardPaths>
#include <QStyle>
#include <QToolBar>

namespace gridora::app::ui {

namespace {

// The pattern "*.csv*" also lets through names that go on after the extension, such as
// data.csv.bak.
const QString kOpenFilter =
    QStringLiteral("CSV and GRIDORA Files (*.csv* *.grdp);;GRIDORA Files (*.grdp);;CSV Files (*.csv)");
const QString kSaveFilter = QStringLiteral("CSV Files (*.csv);;GRIDORA Files (*.grdp)");

} // namespace

QString fileDialogStartFolder(const QString& activeTablePath, const QString& lastFolder) {
    if (!activeTablePath.isEmpty()) {
        // The folder is tested, not the file: a table whose file was deleted still leads to its
        // folder, and one whose folder has gone falls through to lastFolder.
        const QFileInfo file(activeTablePath);
        if (file.absoluteDir().exists())
            return file.absolutePath();
    }
    if (!lastFolder.isEmpty() && QFileInfo(lastFolder).isDir())
        return QFileInfo(lastFolder).absoluteFilePath();
    return QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
}

FileCommandsUi::FileCommandsUi(MainWindow& window) : QObject(&window), window_(window) {
    chooseFilesToOpen = [this] {
        KeepCurrentFolder keep;
        const QStringList files =
            QFileDialog::getOpenFileNames(&window_, QString(), dialogStartFolder(), kOpenFilter);
        // A cancelled dialog gives an empty list, which leaves the remembered folder as it was.
        if (!files.isEmpty())
            rememberFolderOf(files.first());
        return files;
    };
    chooseFileToSave = [this](const QString& proposedName) {
        KeepCurrentFolder keep;
        QString selectedFilter;
        QString name = QFileDialog::getSaveFileName(&window_, QString(),
                                                    QDir(dialogStartFolder()).filePath(proposedName),
                                                    kSaveFilter, &selectedFilter);
        if (!name.isEmpty())
            rememberFolderOf(name);
        // A name typed without an extension gets one from the chosen filter: "report" becomes
        // "report.grdp" under the GRIDORA filter and "report.csv" otherwise, while "report.txt"
        // stays as typed. An empty name means the dialog was cancelled and must stay empty,
        // because the callers stop on it.
        if (!name.isEmpty() && QFileInfo(name).suffix().isEmpty())
            name += selectedFilter.contains(QStringLiteral("grdp")) ? QStringLiteral(".grdp")
                                                                    : QStringLiteral(".csv");
        return name;
    };

    openAction_ = new QAction(themedIcon(QStringLiteral("document-open"), QStyle::SP_DialogOpenButton),
                              QStringLiteral("&Загрузить CSV"), this);
    openAction_->setToolTip(QStringLiteral("Загрузить один или несколько CSV"));
    openAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    openAltAction_ = new QAction(QStringLiteral("Загрузить CSV (с указанием разделителей)"), this);
    saveAction_ = new QAction(themedIcon(QStringLiteral("document-save"), QStyle::SP_DialogSaveButton),
                              QStringLiteral("Сохранить CSV"), this);
    saveAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    saveAsAction_ = new QAction(QStringLiteral("Сохранить CSV как..."), this);
    saveAsAltAction_ = new QAction(QStringLiteral("Сохранить CSV как... (с указанием разделителей)"), this);
    showInFolderAction_ = new QAction(QStringLiteral("Открыть активную таблицу в проводнике"), this);
    optionsAction_ =
        new QAction(themedIcon(QStringLiteral("preferences-other"), QStyle::SP_FileDialogDetailedView),
                    QStringLiteral("&Параметры загрузки/сохранения CSV"), this);
    optionsAction_->setToolTip(QStringLiteral("Параметры загрузки/сохранения CSV"));

    // The lambda reads options_.load when the action is triggered, not when it is connected, so it
    // uses the options in force at that moment.
    connect(openAction_, &QAction::triggered, this, [this] { openFiles(options_.load); });
    connect(openAltAction_, &QAction::triggered, this, [this] {
        const AltCsvParams alt = altParamsWindow().ask();
        openFiles(alt.loadParams());
    });
    connect(saveAction_, &QAction::triggered, this, [this] { saveActive(); });
    connect(saveAsAction_, &QAction::triggered, this, [this] { saveActiveAs(options_.save); });
    // The separators asked for here apply to this one save: saveParams starts from options_.save
    // and its result is passed on without being stored back.
    connect(saveAsAltAction_, &QAction::triggered, this, [this] {
        const AltCsvParams alt = altParamsWindow().ask();
        saveActiveAs(alt.saveParams(options_.save));
    });
    connect(showInFolderAction_, &QAction::triggered, this, [this] {
        SystemFileBrowser browser(window_.urlOpener());
        showActiveTableInFileBrowser(window_.workspace(), browser, window_.notifier());
    });
    connect(optionsAction_, &QAction::triggered, this, &FileCommandsUi::showOptionsWindow);

    project::ProgramSession& session = window.session();
    // The session calls this for a slot it chose itself, so the loader takes the slot as given and
    // does not look at the active tab. Like the open command, it reads options_.load on each call.
    session.setTableLoader([this](int slot, const QString& path) {
        const CsvLoadParams& p = options_.load;
        return LoadCSVFileToStringGrid(window_.workspace(), slot, path, p.encoding, p.separator, p.container,
                                       window_.progressWindow(), window_.notifier());
    });
    session.saveTable = [this](int slot) { return saveSlot(slot); };
    registerProjectItems();
}

void FileCommandsUi::addFileActions(QMenu& fileMenu, QToolBar& toolbar) {
    // value(1) is the menu's second action, or null when there are fewer than two, and Qt then
    // appends at the end. Each group is inserted before this same action, so the groups appear in
    // the order of the calls below.
    QAction* before = fileMenu.actions().value(1); // after "Создать новый файл"
    fileMenu.insertActions(before,
                           {openAction_, openAltAction_, saveAction_, saveAsAction_, saveAsAltAction_});
    fileMenu.insertSeparator(before);
    fileMenu.insertActions(before, {showInFolderAction_, optionsAction_});
    fileMenu.insertSeparator(before);
    QAction* toolBefore = toolbar.actions().value(1);
    toolbar.insertActions(toolBefore, {openAction_, saveAction_, optionsAction_});
}

void FileCommandsUi::addHelpActions(QMenu& helpMenu) {
    helpMenu.addAction(QStringLiteral("Сайт программы и справка"), this,
                       [this] { window_.openHelpPage(help::kIndex); });
    helpMenu.addAction(QStringLiteral("&О программе"), this, [this] {
        AboutWindow about(&window_, window_.urlOpener());
        about.exec();
    });
}

// Returns true when the caller must stop; the user has then already been told why, so callers add
// no message of their own.
bool FileCommandsUi::refusedWhileProgressShown() {
    // The progress window shows one operation at a time.
    if (!window_.progressWindowShown())
        return false;
    window_.notifier().show(kTableBusyMessage, MessageKind::Warning);
    return true;
}

void FileCommandsUi::openFiles(const CsvLoadParams& params) {
    // Checked before the dialog opens, so that nobody picks files for a load that cannot start.
    if (refusedWhileProgressShown())
        return;
    const QStringList files = chooseFilesToOpen();
    if (files.isEmpty())
        return;
    openTableFiles(window_.workspace(), files, params, window_.progressWindow(), window_.notifier());
}

bool FileCommandsUi::saveActive() {
    return saveSlot(window_.workspace().activeIndex());
}

// Serves both Ctrl+S and the session's saveTable. The result tells whether the table needs no more
// saving: Unchanged counts as success just as Saved does, and any other result, like a refusal
// because of running work, gives false.
bool FileCommandsUi::saveSlot(int slot) {
    if (window_.workspace().isBusy(slot)) {
        window_.notifier().show(kTableBusyMessage, MessageKind::Warning);
        return false;
    }
    if (refusedWhileProgressShown())
        return false;
    const SaveSheetResult result = SaveSG(window_.workspace(), slot, options_.save, chooseFileToSave,
                                          window_.progressWindow(), window_.notifier());
    return result == SaveSheetResult::Saved || result == SaveSheetResult::Unchanged;
}

void FileCommandsUi::saveActiveAs(const CsvSaveParams& params) {
    Workspace& ws = window_.workspace();
    const int slot = ws.activeIndex();
    // The active index may not stand for a live table, so this test comes before the slot is asked
    // for its state or its sheet.
    if (!ws.isAlive(slot))
        return;
    if (ws.isBusy(slot)) {
        window_.notifier().show(kTableBusyMessage, MessageKind::Warning);
        return;
    }
    if (refusedWhileProgressShown())
        return;
    const QString fileName = chooseFileToSave(proposedSaveFileName(ws.sheet(slot)));
    if (fileName.isEmpty())
        return;
    saveTableAs(ws, slot, fileName, params, window_.progressWindow(), window_.notifier());
}

void FileCommandsUi::showOptionsWindow() {
    // The window is created at first use and kept. The QPointer turns null if the window is
    // destroyed, and the next call then creates a new one. options_ can change between two
    // showings, for example when project settings are applied, hence the reload each time.
    if (!optionsWindow_)
        optionsWindow_ = new CsvOptionsWindow(options_, &window_);
    optionsWindow_->reload();
    optionsWindow_->showCentred();
}

AltCsvParamsWindow& FileCommandsUi::altParamsWindow() {
    if (!altParamsWindow_)
        altParamsWindow_ = new AltCsvParamsWindow(&window_);
    return *altParamsWindow_;
}

QString FileCommandsUi::dialogStartFolder() const {
    const Sheet* active = window_.workspace().activeSheet();
    // Without an active sheet the path is empty, which makes fileDialogStartFolder go on to the
    // last used folder.
    return fileDialogStartFolder(active ? active->path() : QString(), lastFolder_);
}

void FileCommandsUi::rememberFolderOf(const QString& fileName) {
    lastFolder_ = QFileInfo(fileName).absolutePath();
}

// Ties the options to the session's stored settings through getter and setter pairs. The last
// folder goes to the option items, and each CSV option to the project items under its own tag.
void FileCommandsUi::registerProjectItems() {
    window_.session().optionItems().add(project::SettingItem::text(
        kLastFolderTag, [this] { return lastFolder_; },
        [this](const QString& folder) { lastFolder_ = folder; }));
    auto& items = window_.session().projectItems();
    for (const auto& item : csvOptionsSettingsItems(options_)) {
        // The closures outlive the list this loop walks, so they hold their own copy of the tag.
        const QString tag = item.first;
        items.add(project::SettingItem::embedded(
            tag,
            [this, tag] {
                // The list is built anew on each read, because item.second holds the value from
                // the time of registration and would be out of date after a change.
                for (const auto& current : csvOptionsSettingsItems(options_))
                    if (current.first == tag)
                        return current.second;
                return QString();
            },
            [this, tag](const QString& value) {
                const bool applied = applyCsvOptionsSettingsItem(options_, tag, value);
                // An options window that already exists would go on showing the old values, so it
                // is reloaded once the setting has been handled.
                if (optionsWindow_)
                    optionsWindow_->reload();
                return applied;
            },
            true));
    }
}

} // namespace gridora::app::ui
