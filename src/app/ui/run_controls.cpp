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
    for (const auto& button : std::as_const(runButtons_))
        if (button)
            button->setEnabled(false);
    if (stopButton_)
        stopButton_->setEnabled(true);
    if (gauge_) {
        gauge_->setRange(0, 0); // activity: the percentage is not known yet
        gauge_->show();
    }
    // The running state shows before the first piece of work, however long that piece takes.
    QCoreApplication::processEvents();
}

void RunControls::setPercent(int percent) {
    if (!gauge_)
        return;
    percent = std::clamp(percent, 0, 100);
    if (gauge_->maximum() == 0) {
        if (percent == 0)
            return;
        gauge_->setRange(0, 100);
    }
    gauge_->setValue(percent);
}

void RunControls::end() {
    running_ = false;
    for (const auto& button : std::as_const(runButtons_))
        if (button)
            button->setEnabled(true);
    if (stopButton_)
        stopButton_->setEnabled(false);
    if (gauge_ && gauge_->maximum() == 0) {
        gauge_->setRange(0, 100);
        gauge_->setValue(0);
    }
}

} // namespace gridora::app::ui
