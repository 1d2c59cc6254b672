#pragma once

#include "app/form_poster.h"
#include "tools/api_processing.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace gridora::app::ui {
class MainWindow;
}

namespace gridora::tools::ui {

// " Обработка PHP скриптом или Api": sends every cell of one column of the active tab to the user's web
// script and writes its answers back. The requests run in the background; "выполнить" is disabled and
// the stop button shows the progress while a run goes.
class ApiProcessingWindow final : public QDialog {
    Q_OBJECT
public:
    ApiProcessingWindow(app::ui::MainWindow& mainWindow, app::FormPoster poster);

    ApiProcessingSettings settings() const;
    void setSettings(const ApiProcessingSettings& settings);

    // "выполнить": starts a run on the active tab.
    void runProcessing();

    ApiProcessingRun& run() { return *run_; }
    QPushButton* runButton() const { return runButton_; }
    QPushButton* stopButton() const { return stopButton_; }
    QPushButton* helpButton() const { return helpButton_; }
    QLabel* statusLabel() const { return statusLabel_; }

signals:
    void helpRequested();

private:
    void showProgress(int processed, int total);
    void runFinished(const ApiProcessingSummary& summary);

    app::ui::MainWindow& mainWindow_;
    ApiProcessingRun* run_;
    QSpinBox* columnSpin_;
    QSpinBox* startRowSpin_;
    QLineEdit* urlEdit_;
    QLineEdit* parameterEdit_;
    QCheckBox* utf8Check_;
    QPushButton* runButton_;
    QPushButton* stopButton_;
    QPushButton* helpButton_;
    QLabel* statusLabel_; // the window's copy of the end-of-run message
    int runSlot_ = -1;    // the tab of the run going, or of the last one
};

} // namespace gridora::tools::ui
