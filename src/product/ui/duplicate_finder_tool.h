#pragma once

#include "product/duplicate_finder.h"
#include "product/ui/duplicate_finder_window.h"

#include <QObject>
#include <QPointer>

class QAction;

namespace gridora::app::ui {
class MainWindow;
}

namespace gridora::product::ui {

// The implicit duplicate finder of the main window: its menu command, its settings in the project files
// ("F52_CHCK1", "F53_CHCK1", "F53_CHCK2", "F53_MEMO1", "F53_MEMO2"), and its window created when first shown.
class DuplicateFinderTool final : public QObject {
    Q_OBJECT
public:
    explicit DuplicateFinderTool(app::ui::MainWindow& window);

    DuplicateFinderSettings settings() const;
    void setSettings(const DuplicateFinderSettings& settings);
    void showWindow();
    DuplicateFinderWindow* window() const { return window_; }
    QAction* menuAction() const { return menuAction_; }

private:
    void registerProjectItems();

    app::ui::MainWindow& mainWindow_;
    DuplicateFinderSettings settings_; // what the window shows once it exists
    QPointer<DuplicateFinderWindow> window_;
    QAction* menuAction_;
};

} // namespace gridora::product::ui
