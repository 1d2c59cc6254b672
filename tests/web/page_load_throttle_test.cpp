/*
 * Drives the page load throttle with a clock that the tests move by hand, so nothing sleeps. The
 * throttle reads the time through one callback and loads through another, which fills a list the
 * tests inspect. When it is on, the first request loads at once and starts a pause, and later ones
 * wait for a poll made after the pause has ended.
 */
#include "web/page_load_throttle.h"

#include <gtest/gtest.h>

using namespace gridora::web;

namespace {

// Both callbacks capture this, so a bench must stay where it was built. The clock and the list are
// declared before the throttle that uses them.
struct ThrottleBench {
    qint64 now = 0;
    QList<QUrl> loaded;
    PageLoadThrottle throttle{[this] { return now; }, [this](const QUrl& url) { loaded.append(url); }};

    void advance(qint64 ms) {
        now += ms;
        throttle.poll();
    }
};

QUrl page(int n) {
    return QUrl(QStringLiteral("https://s.ru/%1").arg(n));
}

} // namespace

TEST(PageLoadThrottle, OffLoadsEveryAddressAtOnce) {
    ThrottleBench bench;
    for (int n = 1; n <= 3; ++n)
        bench.throttle.request(page(n));
    EXPECT_EQ(bench.loaded, (QList<QUrl>{page(1), page(2), page(3)}));
}

TEST(PageLoadThrottle, RequestsDuringThePauseKeepOnlyTheLatest) {
    ThrottleBench bench;
    bench.throttle.setEnabled(true);
    bench.throttle.setPauseSeconds(17);
    bench.throttle.request(page(1));
    bench.advance(1000);
    bench.throttle.request(page(2));
    bench.advance(1000);
    bench.throttle.request(page(3));
    EXPECT_EQ(bench.loaded, QList<QUrl>{page(1)});
    EXPECT_EQ(bench.throttle.waiting(), page(3));
    // Two of the 17 seconds have passed; the replaced requests did not restart the pause.
    EXPECT_EQ(bench.throttle.secondsLeft(), 15);

    // The clock reaches 16,999 ms, one short of the end; the next step lands on 17,000 exactly,
    // which already counts as over.
    bench.advance(14'999);
    EXPECT_EQ(bench.loaded.size(), 1);
    bench.advance(1);
    EXPECT_EQ(bench.loaded, (QList<QUrl>{page(1), page(3)}));
    // The waiting load started a new pause; with nothing waiting the throttle goes idle after it.
    EXPECT_TRUE(bench.throttle.counting());
    bench.advance(17'000);
    EXPECT_FALSE(bench.throttle.counting());
    bench.throttle.request(page(4));
    EXPECT_EQ(bench.loaded.last(), page(4));
}

TEST(PageLoadThrottle, ShortPauseAndTurningOff) {
    ThrottleBench bench;
    bench.throttle.setEnabled(true);
    bench.throttle.setPauseSeconds(0); // kept at the least pause, one second
    EXPECT_EQ(bench.throttle.pauseSeconds(), 1);
    bench.throttle.request(page(1));
    bench.advance(300);
    bench.throttle.request(page(2));
    // 900 ms in all, still inside the raised pause of 1000 ms.
    bench.advance(600);
    EXPECT_EQ(bench.loaded.size(), 1);
    bench.advance(100);
    EXPECT_EQ(bench.loaded.last(), page(2));

    // Turning the auto-wait off during a pause drops the waiting address; loads go at once again.
    bench.throttle.request(page(3));
    bench.throttle.setEnabled(false);
    bench.advance(5000);
    EXPECT_EQ(bench.loaded.last(), page(2));
    bench.throttle.request(page(4));
    EXPECT_EQ(bench.loaded.last(), page(4));
}
