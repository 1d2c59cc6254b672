/*
 * Drives PageHostPool against a fake host program whose behaviour is picked by a --mode argument,
 * so that deaths, silence and slow answers can be produced at will. Each test builds its options
 * from the fixture, makes a pool and asks it for pages through LoadWEBDocumentWithWBMULTI, which
 * returns the page text and can report success through a flag. The outcome is compared with the
 * text expected for the address and, in most tests, with the pool's counts of slots or started
 * hosts.
 */
#include "web/page_host_pool.h"

#include "test_time.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

using namespace gridora::web;

namespace {

class PageHostPoolTest : public ::testing::Test {
protected:
    // The first entry of mode names the behaviour and later ones are its arguments, all placed
    // after --mode. Both time-outs start at kEventWaitMs, so a test overrides only what it is
    // about.
    PageHostPoolOptions options(const QStringList& mode, int slotCount = 1) {
        PageHostPoolOptions o;
        o.hostProgram = QStringLiteral(GRIDORA_FAKE_PAGE_HOST);
        o.hostArguments = QStringList{QStringLiteral("--mode")} + mode;
        o.dataFolder = dir.filePath(QStringLiteral("PageHostData"));
        o.maximalSlots = slotCount;
        o.announceTimeoutMs = kEventWaitMs;
        o.answerTimeoutMs = kEventWaitMs;
        return o;
    }
    // Builds the text expected back from the fake host: the address, a bar, then the CDDATA part,
    // so an answer given to the wrong request shows as a mismatch.
    static QString page(const QString& url, const QString& cddata = QString()) {
        return QStringLiteral("<html>") + url + u'|' + cddata + QStringLiteral("</html>\r\n");
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(PageHostPoolTest, TwoLoadersGrowThePoolToTwoSlotsThatAnswerEveryRequest) {
    PageHostPool pool(options({QStringLiteral("normal")}, 2));
    std::vector<std::thread> loaders;
    // Sized before the threads start: each loader appends only to its own element, so no lock is
    // needed, and the lists are read after both joins.
    std::vector<QStringList> answers(2);
    for (int l = 0; l < 2; ++l)
        loaders.emplace_back([&, l] {
            for (int i = 0; i < 6; ++i) {
                bool ok = false;
                const QString url = QStringLiteral("http://h.test/%1/%2").arg(l).arg(i);
                const QString text = pool.LoadWEBDocumentWithWBMULTI(
                    {url, QString(), QStringLiteral("[CDDATA:1]c%1[/CDDATA]").arg(i)}, nullptr, &ok);
                answers[size_t(l)].append(ok ? text : QStringLiteral("failed"));
            }
        });
    for (std::thread& t : loaders)
        t.join();
    for (int l = 0; l < 2; ++l)
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(answers[size_t(l)].value(i), page(QStringLiteral("http://h.test/%1/%2").arg(l).arg(i),
                                                        QStringLiteral("[CDDATA:1]c%1[/CDDATA]").arg(i)));
    // Two loaders against a limit of two slots: one host per slot is enough for all twelve
    // requests.
    EXPECT_EQ(pool.slotCount(), 2);
    EXPECT_EQ(pool.hostsStarted(), 2);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("PageHostData/0"))));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("PageHostData/1"))));
    pool.ReSetPageHostCEF3ArraysData();
    EXPECT_EQ(pool.slotCount(), 0);
}

TEST_F(PageHostPoolTest, AddressesOtherThanWebPagesNeverReachABrowser) {
    PageHostPool pool(options({QStringLiteral("normal")}));
    for (const QString& url : {QStringLiteral("file:///etc/passwd"), QStringLiteral("/etc/passwd"),
                               QStringLiteral("javascript:alert(1)"), QStringLiteral("data:text/html,x")}) {
        // Starts as true so that the check below proves the call cleared it.
        bool ok = true;
        EXPECT_TRUE(pool.LoadWEBDocumentWithWBMULTI({url, QString(), QString()}, nullptr, &ok).isEmpty());
        EXPECT_FALSE(ok) << url.toStdString();
    }
    EXPECT_EQ(pool.hostsStarted(), 0);
    bool ok = false;
    // An address without a scheme is still loaded: h.test/p gets the http scheme put before it.
    EXPECT_EQ(
        pool.LoadWEBDocumentWithWBMULTI({QStringLiteral("h.test/p"), QString(), QString()}, nullptr, &ok),
        page(QStringLiteral("http://h.test/p")));
    EXPECT_TRUE(ok);
}

TEST_F(PageHostPoolTest, HostIsReplacedAfterItsShareOfPages) {
    PageHostPoolOptions o = options({QStringLiteral("normal")});
    o.pagesPerHost = 3;
    PageHostPool pool(o);
    for (int i = 0; i < 7; ++i) {
        const QString url = QStringLiteral("http://h.test/%1").arg(i);
        EXPECT_EQ(pool.LoadWEBDocumentWithWBMULTI({url, {}, {}}), page(url));
    }
    // Seven pages at three per host: pages 0 to 2, 3 to 5 and 6 take one host each.
    EXPECT_EQ(pool.hostsStarted(), 3);
}

TEST_F(PageHostPoolTest, FailingHostsGiveAnEmptyPageAfterTwoRestarts) {
    // Only the time-out a case is about is short: a host that is merely slow to start on a busy machine
    // must not be taken for a failing one.
    const int shortMs = scaledMs(400);
    const struct {
        const char* mode;
        // Starts expected after the first request: 3 is the first start plus two restarts, while 1
        // means that an answer time-out is not retried.
        int hostsStarted;
        int announceTimeoutMs;
        int answerTimeoutMs;
    } cases[] = {
        {"die-before-hello", 3, kEventWaitMs, kEventWaitMs},
        {"silent-hello", 3, shortMs, kEventWaitMs}, // killed when the announcement does not come in time
        {"die-on-load", 3, kEventWaitMs, kEventWaitMs},
        {"never-answer", 1, kEventWaitMs,
         shortMs}, // killed when the answer does not come in time: empty page
    };
    for (const auto& c : cases) {
        PageHostPoolOptions o = options({QString::fromLatin1(c.mode)});
        o.announceTimeoutMs = c.announceTimeoutMs;
        o.answerTimeoutMs = c.answerTimeoutMs;
        PageHostPool pool(o);
        bool ok = true;
        EXPECT_TRUE(pool.LoadWEBDocumentWithWBMULTI({QStringLiteral("http://h.test/"), {}, {}}, nullptr, &ok)
                        .isEmpty())
            << c.mode;
        EXPECT_FALSE(ok) << c.mode;
        EXPECT_EQ(pool.hostsStarted(), c.hostsStarted) << c.mode;
        // The slot was let go: the next request gets it again.
        EXPECT_TRUE(pool.LoadWEBDocumentWithWBMULTI({QStringLiteral("http://h.test/2"), {}, {}}).isEmpty());
        EXPECT_EQ(pool.slotCount(), 1);
    }
}

TEST_F(PageHostPoolTest, HostThatCannotBeStartedGivesAnEmptyPage) {
    PageHostPoolOptions o = options({});
    // Nothing creates this name in the fresh temporary folder, so starting the program fails.
    o.hostProgram = dir.filePath(QStringLiteral("no-such-host"));
    PageHostPool pool(o);
    bool ok = true;
    EXPECT_TRUE(
        pool.LoadWEBDocumentWithWBMULTI({QStringLiteral("http://h.test/"), {}, {}}, nullptr, &ok).isEmpty());
    EXPECT_FALSE(ok);
}

TEST_F(PageHostPoolTest, HostDyingWithTheRequestOutIsStartedAgainAndAskedAnew) {
    PageHostPool pool(options({QStringLiteral("die-once"), dir.filePath(QStringLiteral("died"))}));
    bool ok = false;
    const QString url = QStringLiteral("http://h.test/again");
    EXPECT_EQ(pool.LoadWEBDocumentWithWBMULTI({url, {}, {}}, nullptr, &ok), page(url));
    EXPECT_TRUE(ok);
    // The first host dies holding the request and the second answers it, so the caller sees one
    // successful load.
    EXPECT_EQ(pool.hostsStarted(), 2);
}

TEST_F(PageHostPoolTest, SlowHostIsWaitedForWithinItsTime) {
    PageHostPool pool(options({QStringLiteral("slow"), QStringLiteral("300")}));
    const QString url = QStringLiteral("http://h.test/slow");
    EXPECT_EQ(pool.LoadWEBDocumentWithWBMULTI({url, {}, {}}), page(url));
    // A single start shows that the slow answer was waited for and not taken for a failure.
    EXPECT_EQ(pool.hostsStarted(), 1);
}

TEST_F(PageHostPoolTest, StopFlagEndsEveryWait) {
    // Time-outs far beyond the test's: only the stop flag can end the waits.
    const struct { const char* mode; } cases[] = {{"silent-hello"}, {"never-answer"}};
    for (const auto& c : cases) {
        PageHostPoolOptions o = options({QString::fromLatin1(c.mode)}, 1);
        o.announceTimeoutMs = 3600000;
        o.answerTimeoutMs = 3600000;
        PageHostPool pool(o);
        std::atomic_bool stop{false};
        std::thread stopper([&stop] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            stop = true;
        });
        // A second loader waits for the only slot meanwhile.
        std::thread second([&] {
            // Either loader may get the slot first, so both must come back empty, whether they
            // wait for a host or for the slot.
            EXPECT_TRUE(pool.LoadWEBDocumentWithWBMULTI({QStringLiteral("http://h.test/b"), {}, {}}, &stop)
                            .isEmpty());
        });
        bool ok = true;
        EXPECT_TRUE(pool.LoadWEBDocumentWithWBMULTI({QStringLiteral("http://h.test/a"), {}, {}}, &stop, &ok)
                        .isEmpty());
        EXPECT_FALSE(ok);
        // Both threads use stop, and second also uses pool, so they are joined before these locals
        // go; destroying a joinable std::thread would end the process.
        stopper.join();
        second.join();
    }
}
