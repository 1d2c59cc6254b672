#pragma once

#include "product/ui/attribute_tool_settings_window.h"
#include "product/ui/product_options_window.h"

#include <QObject>
#include <QPointer>

namespace gridora::app::ui {
class MainWindow;
}

namespace gridora::product::ui {

// The product options tool: its window "Работа с опциями товаров" (with the failed values window) and the
// attribute tool settings, driven by the web page preview's attribute panel through the main window's
// AttributeToolLink; the settings' two addresses in the project files ("F4_EDIT1", "F4_EDIT2").
class ProductOptionsTool final : public QObject {
    Q_OBJECT
public:
    explicit ProductOptionsTool(app::ui::MainWindow& window);

    AttributeToolSettings settings() const;
    void setSettings(const AttributeToolSettings& settings);
    void showWindow();
    void showSettingsWindow();
    // An admin page read by the preview: its option names into the window.
    void takeOptionsPage(const QString& html, bool replaceList);

    ProductOptionsWindow* window() const { return window_; }
    AttributeToolSettingsWindow* settingsWindow() const { return settingsWindow_; }

private:
    void registerProjectItems();

    app::ui::MainWindow& mainWindow_;
    AttributeToolSettings settings_;
    QPointer<ProductOptionsWindow> window_;
    QPointer<AttributeToolSettingsWindow> settingsWindow_;
};

} // namespace gridora::product::ui
