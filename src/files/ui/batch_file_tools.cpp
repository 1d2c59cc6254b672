/*
 * Puts two batch windows behind their launchers and makes their settings readable and writable for
 * the project files. A setting lives in a stored copy until its window exists; from then on the
 * getters ask the window, while the setters write both. The items registered by the constructor go
 * through these getters and setters, so a project can be read or written whether or not a window
 * was ever opened.
 */
#include "files/ui/batch_file_tools.h"

#include "app/ui/help_pages.h"
#include "app/ui/main_window.h"
#include "app/ui/tool_launchers.h"
#include "app/ui/tool_windows.h"
#include "project/program_session.h"

namespace gridora::files::ui {

using project::SettingItem;

// The main window becomes the Qt parent, so this object goes away with it at the latest. The
// launcher callbacks and the project items capture this pointer and rely on that.
BatchFileTools::BatchFileTools(app::ui::MainWindow& window) : QObject(&window), mainWindow_(window) {
    app::ui::ToolLaunchers& launchers = window.launchers();
    launchers.connectTool(app::ui::ToolWindow::MassProcessing, [this] { showMassProcessing(); });
    launchers.connectTool(app::ui::ToolWindow::SplitOpenTable, [this] { showTableSplit(); });
    registerProjectItems();
}

// Answers from the live window if there is one, so edits made there count at once. Without a
// window the stored copy answers.
MassProcessingSettings BatchFileTools::massProcessingSettings() const {
    if (!massWindow_)
        return massSettings_;
    // The load and save options are not kept: the window's own ones stay with it.
    return massWindow_->settings();
}

// The stored copy is written even when the window is open. It seeds a window created later, and it
// answers again if the window is destroyed, because the QPointer then turns null.
void BatchFileTools::setMassProcessingSettings(const MassProcessingSettings& settings) {
    massSettings_ = settings;
    if (massWindow_)
        massWindow_->setSettings(settings);
}

TableSplitSettings BatchFileTools::splitSettings() const {
    return splitWindow_ ? splitWindow_->settings() : splitSettings_;
}

void BatchFileTools::setSplitSettings(const TableSplitSettings& settings) {
    splitSettings_ = settings;
    if (splitWindow_)
        splitWindow_->setSettings(settings);
}

// Creates the window on the first call and only shows it on later ones, so the seeding from
// massSettings_ cannot overwrite what the user has entered meanwhile.
void BatchFileTools::showMassProcessing() {
    if (!massWindow_) {
        massWindow_ = new MassProcessingWindow(mainWindow_, &mainWindow_);
        mainWindow_.adoptToolWindow(*massWindow_);
        massWindow_->setSettings(massSettings_);
        connect(massWindow_, &MassProcessingWindow::helpRequested, this,
                [this] { mainWindow_.openHelpPage(app::ui::help::kCsvMassProcessing); });
    }
    app::ui::showToolWindow(*massWindow_);
}

// Works like showMassProcessing: the stored split settings go into a new window before it is
// shown, and an existing window keeps its own.
void BatchFileTools::showTableSplit() {
    if (!splitWindow_) {
        splitWindow_ = new TableSplitWindow(mainWindow_, &mainWindow_);
        mainWindow_.adoptToolWindow(*splitWindow_);
        splitWindow_->setSettings(splitSettings_);
        connect(splitWindow_, &TableSplitWindow::helpRequested, this,
                [this] { mainWindow_.openHelpPage(app::ui::help::kTableSplit); });
    }
    app::ui::showToolWindow(*splitWindow_);
}

void BatchFileTools::registerProjectItems() {
    auto& items = mainWindow_.session().projectItems();
    // Each item owns one field, but the setter takes the whole struct. So the current settings are
    // read, one field is changed and all are written back; setting F65_SPIN1 to 3 changes
    // filter.keyColumn and leaves the file list and the script alone. The setters below copy this
    // helper by value because the items outlive this function.
    auto mass = [this](auto change) {
        MassProcessingSettings s = massProcessingSettings();
        change(s);
        setMassProcessingSettings(s);
    };
    auto split = [this](auto change) {
        TableSplitSettings s = splitSettings();
        change(s);
        setSplitSettings(s);
    };
    items.add(SettingItem::list(
        QStringLiteral("F35_LB1"), [this] { return massProcessingSettings().files; },
        [mass](const QStringList& v) { mass([&](MassProcessingSettings& s) { s.files = v; }); }));
    items.add(SettingItem::text(
        QStringLiteral("F35_SYNEDIT1"), [this] { return massProcessingSettings().script; },
        [mass](const QString& v) { mass([&](MassProcessingSettings& s) { s.script = v; }); }));
    // The filter's two numbers become 1 when the file holds no number for them.
    items.add(SettingItem::integer(
        QStringLiteral("F65_SPIN1"), [this] { return massProcessingSettings().filter.keyColumn; },
        [mass](int v) { mass([&](MassProcessingSettings& s) { s.filter.keyColumn = v; }); }, 1, 777777778,
        1));
    items.add(SettingItem::integer(
        QStringLiteral("F65_SPIN2"), [this] { return massProcessingSettings().filter.headerRows; },
        [mass](int v) { mass([&](MassProcessingSettings& s) { s.filter.headerRows = v; }); }, 0, 7777778, 1));
    // A radio pair is stored as a member number: fullMatch true gives 1, false gives 2. On
    // reading, 1 sets true and any other number sets false.
    items.add(SettingItem::choice(
        QStringLiteral("F65_RB1"), 2, [this] { return massProcessingSettings().filter.fullMatch ? 1 : 2; },
        [mass](int member) { mass([&](MassProcessingSettings& s) { s.filter.fullMatch = member == 1; }); }));
    items.add(SettingItem::choice(
        QStringLiteral("F65_RB3"), 2,
        [this] { return massProcessingSettings().filter.removeMatching ? 1 : 2; },
        [mass](int member) {
            mass([&](MassProcessingSettings& s) { s.filter.removeMatching = member == 1; });
        }));
    // The split items go through the other helper, so they never touch the mass processing
    // settings. The column starts at 1, while the two row counts after it start at 0.
    items.add(SettingItem::integer(
        QStringLiteral("F20_SPIN55"), [this] { return splitSettings().categoryColumn; },
        [split](int v) { split([&](TableSplitSettings& s) { s.categoryColumn = v; }); }, 1, 777777777));
    items.add(SettingItem::integer(
        QStringLiteral("F20_SPIN56"), [this] { return splitSettings().headerRows; },
        [split](int v) { split([&](TableSplitSettings& s) { s.headerRows = v; }); }, 0, 777777777));
    items.add(SettingItem::integer(
        QStringLiteral("F20_SPIN57"), [this] { return splitSettings().maxRowsPerFile; },
        [split](int v) { split([&](TableSplitSettings& s) { s.maxRowsPerFile = v; }); }, 0, 777777777));
    items.add(SettingItem::flag(
        QStringLiteral("F20_CHCK28"), [this] { return splitSettings().deleteEmptyColumns; },
        [split](bool v) { split([&](TableSplitSettings& s) { s.deleteEmptyColumns = v; }); }));
}

} // namespace gridora::files::ui
