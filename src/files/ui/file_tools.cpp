/*
 * Connects five CSV tools to the main window: comparison, file manager, XLSX converter, slicing
 * and merging. Each tool has a stored settings struct and a window held in a QPointer, created at
 * its first opening. While a window exists its controls are the current settings and the getter
 * reads them; otherwise the stored struct answers, and a new window is filled from it. The project
 * items registered here go through the same getters and setters, so they work whether or not a
 * window has been opened.
 */
#include "files/ui/file_tools.h"

#include "app/ui/help_pages.h"
#include "app/ui/main_window.h"
#include "app/ui/tool_launchers.h"
#include "app/ui/tool_windows.h"
#include "app/workspace.h"
#include "files/result_names.h"
#include "project/program_session.h"

#include <QAction>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <utility>

namespace gridora::files::ui {

using project::SettingItem;

// The main window is the Qt parent and owns this object. Its launchers, workspace and session are
// all used during construction, so they have to be ready before this runs.
FileTools::FileTools(app::ui::MainWindow& window) : QObject(&window), mainWindow_(window) {
    // Both panes start with one place, the content folder, and row 0 selected, so the selection
    // index is valid before a project supplies its own places.
    fileManagerSettings_.left.places = fileManagerSettings_.right.places = {contentFolder()};
    fileManagerSettings_.left.selectedPlace = fileManagerSettings_.right.selectedPlace = 0;

    // The main window's launchers open the windows: "&Сравнить два CSV" in the tools menu and the toolbar
    // button "CSV File Manager".
    app::ui::ToolLaunchers& launchers = window.launchers();
    // The launchers get callbacks and no windows: nothing is built until a launcher fires. The
    // callbacks hold this, so they rely on this object being alive when they are called.
    launchers.connectTool(app::ui::ToolWindow::CompareCsv, [this] { showCompareWindow(); });
    launchers.connectTool(app::ui::ToolWindow::CsvFileManager, [this] { showFileManager(); });
    launchers.connectTool(app::ui::ToolWindow::XlsxCsvConverter, [this] { showXlsxCsvConverter(); });
    launchers.connectTool(app::ui::ToolWindow::SliceLargeCsv, [this] { showSliceWindow(); });
    launchers.connectTool(app::ui::ToolWindow::MergeCsvFiles, [this] { showMergeWindow(); });
    compareAction_ = launchers.launcher(QStringLiteral("CSV1"));
    fileManagerAction_ = launchers.launcher(QStringLiteral("ToolButton62"));
    fileManagerAction_->setIcon(window.style()->standardIcon(QStyle::SP_DirOpenIcon));
    registerProjectItems();

    // The file manager's save names follow the active tab's file while the window is shown.
    app::Workspace& ws = window.workspace();
    // A different active tab, a changed record or a new sheet can each change the name the file
    // manager works from, so all three signals lead to one refresh. It returns at once while the
    // window is not shown.
    connect(&ws, &app::Workspace::activeChanged, this, &FileTools::refreshFileManagerNames);
    connect(&ws, &app::Workspace::recordChanged, this, &FileTools::refreshFileManagerNames);
    connect(&ws, &app::Workspace::sheetCreated, this, &FileTools::refreshFileManagerNames);
}

// The pointer is tested before visibility because the window may not have been created yet, or may
// have been destroyed since.
void FileTools::refreshFileManagerNames() {
    if (fileManager_ && fileManager_->isVisible())
        fileManager_->MakePasteF50FN();
}

// The window comes first because edits made in its controls are not copied back to
// compareSettings_. Without a window the struct last given to the setter answers, or the defaults
// if there was none.
CsvCompareSettings FileTools::compareSettings() const {
    return compareWindow_ ? compareWindow_->settings() : compareSettings_;
}

// The struct is stored even when a window exists. The window is then updated too, because the
// getter would otherwise go on returning the old control values.
void FileTools::setCompareSettings(const CsvCompareSettings& settings) {
    compareSettings_ = settings;
    if (compareWindow_)
        compareWindow_->setSettings(settings);
}

// Follows the same rule as compareSettings(): live controls first, then the stored struct, which
// the constructor has already given one place per pane.
CsvFileManagerSettings FileTools::fileManagerSettings() const {
    return fileManager_ ? fileManager_->settings() : fileManagerSettings_;
}

void FileTools::setFileManagerSettings(const CsvFileManagerSettings& settings) {
    fileManagerSettings_ = settings;
    if (fileManager_)
        fileManager_->setSettings(settings);
}

// Creates the window on the first call only. Later calls show the same one, so what the user typed
// is kept and the stored struct is not applied over it.
void FileTools::showCompareWindow() {
    if (!compareWindow_) {
        compareWindow_ = new CsvCompareWindow(mainWindow_, &mainWindow_);
        mainWindow_.adoptToolWindow(*compareWindow_);
        // Hands over settings that arrived before the window existed, for example from project
        // items. It has to follow the creation directly, because from then on compareSettings()
        // reads the controls.
        compareWindow_->setSettings(compareSettings_);
        connect(compareWindow_, &CsvCompareWindow::helpRequested, this,
                [this] { mainWindow_.openHelpPage(app::ui::help::kCsvCompare); });
    }
    app::ui::showToolWindow(*compareWindow_);
}

// Works like showCompareWindow(), but the window also receives marks_. The marks are not part of
// CsvFileManagerSettings and have their own project item.
void FileTools::showFileManager() {
    if (!fileManager_) {
        fileManager_ = new CsvFileManagerWindow(mainWindow_, marks_, &mainWindow_);
        mainWindow_.adoptToolWindow(*fileManager_);
        // Fills both panes, including the default places set in the constructor if nothing has
        // replaced them.
        fileManager_->setSettings(fileManagerSettings_);
        connect(fileManager_, &CsvFileManagerWindow::helpRequested, this,
                [this] { mainWindow_.openHelpPage(app::ui::help::kCsvFileManager); });
    }
    app::ui::showToolWindow(*fileManager_);
}

XlsxCsvSettings FileTools::xlsxCsvSettings() const {
    return xlsxCsvConverter_ ? xlsxCsvConverter_->settings() : xlsxCsvSettings_;
}

// Setting a single field through this call needs a full struct: start from xlsxCsvSettings(),
// change the field and pass the result back, as the F9 project items do.
void FileTools::setXlsxCsvSettings(const XlsxCsvSettings& settings) {
    xlsxCsvSettings_ = settings;
    if (xlsxCsvConverter_)
        xlsxCsvConverter_->setSettings(settings);
}

void FileTools::showXlsxCsvConverter() {
    if (!xlsxCsvConverter_) {
        xlsxCsvConverter_ = new XlsxCsvConverterWindow(mainWindow_, &mainWindow_);
        mainWindow_.adoptToolWindow(*xlsxCsvConverter_);
        xlsxCsvConverter_->setSettings(xlsxCsvSettings_);
        connect(xlsxCsvConverter_, &XlsxCsvConverterWindow::helpRequested, this,
                [this] { mainWindow_.openHelpPage(app::ui::help::kXlsxCsvConverter); });
    }
    app::ui::showToolWindow(*xlsxCsvConverter_);
}

CsvSliceSettings FileTools::sliceSettings() const {
    return sliceWindow_ ? sliceWindow_->settings() : sliceSettings_;
}

void FileTools::setSliceSettings(const CsvSliceSettings& settings) {
    sliceSettings_ = settings;
    if (sliceWindow_)
        sliceWindow_->setSettings(settings);
}

// Filling the window from sliceSettings_ happens once, at creation. After that, setSliceSettings()
// is the way changes from outside reach the controls.
void FileTools::showSliceWindow() {
    if (!sliceWindow_) {
        sliceWindow_ = new CsvSliceWindow(mainWindow_, &mainWindow_);
        mainWindow_.adoptToolWindow(*sliceWindow_);
        sliceWindow_->setSettings(sliceSettings_);
        connect(sliceWindow_, &CsvSliceWindow::helpRequested, this,
                [this] { mainWindow_.openHelpPage(app::ui::help::kCsvSlice); });
    }
    app::ui::showToolWindow(*sliceWindow_);
}

CsvMergeSettings FileTools::mergeSettings() const {
    return mergeWindow_ ? mergeWindow_->settings() : mergeSettings_;
}

void FileTools::setMergeSettings(const CsvMergeSettings& settings) {
    mergeSettings_ = settings;
    if (mergeWindow_)
        mergeWindow_->setSettings(settings);
}

// The lambda connected to the help signal uses this object as context, so Qt drops the connection
// when either side is destroyed.
void FileTools::showMergeWindow() {
    if (!mergeWindow_) {
        mergeWindow_ = new CsvMergeWindow(mainWindow_, &mainWindow_);
        mainWindow_.adoptToolWindow(*mergeWindow_);
        mergeWindow_->setSettings(mergeSettings_);
        connect(mergeWindow_, &CsvMergeWindow::helpRequested, this,
                [this] { mainWindow_.openHelpPage(app::ui::help::kCsvMerge); });
    }
    app::ui::showToolWindow(*mergeWindow_);
}

// Registers the project items of the merge tool. Each has a tag, a getter that reads the current
// settings and a setter that replaces one field.
void FileTools::registerMergeItems() {
    auto& items = mainWindow_.session().projectItems();
    // Reads the whole struct, changes one field and writes it back, so the other fields survive.
    // Setting FirstRowsCount to 2 leaves files and KeyColumnsValues as they were. The items
    // capture this helper by value because they outlive the function; the inner lambdas may
    // capture by reference because they run at once.
    auto update = [this](auto change) {
        CsvMergeSettings s = mergeSettings();
        change(s);
        setMergeSettings(s);
    };
    items.add(SettingItem::list(
        QStringLiteral("F21_LB2"), [this] { return mergeSettings().files; },
        [update](const QStringList& v) { update([&](CsvMergeSettings& s) { s.files = v; }); }));
    items.add(SettingItem::flag(
        QStringLiteral("F21_CHCK32"), [this] { return mergeSettings().UseKeyColumns; },
        [update](bool v) { update([&](CsvMergeSettings& s) { s.UseKeyColumns = v; }); }));
    items.add(SettingItem::text(
        QStringLiteral("F21_EDIT47"), [this] { return mergeSettings().KeyColumnsValues; },
        [update](const QString& v) { update([&](CsvMergeSettings& s) { s.KeyColumnsValues = v; }); }));
    items.add(SettingItem::flag(
        QStringLiteral("F21_CHCK34"), [this] { return mergeSettings().ADDNotMatchedRows; },
        [update](bool v) { update([&](CsvMergeSettings& s) { s.ADDNotMatchedRows = v; }); }));
    items.add(SettingItem::text(
        QStringLiteral("F21_EDIT48"), [this] { return mergeSettings().ADDingCellsDataSeparator; },
        [update](const QString& v) {
            update([&](CsvMergeSettings& s) { s.ADDingCellsDataSeparator = v; });
        }));
    items.add(SettingItem::integer(
        QStringLiteral("F21_SPIN52"), [this] { return mergeSettings().FirstRowsCount; },
        [update](int v) { update([&](CsvMergeSettings& s) { s.FirstRowsCount = v; }); }, 0,
        CsvMergeSettings::kMaxFirstRowsCount, 1));
}

// Called once from the constructor. The tag strings identify the values in a project, so renaming
// one separates the item from values saved under the old tag.
void FileTools::registerProjectItems() {
    registerMergeItems();
    auto& items = mainWindow_.session().projectItems();
    items.add(SettingItem::text(
        QStringLiteral("F10_EDIT1"), [this] { return sliceSettings().path; },
        [this](const QString& v) {
            // Starts from the current settings and not from an empty struct; otherwise reading the
            // path would reset the row counts that the other two F10 items hold.
            CsvSliceSettings s = sliceSettings();
            s.path = v;
            setSliceSettings(s);
        }));
    items.add(SettingItem::integer(
        QStringLiteral("F10_SPIN1"), [this] { return sliceSettings().rowsPerPiece; },
        [this](int v) {
            CsvSliceSettings s = sliceSettings();
            s.rowsPerPiece = v;
            setSliceSettings(s);
        },
        1, 10000000));
    items.add(SettingItem::integer(
        QStringLiteral("F10_SPIN2"), [this] { return sliceSettings().headerRows; },
        [this](int v) {
            CsvSliceSettings s = sliceSettings();
            s.headerRows = v;
            setSliceSettings(s);
        },
        0, 1000));
    items.add(SettingItem::list(
        QStringLiteral("F9_LB1"), [this] { return xlsxCsvSettings().workbooks; },
        [this](const QStringList& v) {
            XlsxCsvSettings s = xlsxCsvSettings();
            s.workbooks = v;
            setXlsxCsvSettings(s);
        }));
    items.add(SettingItem::text(
        QStringLiteral("F9_EDIT1"), [this] { return xlsxCsvSettings().separator; },
        [this](const QString& v) {
            XlsxCsvSettings s = xlsxCsvSettings();
            s.separator = v;
            setXlsxCsvSettings(s);
        }));
    items.add(SettingItem::text(
        QStringLiteral("F9_EDIT2"), [this] { return xlsxCsvSettings().quote; },
        [this](const QString& v) {
            XlsxCsvSettings s = xlsxCsvSettings();
            s.quote = v;
            setXlsxCsvSettings(s);
        }));
    // The choice is numbered from 1: 1 means ANSI and 2 means UTF-8. On reading, only 2 turns utf8
    // on, so another number gives ANSI.
    items.add(SettingItem::choice(
        QStringLiteral("F9_RB1"), 2, [this] { return xlsxCsvSettings().utf8 ? 2 : 1; },
        [this](int member) {
            XlsxCsvSettings s = xlsxCsvSettings();
            s.utf8 = member == 2;
            setXlsxCsvSettings(s);
        }));
    items.add(SettingItem::list(
        QStringLiteral("F2_LB1"), [this] { return compareSettings().files; },
        [this](const QStringList& v) {
            CsvCompareSettings s = compareSettings();
            s.files = v;
            setCompareSettings(s);
        }));
    items.add(SettingItem::text(
        QStringLiteral("F2_EDIT1"), [this] { return compareSettings().KeyColumnsValues; },
        [this](const QString& v) {
            CsvCompareSettings s = compareSettings();
            s.KeyColumnsValues = v;
            setCompareSettings(s);
        }));
    // The marks go straight to marks_ without a settings struct. The lines are joined with CR LF
    // into the one string the loader takes, and an empty list becomes an empty string.
    items.add(SettingItem::list(
        QStringLiteral("CHECKEDCSVFILESLIST"), [this] { return marks_.lines(); },
        [this](const QStringList& v) { marks_.LoadCSVFilesListFromStr(v.join(QStringLiteral("\r\n"))); }));

    // Describes one pane: the tags of its three items and a pointer to the member that holds its
    // settings, so one loop body serves both panes.
    struct PaneTags {
        const char* places;
        const char* selected;
        const char* order;
        CsvFileManagerPaneSettings CsvFileManagerSettings::*pane;
    };
    // The order matters: index 0 is the left pane and 1 the right, and the same index is used for
    // defaultPlaceFilled_.
    const PaneTags panes[] = {
        {"F50_LB3", "F50_LB3_II", "F50_LB1SORTTYPE", &CsvFileManagerSettings::left},
        {"F50_LB4", "F50_LB4_II", "F50_LB2SORTTYPE", &CsvFileManagerSettings::right},
    };
    for (int k = 0; k < 2; ++k) {
        const PaneTags& tags = panes[k];
        // Copied out of the table because panes and tags are local and gone when the function
        // returns, while the lambdas below are called later. The tag texts are likewise turned
        // into QStrings here.
        const auto member = tags.pane;
        auto get = [this, member] { return fileManagerSettings().*member; };
        // Changes one pane and writes back the whole struct, so the other pane is kept. Through
        // the member pointer, s.*member is s.left in the first pass and s.right in the second.
        auto update = [this, member](auto change) {
            CsvFileManagerSettings s = fileManagerSettings();
            change(s.*member);
            setFileManagerSettings(s);
        };
        // This item and the next work as a pair: this setter raises or clears the pane's flag and
        // the selection setter consumes it. The places therefore have to be read before the
        // selection.
        items.add(SettingItem::list(
            QString::fromLatin1(tags.places), [get] { return get().places; },
            [this, k, update](const QStringList& v) {
                update([&](CsvFileManagerPaneSettings& p) {
                    p.places = v;
                    // A list that comes back empty gets the content folder, selected whatever the
                    // selection item says.
                    defaultPlaceFilled_[k] = v.isEmpty();
                    ensureOnePlace(p, contentFolder());
                });
            }));
        items.add(SettingItem::integer(
            QString::fromLatin1(tags.selected), [get] { return get().selectedPlace; },
            [this, k, update](int v) {
                // Reading the flag also clears it, so only one selection value is skipped. With an
                // empty place list followed by selection 3, the 3 is dropped and the default place
                // stays selected; with two places followed by 1, the flag is false and row 1 is
                // set.
                if (std::exchange(defaultPlaceFilled_[k], false))
                    return;
                update([&](CsvFileManagerPaneSettings& p) { p.selectedPlace = v; });
            }));
        // The order is saved as the number of its enum value, so those numbers are part of the
        // project data and have to stay stable.
        items.add(SettingItem::integer(
            QString::fromLatin1(tags.order), [get] { return int(get().order); },
            [update](int v) {
                update([&](CsvFileManagerPaneSettings& p) { p.order = csvListOrderFromInt(v); });
            },
            1, 6));
    }
}

} // namespace gridora::files::ui
