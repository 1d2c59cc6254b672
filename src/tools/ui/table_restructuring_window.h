#pragma once

#include "app/ui/run_controls.h"
#include "tools/table_restructuring.h"
#include "tools/table_tool_frame.h"

#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace gridora::app::ui {
class MainWindow;
}

namespace gridora::tools::ui {

// " Перестройка таблицы": the three conversions of characteristics between table layouts, one per page,
// each run on the active tab with the window's gauge and "Остановить". The gauge follows the rows done;
// when the run ends the window (and the main window's status bar) says how it ended and what it changed;
// a window opened again starts with an empty gauge and no message.
class TableRestructuringWindow final : public QDialog {
    Q_OBJECT
public:
    enum class Method { HeaderNamesToPairs, PairsToHeaderNames, HeaderNamesIntoCells };

    explicit TableRestructuringWindow(app::ui::MainWindow& mainWindow);

    // The settings of one page (its start column; the header texts of the first page, the separator of
    // the third).
    RestructuringSettings settings(Method method) const;
    void setSettings(Method method, const RestructuringSettings& settings);

    TableToolOutcome runMethod(Method method);
    void stop();

    QPushButton* runButton(Method method) const { return runButtons_[int(method)]; }
    QPushButton* helpButton(Method method) const { return helpButtons_[int(method)]; }
    QPushButton* stopButton() const { return stopButton_; }
    QProgressBar* gauge() const { return gauge_; }
    QTabWidget* pages() const { return pages_; }
    // How the last run ended (empty before a run, after the window was opened again, and once the main
    // window's message went).
    QString endText() const;

signals:
    void helpRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    class Gauge;

    app::ui::MainWindow& mainWindow_;
    QTabWidget* pages_;
    QSpinBox* startSpins_[3];
    QLineEdit* nameHeaderEdit_;
    QLineEdit* valueHeaderEdit_;
    QLineEdit* separatorEdit_;
    QPushButton* runButtons_[3];
    QPushButton* helpButtons_[3];
    QProgressBar* gauge_;
    QPushButton* stopButton_;
    QLabel* endLabel_;
    std::unique_ptr<app::ui::RunControls> controls_;
    bool stopRequested_ = false;
};

} // namespace gridora::tools::ui
