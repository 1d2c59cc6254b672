/*
 * Ties the main window's attribute link to two tool windows, each built the first time it is
 * shown, and offers two of the settings as project items. The settings have two homes: settings_
 * serves until the settings window exists, and from then on reads come from that window. Writes go
 * to both, so code here should use settings() and setSettings() and not the field.
 */
#include "product/ui/product_options_tool.h"

#include "app/ui/attribute_tool_link.h"
#include "app/ui/help_pages.h"
#include "app/ui/main_window.h"
#include "app/ui/tool_launchers.h"
#include "app/ui/tool_windows.h"
#include "project/program_session.h"

namespace gridora::product::ui {

using project::SettingItem;

ProductOptionsTool::ProductOptionsTool(app::ui::MainWindow& window) : QObject(&window), mainWindow_(window) {
    app::ui::AttributeToolLink& link = app::ui::AttributeToolLink::of(window);
    link.modelListAddress_ = [this] { return settings().modelListAddress; };
    link.takeOptionsPage_ = [this](const QString& html, bool replaceList) {
        takeOptionsPage(html, replaceList);
    };
    link.showOptionsWindow_ = [this] { showWindow(); };
    link.showSettings_ = [this] { showSettingsWindow(); };
    registerProjectItems();
}

AttributeToolSettings ProductOptionsTool::settings() const {
    return settingsWindow_ ? settingsWindow_->settings() : settings_;
}

void ProductOptionsTool::setSettings(const AttributeToolSettings& settings) {
    settings_ = settings;
    if (settingsWindow_)
        settingsWindow_->setSettings(settings);
}

void ProductOptionsTool::showWindow() {
    // The connections are made only in this branch, so showing the window again does not connect
    // its signals twice.
    if (!window_) {
        window_ = new ProductOptionsWindow(mainWindow_);
        mainWindow_.adoptToolWindow(*window_);
        // Asked for at each call, so a changed prefix applies to the next option page opened
        // without rebuilding the window.
        window_->adminPrefix = [this] { return settings().adminPrefix.trimmed(); };
        connect(window_, &ProductOptionsWindow::helpRequested, this,
                [this] { mainWindow_.openHelpPage(app::ui::help::kProductOptions); });
        connect(window_, &ProductOptionsWindow::openAddressRequested, this, [this](const QString& address) {
            emit app::ui::AttributeToolLink::of(mainWindow_).openAddressRequested(address);
        });
        connect(window_, &ProductOptionsWindow::recalculationRequested, this,
                [this](int column, int startRow) {
                    mainWindow_.launchers().showPriceRecalculationColumn(column, startRow);
                });
    }
    if (!window_->isVisible())
        app::ui::showToolWindow(*window_);
}

void ProductOptionsTool::showSettingsWindow() {
    if (!settingsWindow_) {
        settingsWindow_ = new AttributeToolSettingsWindow(&mainWindow_);
        mainWindow_.adoptToolWindow(*settingsWindow_);
        // Filled at once, because settings() reads from this window as soon as the pointer is set.
        settingsWindow_->setSettings(settings_);
    }
    app::ui::showToolWindow(*settingsWindow_);
}

void ProductOptionsTool::takeOptionsPage(const QString& html, bool replaceList) {
    // Must come first: it creates window_, which the next line dereferences.
    showWindow();
    window_->takeOptions(optionsFromAdminPage(html), replaceList);
}

void ProductOptionsTool::registerProjectItems() {
    auto& items = mainWindow_.session().projectItems();
    items.add(SettingItem::text(
        QStringLiteral("F4_EDIT1"), [this] { return settings().modelListAddress; },
        [this](const QString& v) {
            // Starts from a copy of the current settings so that setting one address leaves the
            // other fields as they are.
            AttributeToolSettings s = settings();
            s.modelListAddress = v;
            setSettings(s);
        }));
    items.add(SettingItem::text(
        QStringLiteral("F4_EDIT2"), [this] { return settings().adminPrefix; },
        [this](const QString& v) {
            AttributeToolSettings s = settings();
            s.adminPrefix = v;
            setSettings(s);
        }));
}

} // namespace gridora::product::ui
