/*
 * Moves a window's buttons and gauge between the idle, running and finishing states. A run goes
 * from begin() through setPercent() and, optionally, finishing() to end(). begin() saves the
 * gauge's format and text visibility, finishing() overwrites them and end() puts them back. The
 * widgets are held by guarded pointers and checked before use, since the window may delete them
 * before this object goes.
 */
#include "app/ui/run_controls.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QProgressBar>

#include <algorithm>

namespace gridora::app::ui {

RunControls::RunControls(QList<QAbstractButton*> runButtons, QAbstractButton* stopButton, QProgressBar* gauge)
    : stopButton_(stopButton), gauge_(gauge) {
    for (QAbstractButton* button : runButtons)
        runButtons_.append(button);
    if (gauge_) {
        QSizePolicy policy = gauge_->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        gauge_->setSizePolicy(policy);
    }
}

void RunControls::begin() {
    running_ = true;
    finishing_ = false;
    for (const auto& button : std::as_const(runButtons_))
        if (button)
            button->setEnabled(false);
    if (stopButton_)
        stopButton_->setEnabled(true);
    if (gauge_) {
        gaugeFormat_ = gauge_->format();
        gaugeTextVisible_ = gauge_->isTextVisible();
        gauge_->setRange(0, 0); // activity: the percentage is not known yet
        gauge_->show();
    }
    // The running state shows before the first piece of work, however long that piece takes.
    QCoreApplication::processEvents();
}

void RunControls::setPercent(int percent) {
    if (!gauge_ || finishing_)
        return;
    // While the gauge shows activity its maximum is 0. A 0 keeps it so; a 40 sets the range to
    // 0..100 and shows 40; a 250 is cut to 100.
    percent = std::clamp(percent, 0, 100);
    if (gauge_->maximum() == 0) {
        if (percent == 0)
            return;
        gauge_->setRange(0, 100);
    }
    gauge_->setValue(percent);
}

void RunControls::finishing() {
    if (!running_ || finishing_)
        return;
    finishing_ = true;
    if (stopButton_) {
        stopButton_->setEnabled(false);
        stopButton_->repaint();
    }
    if (gauge_) {
        if (gauge_->maximum() == 0)
            gauge_->setRange(0, 100);
        if (gauge_->value() < gauge_->minimum())
            gauge_->setValue(0); // a gauge without a value shows no text
        gauge_->setFormat(kRunFinishingText);
        gauge_->setTextVisible(true);
        gauge_->repaint();
    }
}

void RunControls::reset() {
    // A run in progress keeps its gauge; only an idle one is emptied.
    if (running_ || !gauge_)
        return;
    gauge_->setRange(0, 100);
    gauge_->setValue(0);
}

void RunControls::end() {
    if (gauge_ && finishing_) {
        gauge_->setFormat(gaugeFormat_);
        gauge_->setTextVisible(gaugeTextVisible_);
    }
    running_ = false;
    finishing_ = false;
    for (const auto& button : std::as_const(runButtons_))
        if (button)
            button->setEnabled(true);
    if (stopButton_)
        stopButton_->setEnabled(false);
    // A run that ended without a percentage would leave the gauge moving for ever, so it is
    // emptied. A gauge that reached 70 stays at 70 until reset().
    if (gauge_ && gauge_->maximum() == 0) {
        gauge_->setRange(0, 100);
        gauge_->setValue(0);
    }
}

} // namespace gridora::app::ui
