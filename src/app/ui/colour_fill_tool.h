#pragma once

#include "app/ui/colour_fill_windows.h"

#include <QObject>
#include <QPointer>

class QAction;

namespace gridora::app::ui {

class MainWindow;

// The text of "Важная информация!" in the fill window.
QString fillInfoMessage();

// Colour marks of the active tab from the table toolbar: the fill window (its button; a right click
// removes the marks of the selection), the fill counts in the header row (a right click hides them) and
// the fill map window.
class ColourFillTool final : public QObject {
    Q_OBJECT
public:
    explicit ColourFillTool(MainWindow& window);

    void showFillWindow();
    void showFillMapWindow();
    // Sets `code` on every selected cell of the active tab.
    void ColorizeSGSelection(int code);
    // "Убрать всю заливку" of the active tab.
    void clearAllFill();
    void showFillCounts();
    void hideFillCounts();
    // "Получить карту" of the active tab.
    void drawMap();
    // A press on the map: the active grid scrolls to that row and column.
    void onMapPressed(int line, int x);

    QAction* fillAction() const { return fillAction_; }
    QAction* fillCountsAction() const { return fillCountsAction_; }
    QAction* fillMapAction() const { return fillMapAction_; }
    FillWindow* fillWindow() const { return fillWindow_; }
    FillMapWindow* fillMapWindow() const { return fillMapWindow_; }
    int mapColumnWidth() const { return mapColumnWidth_; }

private:
    MainWindow& window_;
    QAction* fillAction_;
    QAction* fillCountsAction_;
    QAction* fillMapAction_;
    QPointer<FillWindow> fillWindow_;
    QPointer<FillMapWindow> fillMapWindow_;
    int mapColumnWidth_ = 1;
};

} // namespace gridora::app::ui
