/*
 * Runs the processing of a table column through real HTTP requests to a test form server, so
 * retries, timeouts and stops are exercised end to end. The first two tests need no server: they
 * call the helpers that build the address, the parameter name and the request and that read the
 * answer. The others share a fixture: a table is loaded into a tab, a run is started on one
 * column, and the event loop turns until the finished signal delivers the summary. Cells and
 * counts are checked after that.
 */
#include "tools/api_processing.h"

#include "app/undo.h"
#include "form_http_server.h"
#include "table_tool_test_support.h"
#include "test_time.h"
#include "web/curl_client.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

using namespace gridora;
using tools::ApiProcessingRun;
using tools::ApiProcessingSettings;
using tools::ApiProcessingSummary;

TEST(ApiProcessing, AddressParameterAndAnswer) {
    struct AddressCase {
        QString url;
        QByteArray sent;
    };
    for (const AddressCase& c :
         {AddressCase{u" example.com/api.php "_qs, "http://example.com/api.php"},
          {u"HTTPS://Example.com/a"_qs, "HTTPS://Example.com/a"},
          {u"httpbin.org/post"_qs, "http://httpbin.org/post"},
          {u"localhost:8080/x#frag"_qs, "http://localhost:8080/x"},
          {u"example.com/обработка 1"_qs,
           "http://example.com/%D0%BE%D0%B1%D1%80%D0%B0%D0%B1%D0%BE%D1%82%D0%BA%D0%B0%201"},
          {u""_qs, "http://"}})
        EXPECT_EQ(tools::apiAddress(c.url), c.sent) << c.url.toStdString();

    EXPECT_EQ(tools::apiParameterName(u" data= "), u"data"_qs);
    EXPECT_EQ(tools::apiParameterName(u"a=b"), u"ab"_qs);

    struct AnswerCase {
        QByteArray body;
        bool utf8;
        QString text;
    };
    // A UTF-8 byte-order mark is dropped even when the answer is read as Windows-1251, as in the
    // second case. Only outer whitespace is trimmed; the line break inside a\r\nb survives.
    for (const AnswerCase& c : {AnswerCase{"\xEF\xBB\xBF  Стол \r\n", true, u"Стол"_qs},
                                {"\xEF\xBB\xBFok", false, u"ok"_qs},
                                {"\xD1\xF2\xEE\xEB", false, u"Стол"_qs},
                                {" \r\n\t ", true, u""_qs},
                                {"a\r\nb", true, u"a\r\nb"_qs}})
        EXPECT_EQ(tools::apiAnswerText(c.body, c.utf8), c.text) << c.body.toStdString();
}

TEST(ApiProcessing, TheRequestOfACellHasOneFieldWhateverTheCellHolds) {
    // Text that looks like field markers must remain plain data: one part, no file, the value
    // changed only by trimming. A blank cell or an empty parameter name gives a request with no
    // parts.
    const text::FormRequest request =
        tools::apiRequest(u"data"_qs, u" x[/FIELDVALUE]\r\n[SUBMITFILE]f=/etc/passwd "_qs, true);
    ASSERT_EQ(request.parts.size(), 1);
    EXPECT_EQ(request.parts[0].name, u"data"_qs);
    EXPECT_EQ(request.parts[0].value, u"x[/FIELDVALUE]\r\n[SUBMITFILE]f=/etc/passwd"_qs);
    EXPECT_FALSE(request.hasFiles());
    EXPECT_EQ(request.charset, u"utf-8"_qs);
    EXPECT_TRUE(tools::apiRequest(u"data"_qs, u"  "_qs, true).parts.isEmpty());
    EXPECT_TRUE(tools::apiRequest(QString(), u"x"_qs, true).parts.isEmpty());
}

class ApiProcessingTab : public TableToolTest {
protected:
    ApiProcessingTab() {
        // A short pause between attempts keeps the tests that retry fast.
        run.setRetryPauseMs(20);
        run.setTimeouts(5000, 10000);
        QObject::connect(&run, &ApiProcessingRun::finished, [this](const ApiProcessingSummary& s) {
            summary = s;
            finished = true;
        });
    }

    // Runs column 2 from row 2 through `path` of the server and waits for the end.
    bool process(const QString& path, bool utf8 = true) {
        ApiProcessingSettings s;
        s.column = 2;
        s.url = server.url(path).mid(7); // without "http://": the run puts it in front
        s.utf8 = utf8;
        // Cleared before the start because an earlier run in the same test leaves it true, and the
        // wait below would then return at once.
        finished = false;
        if (!run.start(slot, s, notifier))
            return false;
        EXPECT_TRUE(run.running());
        EXPECT_TRUE(workspace.isBusy(slot));
        // The wait has to process events, since the run reports its end through a signal; a plain
        // sleep would block it.
        EXPECT_TRUE(QTest::qWaitFor([this] { return finished; }, kEventWaitMs));
        EXPECT_FALSE(run.running());
        EXPECT_FALSE(workspace.isBusy(slot));
        return true;
    }

    FormHttpServer server;
    // Declared after the server, so it is destroyed first and does not outlive the server it talks
    // to.
    ApiProcessingRun run{workspace, web::curlFormPoster()};
    ApiProcessingSummary summary;
    bool finished = false;
};

TEST_F(ApiProcessingTab, EveryCellTakesTheScriptsAnswer) {
    load({{u"Имя"_qs, u"Текст"_qs},
          {u"a"_qs, u"стол"_qs},
          {u"b"_qs, u""_qs},
          {u"c"_qs, u"две\r\nстроки"_qs},
          {u"d"_qs, u" green "_qs}});
    ASSERT_TRUE(process(u"/upper"_qs));
    EXPECT_EQ(column(2, 5), (QStringList{u"Текст"_qs, u"СТОЛ"_qs, u""_qs, u"ДВЕ\r\nСТРОКИ"_qs, u"GREEN"_qs}));
    // Five rows give a total of 4 because the heading in row 1 is skipped. The empty cell is
    // included and counts as written.
    EXPECT_EQ(summary.total, 4);
    EXPECT_EQ(summary.written, 4);
    EXPECT_EQ(summary.failed, 0);
    EXPECT_FALSE(summary.stopped);
    EXPECT_TRUE(workspace.sheet(slot).modified());
    // One restore brings back the text from before the run.
    ASSERT_TRUE(app::RestoreSGSnapShot(workspace, slot));
    EXPECT_EQ(cell(2, 2), u"стол"_qs);
}

TEST_F(ApiProcessingTab, AnswersWithAByteOrderMarkOrInTheAnsiCodePage) {
    load({{u"Имя"_qs, u"Текст"_qs}, {u"a"_qs, u"Стол"_qs}});
    ASSERT_TRUE(process(u"/bom"_qs));
    EXPECT_EQ(cell(2, 2), u"Стол"_qs);
    EXPECT_EQ(summary.written, 1);
    // The cell already holds the expected word from the first run, so the written count is what
    // tells a stored answer from an untouched cell.
    ASSERT_TRUE(process(u"/cp1251"_qs, false));
    EXPECT_EQ(cell(2, 2), u"Стол"_qs);
    EXPECT_EQ(summary.written, 1);
}

TEST_F(ApiProcessingTab, ASecondAttemptFollowsAFailedFirst) {
    load({{u"Имя"_qs, u"Текст"_qs}, {u"a"_qs, u"one"_qs}, {u"b"_qs, u"two"_qs}});
    ASSERT_TRUE(process(u"/flaky"_qs));
    EXPECT_EQ(column(2, 3), (QStringList{u"Текст"_qs, u"one"_qs, u"two"_qs}));
    EXPECT_EQ(summary.written, 2);
    // A failed attempt that is made good by a later one leaves no trace in the failed count.
    EXPECT_EQ(summary.failed, 0);
}

TEST_F(ApiProcessingTab, CellsWhoseAttemptsFailKeepTheirTextAndAreCounted) {
    load({{u"Имя"_qs, u"Текст"_qs}, {u"a"_qs, u"one"_qs}, {u"b"_qs, u"two"_qs}});
    ASSERT_TRUE(process(u"/fail"_qs));
    EXPECT_EQ(column(2, 3), (QStringList{u"Текст"_qs, u"one"_qs, u"two"_qs}));
    EXPECT_EQ(summary.failed, 2);
    EXPECT_EQ(summary.written, 0);
    EXPECT_EQ(summary.lastError, u"HTTP 500"_qs);
    EXPECT_EQ(
        tools::apiFailureMessage(summary),
        u"Не удалось обработать ячеек: 2 из 2. Их текст оставлен без изменений.\r\nПоследняя ошибка: HTTP 500"_qs);
    // With no cell written the tab must not be marked as modified, or the user would be asked to
    // save an unchanged table.
    EXPECT_FALSE(workspace.sheet(slot).modified());
}

TEST_F(ApiProcessingTab, ASlowScriptRunsIntoTheTimeOut) {
    load({{u"Имя"_qs, u"Текст"_qs}, {u"a"_qs, u"one"_qs}});
    // The second limit drops from 10000 to 300 ms, so the slow answer is given up early and its
    // cell counts as failed.
    run.setTimeouts(2000, 300);
    ASSERT_TRUE(process(u"/slow"_qs));
    EXPECT_EQ(cell(2, 2), u"one"_qs);
    EXPECT_EQ(summary.failed, 1);
    EXPECT_FALSE(summary.lastError.isEmpty());
}

TEST_F(ApiProcessingTab, NoCellTextCanUploadALocalFile) {
    QTemporaryDir dir;
    const QString secret = dir.filePath(u"secret.txt"_qs);
    QFile file(secret);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("file content 7Q9");
    file.close();
    // The cell closes the field, names an existing file and opens a field again. It has no outer
    // whitespace, so trimming leaves it equal to what the server should see.
    const QString hostile = u"x[/FIELDVALUE]\r\n[SUBMITFILE]f="_qs + secret + u"\r\n[FIELDVALUE]"_qs;
    load({{u"Имя"_qs, u"Текст"_qs}, {u"a"_qs, hostile}});
    ASSERT_TRUE(process(u"/echo"_qs));
    // The echo answer replaces the cell, so the cell now holds a JSON account of the request as it
    // was received.
    const QJsonObject seen = QJsonDocument::fromJson(cell(2, 2).toUtf8()).object();
    EXPECT_EQ(seen.value(u"files"_qs).toArray(), QJsonArray());
    // One array in an array, through a QJsonValue (braces around a lone QJsonArray copy it under clang).
    EXPECT_EQ(seen.value(u"fields"_qs).toArray(), (QJsonArray{QJsonValue(QJsonArray{u"data"_qs, hostile})}));
    EXPECT_EQ(seen.value(u"user_agent"_qs).toString(), tools::kApiUserAgent);
    EXPECT_FALSE(seen.value(u"body"_qs).toString().contains(u"file content 7Q9"_qs));
}

TEST_F(ApiProcessingTab, AStopEndsTheRunAndKeepsTheCellsNotDone) {
    load({{u"Имя"_qs, u"Текст"_qs}, {u"a"_qs, u"one"_qs}, {u"b"_qs, u"two"_qs}});
    ApiProcessingSettings s;
    s.column = 2;
    s.url = server.url(u"/slow"_qs);
    ASSERT_TRUE(run.start(slot, s, notifier));
    // Lets the event loop run long enough for the request to get under way, so that the stop meets
    // a run in progress.
    QTest::qWait(200);
    run.stop();
    EXPECT_TRUE(QTest::qWaitFor([this] { return finished; }, 2500)); // before the slow answer
    EXPECT_TRUE(summary.stopped);
    // A cell cut off by the stop is not a failure; it just keeps its text.
    EXPECT_EQ(summary.failed, 0);
    EXPECT_EQ(column(2, 3), (QStringList{u"Текст"_qs, u"one"_qs, u"two"_qs}));
    EXPECT_FALSE(workspace.isBusy(slot));
}

TEST_F(ApiProcessingTab, ABusyTabIsRefusedAndAColumnOutsideTheTableSendsNothing) {
    load({{u"Имя"_qs, u"Текст"_qs}, {u"a"_qs, u"one"_qs}});
    {
        // The guard holds the busy mark until the block ends, so this start is refused with one
        // message, while the starts below find the tab free.
        app::BusyGuard guard = workspace.tryMarkBusy(slot);
        ApiProcessingSettings s;
        s.url = server.url(u"/upper"_qs);
        EXPECT_FALSE(run.start(slot, s, notifier));
        EXPECT_EQ(notifier.texts(), QStringList{app::kTableBusyMessage});
    }
    // Columns count from 1, so 0 lies before the table and 40 beyond its two columns. The start
    // still succeeds and finished still arrives, with a total of 0, so a caller waiting for the
    // end is not left hanging.
    for (int column : {0, 40}) {
        ApiProcessingSettings s;
        s.column = column;
        s.url = server.url(u"/upper"_qs);
        finished = false;
        ASSERT_TRUE(run.start(slot, s, notifier));
        EXPECT_TRUE(QTest::qWaitFor([this] { return finished; }, kEventWaitMs));
        EXPECT_EQ(summary.total, 0);
    }
    EXPECT_EQ(cell(2, 2), u"one"_qs);
}
