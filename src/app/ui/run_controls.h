#pragma once

#include <QList>
#include <QPointer>
#include <QString>

class QAbstractButton;
class QProgressBar;

namespace gridora::app::ui {

// The controls of a window that runs long work: its run buttons, its stop button and its gauge. begin()
// puts them in the running state before any work starts (the run buttons off, so a second press does
// nothing; the stop button on; the gauge moving without a percentage until the first one arrives) and lets
// the window paint that once; finishing() says the run has passed its last point where it could stop (the
// stop button off, the gauge reading "Завершение…"); end() brings the idle state back. The gauge keeps its
// place in the layout while hidden, so nothing moves under the pointer when it shows.
class RunControls {
public:
    RunControls(QList<QAbstractButton*> runButtons, QAbstractButton* stopButton, QProgressBar* gauge);

    void begin();
    // A percentage of the run: the first one above zero turns the gauge from activity into a percentage.
    void setPercent(int percent);
    // The run can no longer stop: what is left runs to its end. Repaints the controls at once, as the
    // rest of the run does not answer.
    void finishing();
    bool isFinishing() const { return finishing_; }
    // Back to the state of a window that has not run yet: the gauge empty (a window opened again does
    // not show the last run's percentage).
    void reset();
    void end();
    bool running() const { return running_; }
    RunControls(const RunControls&) = delete;
    RunControls& operator=(const RunControls&) = delete;

private:
    QList<QPointer<QAbstractButton>> runButtons_;
    QPointer<QAbstractButton> stopButton_;
    QPointer<QProgressBar> gauge_;
    QString gaugeFormat_;
    bool gaugeTextVisible_ = true;
    bool running_ = false;
    bool finishing_ = false;
};

inline const QString kRunFinishingText = QStringLiteral("Завершение…");

} // namespace gridora::app::ui
