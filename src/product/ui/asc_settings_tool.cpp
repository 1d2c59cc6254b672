/*
 * Keeps the title-comparison settings available whether or not their window has been opened, and
 * ties them to the project items. Until the window exists the values live in a member; from then
 * on they are read from the window and written to both. Project items go through the same getter
 * and setter, so loading a project also updates an open window.
 */
#include "product/ui/asc_settings_tool.h"

#include "app/ui/help_pages.h"
#include "app/ui/main_window.h"
#include "app/ui/menus.h"
#include "app/ui/tool_windows.h"
#include "product/ui/asc_settings_window.h"
#include "project/program_session.h"

#include <QAction>
#include <QMenu>

namespace gridora::product::ui {

using project::SettingItem;

AscSettingsTool::AscSettingsTool(app::ui::MainWindow& window) : QObject(&window), mainWindow_(window) {
    menuAction_ =
        app::ui::ensureMenu(window, QStringLiteral("&Настройка"))
            ->addAction(QStringLiteral("Настройка функции ASC"), this, &AscSettingsTool::showWindow);
    registerProjectItems();
}

AscSettings AscSettingsTool::settings() const {
    // Edits made in the window are not copied back to settings_ here, so other code should read
    // through this method and not the member.
    return window_ ? window_->settings() : settings_;
}

void AscSettingsTool::setSettings(const AscSettings& settings) {
    settings_ = settings;
    if (window_)
        window_->setSettings(settings);
}

void AscSettingsTool::showWindow() {
    // The pointer becomes null if the window is destroyed, in which case the next call builds a
    // new one from settings_.
    if (!window_) {
        window_ = new AscSettingsWindow(&mainWindow_);
        mainWindow_.adoptToolWindow(*window_);
        window_->setSettings(settings_);
        connect(window_, &AscSettingsWindow::helpRequested, this,
                [this] { mainWindow_.openHelpPage(app::ui::help::kAscSettings); });
    }
    app::ui::showToolWindow(*window_);
}

void AscSettingsTool::registerProjectItems() {
    auto& items = mainWindow_.session().projectItems();
    // Reads the current settings, changes one field and writes the whole set back, so loading one
    // item leaves the others as they are. The setters capture this helper by value because they
    // outlive this function; they also hold this, so the tool must exist for as long as the items
    // are used.
    auto update = [this](auto change) {
        AscSettings s = settings();
        change(s);
        setSettings(s);
    };
    items.add(SettingItem::text(
        QStringLiteral("F47_M1"), [this] { return settings().replaceRulesText; },
        [update](const QString& v) { update([&](AscSettings& s) { s.replaceRulesText = v; }); }));
    items.add(SettingItem::text(
        QStringLiteral("F47_M2"), [this] { return settings().removeWordsText; },
        [update](const QString& v) { update([&](AscSettings& s) { s.removeWordsText = v; }); }));
    // The stored choice counts from 1 and the setting from 0: skuMatchType 2 is kept as 3 and read
    // back as 2. The word mode below is shifted the same way.
    items.add(SettingItem::choice(
        QStringLiteral("F47_RB1"), 3, [this] { return settings().skuMatchType + 1; },
        [update](int v) { update([&](AscSettings& s) { s.skuMatchType = v - 1; }); }));
    items.add(SettingItem::choice(
        QStringLiteral("F47_RB4"), 3, [this] { return settings().wordsMatchType + 1; },
        [update](int v) { update([&](AscSettings& s) { s.wordsMatchType = v - 1; }); }));
    items.add(SettingItem::integer(
        QStringLiteral("F47_SPIN1"), [this] { return settings().minWordsToMatch; },
        [update](int v) { update([&](AscSettings& s) { s.minWordsToMatch = v; }); }, kAscMinWordsLowest,
        kAscMinWordsHighest));
}

} // namespace gridora::product::ui
