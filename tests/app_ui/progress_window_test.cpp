#include "app/ui/progress_window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using gridora::app::ProgressTicker;
using gridora::app::ui::ProgressWindow;

namespace {

// A long loop as the table library runs it: stops when the window says so.
qint64 runLoop(ProgressWindow& window, qint64 total, const std::function<void(qint64)>& atStep = {}) {
    window.start();
    ProgressTicker ticker(window, total);
    qint64 done = 0;
    for (; done < total; ++done) {
        if (atStep)
            atStep(done);
        if (!ticker.tick(done))
            break;
    }
    window.finish();
    return done;
}

} // namespace

TEST(ProgressWindow, ShowsWhileTheLoopRunsAndStopsWhenFinished) {
    ProgressWindow window;
    bool visibleDuring = false;
    const qint64 done = runLoop(window, 10'000, [&](qint64 i) {
        if (i == 5'000)
            visibleDuring = window.isVisible();
    });
    EXPECT_TRUE(visibleDuring);
    EXPECT_EQ(done, 10'000);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.stopped()); // the loop's own close sets the flag too
    EXPECT_EQ(window.windowTitle(), QStringLiteral(" Прогресс"));
}

TEST(ProgressWindow, ClosingTheWindowStopsTheLoopAndTheNextLoopRunsToItsEnd) {
    ProgressWindow window;
    const qint64 stoppedAt = runLoop(window, 100'000, [&](qint64 i) {
        if (i == 3'000)
            window.close();
    });
    EXPECT_LT(stoppedAt, 100'000);
    EXPECT_GE(stoppedAt, 3'000);
    EXPECT_EQ(runLoop(window, 100'000), 100'000);
}

TEST(ProgressWindow, EscStopsTheLoop) {
    ProgressWindow window;
    const qint64 stoppedAt = runLoop(window, 100'000, [&](qint64 i) {
        if (i == 2'000)
            QTest::keyClick(&window, Qt::Key_Escape);
    });
    EXPECT_LT(stoppedAt, 100'000);
    EXPECT_FALSE(window.isVisible());
}

// The window names its stop: a button «Остановить» that stops the loop as the close box and Esc do.
TEST(ProgressWindow, ItsStopButtonStopsTheLoop) {
    ProgressWindow window;
    auto* stop = window.findChild<QPushButton*>(QStringLiteral("stopButton"));
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->text(), QStringLiteral("Остановить"));
    const qint64 stoppedAt = runLoop(window, 100'000, [&](qint64 i) {
        if (i == 2'000) {
            EXPECT_TRUE(stop->isVisible());
            QTest::mouseClick(stop, Qt::LeftButton);
        }
    });
    EXPECT_LT(stoppedAt, 100'000);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(runLoop(window, 10'000), 10'000); // the next loop runs to its end
}

TEST(ProgressWindow, ShowsThePercentDone) {
    ProgressWindow window;
    window.start();
    window.setPercent(42);
    EXPECT_EQ(window.percent(), 42);
    window.setPercent(250);
    EXPECT_EQ(window.percent(), 100);
    window.finish();
}

// The window takes the keyboard when it shows; Enter or Space typed on then (a user still typing in the
// table) stops nothing: only Esc, the close box and a click on the button do.
TEST(ProgressWindow, EnterOrSpaceTypedWhileItShowsStopsNothing) {
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        ProgressWindow window;
        const qint64 done = runLoop(window, 20'000, [&](qint64 i) {
            if (i == 2'000) {
                window.activateWindow();
                QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
                QTest::keyClick(focus, key);
            }
        });
        EXPECT_EQ(done, 20'000) << key;
    }
}
