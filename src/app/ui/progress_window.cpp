#include "app/ui/progress_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace gridora::app::ui {

namespace {
// Pumping events costs time; a repaint every 30 ms keeps the window live and the stop prompt.
constexpr qint64 kPumpIntervalMs = 30;
} // namespace

ProgressWindow::ProgressWindow(QWidget* parent) : QDialog(parent, Qt::Tool) {
    setWindowTitle(QStringLiteral(" Прогресс"));
    setModal(false);
    gauge_ = new QProgressBar(this);
    gauge_->setRange(0, 100);
    gauge_->setTextVisible(false);
    gauge_->setStyleSheet(QStringLiteral("QProgressBar::chunk { background-color: #87CEEB; }"));
    // The button does what the close box and Esc do. The window takes the keyboard when it shows, while
    // the user may still be typing: neither Enter nor Space presses the button (it takes no focus).
    stopButton_ = new QPushButton(QStringLiteral("Остановить"), this);
    stopButton_->setObjectName(QStringLiteral("stopButton"));
    stopButton_->setAutoDefault(false);
    stopButton_->setFocusPolicy(Qt::NoFocus);
    connect(stopButton_, &QPushButton::clicked, this, &QWidget::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(stopButton_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(gauge_);
    layout->addLayout(buttons);
    resize(509, 35 + stopButton_->sizeHint().height() + 12);
}

void ProgressWindow::start() {
    gauge_->setValue(0);
    if (parentWidget()) {
        const QRect p = parentWidget()->geometry();
        move(p.center() - rect().center());
    }
    show();
    stopRequested_ = false;
    sincePump_.start();
    QCoreApplication::processEvents();
}

void ProgressWindow::setPercent(int percent) {
    gauge_->setValue(std::clamp(percent, 0, 100));
    if (sincePump_.elapsed() >= kPumpIntervalMs) {
        QCoreApplication::processEvents();
        sincePump_.restart();
    }
}

void ProgressWindow::finish() {
    close();
}

int ProgressWindow::percent() const {
    return gauge_->value();
}

void ProgressWindow::closeEvent(QCloseEvent* event) {
    stopRequested_ = true;
    QDialog::closeEvent(event);
}

void ProgressWindow::reject() {
    stopRequested_ = true;
    QDialog::reject();
}

} // namespace gridora::app::ui
