#pragma once

#include <QList>
#include <QPointer>

class QAbstractButton;
class QProgressBar;

namespace gridora::app::ui {

// The controls of a window that runs long work: its run buttons, its stop button and its gauge. begin()
// puts them in the running state before any work starts (the run buttons off, so a second press does
// nothing; the stop button on; the gauge moving without a percentage until the first one arrives) and lets
// the window paint that once; end() brings the idle state back. The gauge keeps its place in the layout
// while hidden, so nothing moves under the pointer when it shows.
class RunControls {
public:
    RunControls(QList<QAbstractButton*> runButtons, QAbstractButton* stopButton, QProgressBar* gauge);

    void begin();
    // A percentage of the run: the first one above zero turns the gauge from activity into a percentage.
    void setPercent(int percent);
    void end();
    bool running() const { return running_; }
    RunControls(const RunControls&) = delete;
    RunControls& operator=(const RunControls&) = delete;

private:
    QList<QPointer<QAbstractButton>> runButtons_;
    QPointer<QAbstractButton> stopButton_;
    QPointer<QProgressBar> gauge_;
    bool running_ = false;
};

} // namespace gridora::app::ui
