#include "app/ui/busy_state.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

#include <exception>
#include <thread>

namespace gridora::app::ui {

namespace {

// Swallows the user's input to every object of the program while it is installed.
class InputSwallower final : public QObject {
public:
    InputSwallower() { qApp->installEventFilter(this); }
    ~InputSwallower() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::DragEnter:
        case QEvent::Drop:
            return true;
        case QEvent::Close:
            // A window closed by the user (its title bar) stays until the wait is over.
            return event->spontaneous();
        default:
            return false;
        }
    }
};

// Runs the loop until `done` is set from the worker through a queued call.
void waitBusy(const std::function<void(QEventLoop&)>& start) {
    InputSwallower swallower;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QEventLoop loop;
    start(loop);
    loop.exec();
    QApplication::restoreOverrideCursor();
}

} // namespace

void runBehindBusyState(const std::function<void()>& work) {
    std::exception_ptr error;
    std::thread worker;
    waitBusy([&](QEventLoop& loop) {
        worker = std::thread([&work, &error, &loop] {
            try {
                work();
            } catch (...) {
                error = std::current_exception();
            }
            // Posted to the loop's thread: handled once the loop runs, even when the work ends first.
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
    });
    worker.join();
    if (error)
        std::rethrow_exception(error);
}

void pauseBehindBusyState(int milliseconds) {
    waitBusy([milliseconds](QEventLoop& loop) {
        QTimer::singleShot(std::max(0, milliseconds), &loop, &QEventLoop::quit);
    });
}

FormPoster posterBehindBusyState(FormPoster poster) {
    return [poster = std::move(poster)](const FormPostCall& call) {
        FormPostAnswer answer;
        runBehindBusyState([&] { answer = poster(call); });
        return answer;
    };
}

} // namespace gridora::app::ui
