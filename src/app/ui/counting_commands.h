#pragma once

#include <QObject>
#include <functional>

class QAction;
class QMenu;

namespace gridora::app::ui {

class MainWindow;

// The toolbar button "Функции подсчета" and its menu: the sum and the average of the numbers in the
// selected cells, the numbers of filled and empty selected cells, the word frequency of the selected
// texts (shown by the word-frequency window once that tool is there) and a calculator.
class CountingCommands final : public QObject {
    Q_OBJECT
public:
    explicit CountingCommands(MainWindow& window);

    QMenu* menu() const { return menu_; }
    QAction* wordFrequencyAction() const { return wordFrequency_; }
    // The word-frequency tool shows its window and counts the active table's selected cells.
    void connectWordFrequency(std::function<void()> showAndCount);
    // Starts the calculator: the desktop's first one found unless a test puts its own starter here.
    void setCalculatorStarter(std::function<bool()> start) { startCalculator_ = std::move(start); }

    void N88Click();  // sum
    void N119Click(); // average to the clipboard
    void N89Click();  // filled and empty cells
    void N111Click(); // calculator

private:
    MainWindow& window_;
    QMenu* menu_;
    QAction* wordFrequency_;
    std::function<void()> wordFrequencyTool_;
    std::function<bool()> startCalculator_;
};

// Starts a calculator program of the system; false when none could be started.
bool startSystemCalculator();

} // namespace gridora::app::ui
