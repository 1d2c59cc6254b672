#pragma once

#include "product/ui/word_frequency_window.h"
#include "product/word_frequency.h"

#include <QObject>
#include <QPointer>

class QAction;

namespace gridora::app::ui {
class MainWindow;
}

namespace gridora::product::ui {

// Word frequency of the main window: the grids' pop-up command that shows the window and counts the
// selected cells at once, its settings in the project files ("F43_RB1", "F43_RB3", "F43_EDIT1"), and its
// window created when first shown.
class WordFrequencyTool final : public QObject {
    Q_OBJECT
public:
    explicit WordFrequencyTool(app::ui::MainWindow& window);

    WordFrequencySettings settings() const;
    void setSettings(const WordFrequencySettings& settings);
    void showWindow();
    // The pop-up command: shows the window and counts the active tab's selected cells.
    void countSelectedCells();
    WordFrequencyWindow* window() const { return window_; }
    QAction* gridMenuAction() const { return gridMenuAction_; }

private:
    void registerProjectItems();

    app::ui::MainWindow& mainWindow_;
    WordFrequencySettings settings_;
    QPointer<WordFrequencyWindow> window_;
    QAction* gridMenuAction_;
};

} // namespace gridora::product::ui
