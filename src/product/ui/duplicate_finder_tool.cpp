/*
 * Gives the duplicate finder its launcher, its settings and its window. Settings live in two
 * places: settings_ serves until the window exists, and after that the window's controls are what
 * settings() reads. setSettings() writes to both, so project values loaded before the first
 * showWindow() reach the window when it is created. The project items go through these two methods
 * and need not know whether there is a window.
 */
#include "product/ui/duplicate_finder_tool.h"

#include "app/ui/help_pages.h"
#include "app/ui/main_window.h"
#include "app/ui/tool_launchers.h"
#include "app/ui/tool_windows.h"
#include "project/program_session.h"

#include <QAction>
#include <QMenu>

namespace gridora::product::ui {

using project::SettingItem;

DuplicateFinderTool::DuplicateFinderTool(app::ui::MainWindow& window)
    : QObject(&window), mainWindow_(window) {
    // Opened from the main window's launcher "Поиск и удаление неявных дублей".
    app::ui::ToolLaunchers& launchers = window.launchers();
    launchers.connectTool(app::ui::ToolWindow::ImplicitDuplicates, [this] { showWindow(); });
    menuAction_ = launchers.launcher(QStringLiteral("N116"));
    registerProjectItems();
}

DuplicateFinderSettings DuplicateFinderTool::settings() const {
    return window_ ? window_->settings() : settings_;
}

void DuplicateFinderTool::setSettings(const DuplicateFinderSettings& settings) {
    settings_ = settings;
    // A missing window is no error: showWindow() hands settings_ over when it creates one.
    if (window_)
        window_->setSettings(settings);
}

void DuplicateFinderTool::showWindow() {
    if (!window_) {
        window_ = new DuplicateFinderWindow(mainWindow_);
        mainWindow_.adoptToolWindow(*window_);
        // The window starts with its own defaults, so the values kept so far must be put in after
        // it is created.
        window_->setSettings(settings_);
        connect(window_, &DuplicateFinderWindow::helpRequested, this,
                [this] { mainWindow_.openHelpPage(app::ui::help::kDuplicateFinder); });
    }
    app::ui::showToolWindow(*window_);
}

void DuplicateFinderTool::registerProjectItems() {
    auto& items = mainWindow_.session().projectItems();
    // Reads all settings, changes one field and writes the whole set back. Loading "F52_CHCK1"
    // thus changes latinOnly and leaves the other fields alone, and the items can be loaded in any
    // order.
    auto update = [this](auto change) {
        DuplicateFinderSettings s = settings();
        change(s);
        setSettings(s);
    };
    // The setter copies update, because that local is gone once this method returns; v can be
    // captured by reference, as the inner lambda runs at once. The lambdas also hold this, so they
    // are valid only while the tool lives. titleColumn, headerRows and markColumn are not among
    // the items registered here.
    items.add(SettingItem::flag(
        QStringLiteral("F52_CHCK1"), [this] { return settings().latinOnly; },
        [update](bool v) { update([&](DuplicateFinderSettings& s) { s.latinOnly = v; }); }));
    items.add(SettingItem::flag(
        QStringLiteral("F53_CHCK1"), [this] { return settings().keepListedColours; },
        [update](bool v) { update([&](DuplicateFinderSettings& s) { s.keepListedColours = v; }); }));
    items.add(SettingItem::flag(
        QStringLiteral("F53_CHCK2"), [this] { return settings().keepListedWords; },
        [update](bool v) { update([&](DuplicateFinderSettings& s) { s.keepListedWords = v; }); }));
    items.add(SettingItem::text(
        QStringLiteral("F53_MEMO1"), [this] { return settings().keepColoursText; },
        [update](const QString& v) { update([&](DuplicateFinderSettings& s) { s.keepColoursText = v; }); }));
    items.add(SettingItem::text(
        QStringLiteral("F53_MEMO2"), [this] { return settings().keepWordsText; },
        [update](const QString& v) { update([&](DuplicateFinderSettings& s) { s.keepWordsText = v; }); }));
}

} // namespace gridora::product::ui
