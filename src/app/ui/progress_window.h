#pragma once

#include "app/progress.h"

#include <QDialog>
#include <QElapsedTimer>

class QProgressBar;
class QPushButton;

namespace gridora::app::ui {

// The shared progress window of the long table loops: a gauge from 0 to 100 in a small tool window and a
// button «Остановить». Closing it (the button, the close box, Esc, or the loop's own finish) sets the
// stop flag; start() clears it.
// While it shows, the main window refuses tab switches.
class ProgressWindow final : public QDialog, public ProgressSink {
    Q_OBJECT
public:
    explicit ProgressWindow(QWidget* parent = nullptr);

    void start() override;
    void setPercent(int percent) override;
    bool stopped() const override { return stopRequested_; }
    void finish() override;

    int percent() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override; // Esc

private:
    QProgressBar* gauge_;
    QPushButton* stopButton_;
    QElapsedTimer sincePump_;
    bool stopRequested_ = true;
};

} // namespace gridora::app::ui
