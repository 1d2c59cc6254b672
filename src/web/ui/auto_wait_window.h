#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QSpinBox;
class QTimer;

namespace gridora::web {
class PageLoadThrottle;
}

namespace gridora::web::ui {

// "Автоожидание": while this window is shown, the preview loads web addresses through the throttle (a
// pause after each load; the latest address asked for during the pause loads when it ends). Closing it
// ends the pause and drops the waiting address.
class AutoWaitWindow final : public QWidget {
    Q_OBJECT
public:
    AutoWaitWindow(PageLoadThrottle& throttle, QWidget* parent = nullptr);

    QSpinBox* pauseSpin() const { return pause_; }
    QLabel* secondsLabel() const { return seconds_; }
    QLineEdit* waitingEdit() const { return waiting_; }
    // Polls the throttle and shows its state (the window's timer does this every second).
    void tick();

signals:
    void helpRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();

    PageLoadThrottle& throttle_;
    QSpinBox* pause_;
    QLabel* seconds_;
    QLineEdit* waiting_;
    QTimer* timer_;
};

} // namespace gridora::web::ui
