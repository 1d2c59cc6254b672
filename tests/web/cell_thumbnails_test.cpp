/*
 * Checks the way from table cells to the pictures made for them: planCellThumbnails turns a grid
 * and settings into numbered requests, ThumbnailDownloads fetches requests, and makeCellThumbnail
 * scales and labels a picture. Each step is tested alone, the downloads with hand-made requests
 * against a loopback server that answers slowly, with the wrong content or not at all. Answers may
 * come in another order than the requests, so the id, not the position, says which cell a picture
 * belongs to.
 */
#include "web/cell_thumbnails.h"

#include "loopback_http_server.h"
#include "png_bytes.h"
#include "test_time.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace gridora;
using namespace gridora::web;

namespace {

// Writes a request as "id:col,row=url", so one list comparison covers numbering, order and
// address. The address goes in last, so a "%1" inside it cannot be taken for a placeholder.
QStringList cellsOf(const std::vector<ThumbnailRequest>& requests) {
    QStringList out;
    for (const ThumbnailRequest& r : requests)
        out << QString("%1:%2,%3=%4").arg(r.id).arg(r.col).arg(r.row).arg(r.url);
    return out;
}

} // namespace

// Ids count from 1 in the order cells are taken: row by row, as the rows are listed, so "5,1" puts
// row 5 before the header. A cell with several addresses gives only its first, trimmed. Without
// explicit columns the address needs a picture extension: "c.png" and "f.webp?x=1" pass, "page"
// and "d.jpgx" do not. The ftp address is dropped even when column 2 is named, and column 99,
// outside the grid, acts like "0".
TEST(CellThumbnails, CellsToFetch) {
    app::Grid grid(9, 9);
    grid.setCellAtColRow(1, 1, "http://h/header.jpg"); // the header row is never taken unless listed
    grid.setCellAtColRow(2, 2, " http://h/a.jpg , http://h/b.jpg");
    grid.setCellAtColRow(5, 2, "https://h/page");
    grid.setCellAtColRow(6, 2, "http://h/c.png");
    grid.setCellAtColRow(7, 2, "http://h/d.jpgx");
    grid.setCellAtColRow(2, 4, "ftp://h/e.jpg");
    grid.setCellAtColRow(6, 5, "HTTPS://h/f.webp?x=1");
    struct Case {
        QString columns, rows;
        QStringList expected;
    } cases[] = {
        {"0", "0", {"1:2,2=http://h/a.jpg", "2:6,2=http://h/c.png", "3:6,5=HTTPS://h/f.webp?x=1"}},
        {"", "", {"1:2,2=http://h/a.jpg", "2:6,2=http://h/c.png", "3:6,5=HTTPS://h/f.webp?x=1"}},
        // Explicit columns take any web address.
        {"2,5-6",
         "0",
         {"1:2,2=http://h/a.jpg", "2:5,2=https://h/page", "3:6,2=http://h/c.png",
          "4:6,5=HTTPS://h/f.webp?x=1"}},
        {"0", "5,1", {"1:6,5=HTTPS://h/f.webp?x=1", "2:1,1=http://h/header.jpg"}},
        {"7", "0", {"1:7,2=http://h/d.jpgx"}},
        {"99", "0", {"1:2,2=http://h/a.jpg", "2:6,2=http://h/c.png", "3:6,5=HTTPS://h/f.webp?x=1"}},
    };
    for (const Case& c : cases) {
        CellThumbnailSettings s;
        s.columns = c.columns;
        s.rows = c.rows;
        EXPECT_EQ(cellsOf(planCellThumbnails(grid, s)), c.expected)
            << c.columns.toStdString() << " / " << c.rows.toStdString();
    }
}

TEST(CellThumbnails, ThumbnailScaledLabelledAndCheckedForSize) {
    QImage full(640, 480, QImage::Format_RGB32);
    full.fill(Qt::blue);
    CellThumbnailSettings s;
    s.height = 150;
    // Only the height is set; the width keeps the proportions: 640 * 150 / 480 = 200.
    CellThumbnail t = makeCellThumbnail(full, s);
    EXPECT_EQ(t.image.size(), QSize(200, 150));
    EXPECT_FALSE(t.small);
    EXPECT_EQ(QColor(t.image.pixel(1, 1)), QColor(0, 255, 0)); // the size label's ground
    EXPECT_EQ(QColor(t.image.pixel(150, 100)), QColor(Qt::blue));
    s.checkSize = true;
    // One side under its minimum is enough: 640 < 800 makes the picture small although 480 is over
    // 100, and the label's ground turns red.
    s.minWidth = 800;
    s.minHeight = 100;
    t = makeCellThumbnail(full, s);
    EXPECT_TRUE(t.small);
    EXPECT_EQ(QColor(t.image.pixel(1, 1)), QColor(255, 0, 0));
    EXPECT_EQ(smallImageLine(t.width, t.height), "640 x 480");
    // The limits are inclusive: a picture exactly at both minimums is not small.
    s.minWidth = 640;
    s.minHeight = 480;
    EXPECT_FALSE(makeCellThumbnail(full, s).small);
    EXPECT_TRUE(makeCellThumbnail(QImage(), s).image.isNull());
}

TEST(CellThumbnails, DownloadsRunAFewAtATimeEachAnswerByItsIdAndFailuresCountAsDone) {
    LoopbackHttpServer server;
    LoopbackHttpServer::Reply slow;
    slow.body = pngBytes(30, 20);
    // Two pieces with a pause keep a connection open long enough for others to overlap it, which
    // the lower bound on open connections at the end relies on.
    slow.pieces = 2;
    slow.pauseMs = 60;
    server.routePrefix("/img/", slow);
    LoopbackHttpServer::Reply stalled;
    stalled.stall = true;
    stalled.body = "never sent";
    server.route("/stall.png", stalled);
    LoopbackHttpServer::Reply text;
    text.body = "not a picture";
    server.route("/text.png", text);

    std::vector<ThumbnailRequest> requests;
    quint64 id = 0;
    for (int i = 0; i < 24; ++i)
        requests.push_back({++id, 2, i + 2, server.url(QString("/img/%1.png").arg(i))});
    requests.push_back({++id, 3, 2, server.url("/stall.png")});
    requests.push_back({++id, 3, 3, server.url("/text.png")});
    requests.push_back({++id, 3, 4, server.url("/missing.png")});
    // The same address twice: two requests, two answers, each for its own cell.
    requests.push_back({++id, 4, 2, server.url("/img/0.png")});

    ThumbnailDownloads downloads;
    downloads.options.parallel = 4;
    // The stalled request ends by this timeout, so the wait for allFinished has to be longer than
    // 1500 ms.
    downloads.options.timeoutMs = 1500;
    QHash<quint64, QSize> answers;
    QObject::connect(&downloads, &ThumbnailDownloads::finished,
                     [&](quint64 answered, const QImage& image) { answers.insert(answered, image.size()); });
    QSignalSpy all(&downloads, &ThumbnailDownloads::allFinished);
    ASSERT_TRUE(downloads.start(requests));
    // A second start during a batch is refused and does not disturb it: all 28 answers still
    // arrive.
    EXPECT_FALSE(downloads.start({}));
    ASSERT_TRUE(all.wait(kEventWaitMs));
    EXPECT_FALSE(downloads.running());
    EXPECT_EQ(downloads.done(), int(requests.size()));
    ASSERT_EQ(answers.size(), int(requests.size()));
    for (quint64 i = 1; i <= 24; ++i)
        EXPECT_EQ(answers.value(i), QSize(30, 20)) << i;
    EXPECT_TRUE(answers.value(25).isEmpty()); // timed out
    EXPECT_TRUE(answers.value(26).isEmpty()); // no picture
    EXPECT_TRUE(answers.value(27).isEmpty()); // 404
    // value() gives an empty size for an unknown id too, so contains() is what tells a failed
    // download's answer from no answer.
    EXPECT_TRUE(answers.contains(25));
    EXPECT_EQ(answers.value(28), QSize(30, 20));
    EXPECT_LE(server.maxOpenConnections(), 4);
    EXPECT_GE(server.maxOpenConnections(), 2);
}

TEST(CellThumbnails, AbortStopsAtOnceAndNoAnswerFollows) {
    LoopbackHttpServer server;
    LoopbackHttpServer::Reply stalled;
    stalled.stall = true;
    stalled.body = "never sent";
    server.routePrefix("/", stalled);
    std::vector<ThumbnailRequest> requests;
    for (quint64 i = 1; i <= 20; ++i)
        requests.push_back({i, 1, int(i) + 1, server.url(QString("/%1.jpg").arg(i))});
    ThumbnailDownloads downloads;
    // Far longer than both waits below, so a timeout cannot be what produces an answer.
    downloads.options.timeoutMs = 60000;
    int answers = 0;
    QObject::connect(&downloads, &ThumbnailDownloads::finished, [&] { ++answers; });
    ASSERT_TRUE(downloads.start(requests));
    QTest::qWait(200);
    downloads.abort();
    QTest::qWait(100);
    EXPECT_EQ(answers, 0);
    EXPECT_FALSE(downloads.running());
    // Of the 20 requests only the first few may have reached the server; those still queued at the
    // abort must not be sent.
    EXPECT_LE(server.totalHits(), 8);
}
