/*
 * Puts a face on a PageLoadThrottle that it does not own and switches it on and off with its own
 * visibility. Showing the window enables the throttle and starts a one-second timer; each tick
 * polls the throttle and then copies its state into the fields, and hiding undoes both.
 */
#include "web/ui/auto_wait_window.h"

#include "web/page_load_throttle.h"

#include <QAction>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace gridora::web::ui {

AutoWaitWindow::AutoWaitWindow(PageLoadThrottle& throttle, QWidget* parent)
    : QWidget(parent, Qt::Window), throttle_(throttle) {
    setWindowTitle(QStringLiteral("Автоожидание"));
    setObjectName(QStringLiteral("AutoWaitWindow"));
    pause_ = new QSpinBox(this);
    pause_->setObjectName(QStringLiteral("SpinEdit1"));
    pause_->setRange(kAutoWaitPauseMin, kAutoWaitPauseMax);
    // Set before valueChanged is connected, so filling the box does not write back to the
    // throttle.
    pause_->setValue(throttle.pauseSeconds());
    seconds_ = new QLabel(QString::number(throttle.pauseSeconds()), this);
    seconds_->setObjectName(QStringLiteral("Label2"));
    waiting_ = new QLineEdit(this);
    waiting_->setObjectName(QStringLiteral("Edit1"));
    waiting_->setReadOnly(true);
    auto* help = new QPushButton(QStringLiteral("Справка"), this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Пауза (в секундах)"), pause_);
    form->addRow(QStringLiteral("Осталось:"), seconds_);
    form->addRow(QStringLiteral("Ожидает загрузки:"), waiting_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(help, 0, Qt::AlignRight);

    timer_ = new QTimer(this);
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, &AutoWaitWindow::tick);
    connect(pause_, &QSpinBox::valueChanged, this,
            [this](int seconds) { throttle_.setPauseSeconds(seconds); });
    connect(help, &QPushButton::clicked, this, &AutoWaitWindow::helpRequested);
    auto* close = new QAction(this);
    close->setShortcut(Qt::Key_Escape);
    connect(close, &QAction::triggered, this, &QWidget::close);
    addAction(close);
}

// Polls first, so the fields show the state after a pause that has just run out.
void AutoWaitWindow::tick() {
    throttle_.poll();
    refresh();
}

void AutoWaitWindow::refresh() {
    // Shows 0 when no pause is being counted, whatever secondsLeft() would give.
    seconds_->setText(QString::number(throttle_.counting() ? throttle_.secondsLeft() : 0));
    waiting_->setText(throttle_.waiting().toString());
}

// The pause length goes in before the throttle is enabled, so it works with the number on screen
// from the start.
void AutoWaitWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    throttle_.setPauseSeconds(pause_->value());
    throttle_.setEnabled(true);
    timer_->start();
    refresh();
}

void AutoWaitWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Stopped first, so no further tick polls a throttle that is switched off.
    timer_->stop();
    throttle_.setEnabled(false); // the pause ends; a waiting address is not loaded
    refresh();
}

} // namespace gridora::web::ui
