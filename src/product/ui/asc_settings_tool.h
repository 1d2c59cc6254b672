#pragma once

#include "product/asc_settings.h"
#include "product/ui/asc_settings_window.h"

#include <QObject>
#include <QPointer>

class QAction;

namespace gridora::app::ui {
class MainWindow;
}

namespace gridora::product::ui {

// The program's one set of title-comparison settings: kept in the project files under the F47 items,
// shown in its window (created when first opened, from the menu "&Настройка"), and read by every tool
// that compares titles at the moment it runs.
class AscSettingsTool final : public QObject {
    Q_OBJECT
public:
    explicit AscSettingsTool(app::ui::MainWindow& window);

    AscSettings settings() const;
    void setSettings(const AscSettings& settings);
    void showWindow();
    AscSettingsWindow* window() const { return window_; }
    QAction* menuAction() const { return menuAction_; }

private:
    void registerProjectItems();

    app::ui::MainWindow& mainWindow_;
    AscSettings settings_; // what the window shows once it exists
    QPointer<AscSettingsWindow> window_;
    QAction* menuAction_;
};

} // namespace gridora::product::ui
