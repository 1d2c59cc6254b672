#pragma once

#include "product/ui/characteristics_columns_window.h"

#include <QObject>
#include <QPointer>

class QAction;

namespace gridora::app::ui {
class MainWindow;
}

namespace gridora::product::ui {

// Characteristics into columns: its menu command and its window created when first shown.
class CharacteristicsColumnsTool final : public QObject {
    Q_OBJECT
public:
    explicit CharacteristicsColumnsTool(app::ui::MainWindow& window);

    void showWindow();
    CharacteristicsColumnsWindow* window() const { return window_; }
    QAction* menuAction() const { return menuAction_; }

private:
    app::ui::MainWindow& mainWindow_;
    QPointer<CharacteristicsColumnsWindow> window_;
    QAction* menuAction_;
};

} // namespace gridora::product::ui
