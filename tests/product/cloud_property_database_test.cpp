#include "product/cloud_property_database.h"

#include "property_db_server.h"
#include "scripted_notifier.h"
#include "web/curl_client.h"

#include <gtest/gtest.h>

using namespace gridora;
using namespace gridora::product;
using app::MessageAnswer;

TEST(CloudPropertyDatabase, EntryKeysAndComparison) {
    EXPECT_EQ(GETFirstDataElement(QStringLiteral("  Красный |red")), QStringLiteral("красный"));
    EXPECT_EQ(GETFirstDataElement(QStringLiteral(" Синий ")), QStringLiteral("синий"));
    EXPECT_EQ(GETFirstDataElement(QStringLiteral("|x")), QString());
    EXPECT_FALSE(NeedToUpdateDatabaseEntry({"a", "B"}, {"A", "b"}));
    EXPECT_TRUE(NeedToUpdateDatabaseEntry({"a", "b"}, {"a"}));
    EXPECT_TRUE(NeedToUpdateDatabaseEntry({"a", "b"}, {"a", "c"}));
    EXPECT_EQ(joinEntryElements({"a|b", "c"}), QStringLiteral("a{sep}b|c"));
}

TEST(CloudPropertyDatabase, RepliesLoseMarksAndGetLineBreaks) {
    EXPECT_EQ(processDatabaseReply("\xEF\xBB\xBF a|b{br}c \r\n"), QStringLiteral("a|b\r\nc"));
    EXPECT_EQ(processDatabaseReply(QStringLiteral("п»їx").toUtf8()), QStringLiteral("x"));
    EXPECT_EQ(processDatabaseReply(""), QString());
}

class CloudDatabase : public ::testing::Test {
protected:
    CloudDatabase() : db(web::curlFormPoster(), notifier, [this](int ms) { pauses.append(ms); }) {
        server.reset(QStringLiteral("Красный|red\nСиний|blue"));
        db.setUrl(QStringLiteral("  ") + server.url() + QStringLiteral("#part  "));
    }
    PropertyDbServer server;
    ScriptedNotifier notifier;
    QList<int> pauses;
    CloudPropertyDatabase db;
};

TEST_F(CloudDatabase, ReadsTheDictionary) {
    QString data;
    ASSERT_TRUE(db.LoadDataBase(false, data));
    EXPECT_EQ(data, QStringLiteral("Красный|red\r\nСиний|blue")); // no stray mark, "{br}" split
    const QList<QJsonObject> requests = server.requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].value("action").toString(), QStringLiteral("read"));
    EXPECT_EQ(requests[0].value("agent").toString(), kDatabaseUserAgent);
    EXPECT_TRUE(pauses.isEmpty());
}

TEST_F(CloudDatabase, FailedReadIsTriedAgainAndNeverBecomesTheDictionary) {
    db.setUrl(server.url(QStringLiteral("/flaky")));
    QString data;
    ASSERT_TRUE(db.LoadDataBase(true, data));
    EXPECT_EQ(pauses, QList<int>{1000});
    EXPECT_EQ(data, QStringLiteral("Красный|red\r\nСиний|blue"));

    db.setUrl(server.url(QStringLiteral("/fail"))); // status 500 with a page is a failure
    EXPECT_FALSE(db.LoadDataBase(true, data));
    EXPECT_TRUE(data.isEmpty());
    EXPECT_TRUE(notifier.messages.isEmpty());
    EXPECT_FALSE(db.LoadDataBase(false, data));
    ASSERT_EQ(notifier.messages.size(), 1);
    EXPECT_TRUE(notifier.texts()[0].startsWith(kNoConnectionMessage));
    EXPECT_EQ(server.actions(), (QStringList{"read", "read", "read", "read", "read", "read"}));
}

TEST_F(CloudDatabase, TimesOutInsteadOfHanging) {
    app::FormPoster poster = [](const app::FormPostCall& call) {
        app::FormPostCall c = call;
        EXPECT_GT(call.totalTimeoutMs, 0);
        c.totalTimeoutMs = 500; // the program's limit, shortened for the test
        return web::curlFormPoster()(c);
    };
    CloudPropertyDatabase slow(poster, notifier, [](int) {});
    slow.setUrl(server.url(QStringLiteral("/slow")));
    QString data;
    EXPECT_FALSE(slow.LoadDataBase(true, data));
    EXPECT_FALSE(slow.lastError().isEmpty());
}

TEST_F(CloudDatabase, NewEntriesAreAddedOnceEach) {
    server.reset(QStringLiteral("Красный|red\nЗелёный|green\nзелёный|другой\nЖёлтый"));
    EXPECT_EQ(db.LoadNewDatabaseEntries(QStringLiteral(" красный|алый\r\n\r\n")),
              (QStringList{"Зелёный|green", "Жёлтый"}));
    db.setUrl(QString());
    EXPECT_TRUE(db.LoadNewDatabaseEntries(QString()).isEmpty());
}

TEST_F(CloudDatabase, AddOneAndDelete) {
    std::optional<QString> reloaded;
    ASSERT_TRUE(db.ADDDatabaseEntry(QStringLiteral("  Зелёный  |  green | зел.\r\n"), false, &reloaded));
    EXPECT_EQ(notifier.texts(), QStringList{"Запись добавлена"});
    EXPECT_EQ(reloaded, QStringLiteral("Красный|red\r\nСиний|blue\r\nЗелёный|green | зел."));
    ASSERT_TRUE(db.ADDDatabaseEntry(QStringLiteral("Белый"), true, &reloaded));
    const QList<QJsonObject> requests = server.requests();
    ASSERT_EQ(requests.size(), 4);
    EXPECT_EQ(requests[0].value("data1value").toString(), QStringLiteral("Зелёный"));
    EXPECT_EQ(requests[0].value("data2value").toString(), QStringLiteral("green | зел."));
    EXPECT_FALSE(requests[2].contains("data2value")); // a line without "|" sends data1value only

    ASSERT_TRUE(db.DeleteDatabaseEntry(QStringLiteral("Белый"), false, &reloaded));
    ASSERT_TRUE(db.DeleteDatabaseEntry(QStringLiteral("Нет такой"), false, &reloaded));
    EXPECT_EQ(notifier.texts().mid(1),
              (QStringList{"Запись удалена", "Запись \"Нет такой\" не найдена в базе."}));
    EXPECT_FALSE(reloaded->contains(QStringLiteral("Белый")));
}

TEST_F(CloudDatabase, RefusalsAndFailures) {
    EXPECT_FALSE(db.ADDDatabaseEntry(QStringLiteral(" | x"), false));
    EXPECT_FALSE(db.DeleteDatabaseEntry(QStringLiteral("  "), false));
    EXPECT_FALSE(db.ADDDatabaseEntry(QString(), true)); // silent: nothing said
    db.setUrl(server.url(QStringLiteral("/fail")));
    EXPECT_FALSE(db.ADDDatabaseEntry(QStringLiteral("a"), true)); // a failure is said even when silent
    EXPECT_FALSE(db.DeleteDatabaseEntry(QStringLiteral("a"), false));
    db.setUrl(QStringLiteral(" "));
    EXPECT_FALSE(db.ADDDatabaseEntry(QStringLiteral("a"), false));
    QString data;
    EXPECT_FALSE(db.LoadDataBase(false, data));
    EXPECT_EQ(notifier.texts(),
              (QStringList{"В поле слева укажите, какую запись нужно добавить.",
                           "В поле слева укажите, какую запись нужно удалить.", kRequestFailedMessage,
                           kRequestFailedMessage, kNoScriptUrlMessage, kNoScriptUrlMessage}));
}

TEST_F(CloudDatabase, UploadSendsOnlyNewAndChangedEntries) {
    const QString edited =
        QStringLiteral("КРАСНЫЙ|RED\r\nСиний|blue|голубой\r\nчёрный{sep}белый|bw\r\nЗелёный");
    QStringList steps;
    auto progress = [&](const UploadStep& s) { steps.append(s.caption); };
    notifier.answerNext(MessageAnswer::Yes);
    std::optional<QString> reloaded;
    ASSERT_TRUE(db.uploadDictionary(edited, progress, &reloaded));
    EXPECT_EQ(steps, (QStringList{"Обновление записи Синий", "Добавление записи чёрный|белый",
                                  "Добавление записи Зелёный", "Загрузка обновленной базы данных."}));
    EXPECT_EQ(server.actions(), (QStringList{"read", "update", "add", "add", "read"}));
    const QList<QJsonObject> requests = server.requests();
    EXPECT_EQ(requests[1].value("data2value").toString(), QStringLiteral("blue|голубой"));
    EXPECT_EQ(requests[2].value("data1value").toString(), QStringLiteral("чёрный{sep}белый"));
    EXPECT_EQ(reloaded,
              QStringLiteral("Красный|red\r\nСиний|blue|голубой\r\nчёрный{sep}белый|bw\r\nЗелёный"));

    // The same text again costs no request but the two reads; No stops before anything is sent.
    notifier.answerNext(MessageAnswer::Yes);
    server.reset(reloaded.value_or(QString()));
    ASSERT_TRUE(db.uploadDictionary(edited, progress, &reloaded));
    EXPECT_EQ(server.actions(), (QStringList{"read", "read"}));
    notifier.answerNext(MessageAnswer::No);
    EXPECT_FALSE(db.uploadDictionary(edited, progress, &reloaded));
    EXPECT_EQ(server.actions().size(), 2);
}

TEST_F(CloudDatabase, UploadReportsEachFailedRequestAndGoesOn) {
    db.setUrl(server.url(QStringLiteral("/fail")));
    notifier.answerNext(MessageAnswer::Yes);
    EXPECT_FALSE(db.uploadDictionary(QStringLiteral("a"), {}, nullptr));
    EXPECT_EQ(notifier.texts().last(), kNoConnectionMessage);

    // The first read passes, the entries fail one by one.
    int calls = 0;
    app::FormPoster poster = [&](const app::FormPostCall& call) {
        app::FormPostCall c = call;
        if (calls++ > 0)
            c.url = server.url(QStringLiteral("/fail")).toUtf8();
        return web::curlFormPoster()(c);
    };
    ScriptedNotifier n2({MessageAnswer::Yes});
    CloudPropertyDatabase failing(poster, n2, [](int) {});
    failing.setUrl(server.url());
    EXPECT_TRUE(failing.uploadDictionary(QStringLiteral("x\r\ny"), {}, nullptr));
    QStringList texts = n2.texts();
    texts.removeFirst();
    ASSERT_GE(texts.size(), 2);
    EXPECT_EQ(texts[0], QStringLiteral("Ошибка обновления базы (Сервер ответил ошибкой HTTP 500)!!!"));
    EXPECT_EQ(texts[1], texts[0]);
    db.setUrl(QString());
    notifier.answerNext(MessageAnswer::Yes);
    EXPECT_FALSE(db.uploadDictionary(QStringLiteral("a"), {}, nullptr));
    EXPECT_EQ(notifier.texts().last(), kNoScriptUrlUploadMessage);
}
