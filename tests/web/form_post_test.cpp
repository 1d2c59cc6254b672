/*
 * Checks form posting against a local HTTP server, from request text to the bytes the server
 * receives. Most tests turn text into a FormRequest, post it through echo() and compare the JSON
 * the server sends back: content type, fields, files, texts or raw body. The last test goes
 * through the poster from curlFormPoster() instead and looks at how failures come back. Each test
 * starts its own server, so no state passes between them.
 */
#include "form_http_server.h"
#include "web/curl_client.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QTemporaryDir>

using namespace gridora;
using text::FormRequest;

namespace {

// The limits, 10 s to connect and 30 s in total, make a stuck exchange fail the test rather than
// hang it. The user agent is compared in the first test, so the two must change together.
web::HttpPostOptions quickPostOptions() {
    web::HttpPostOptions options;
    options.userAgent = u"gridora-test"_qs;
    options.limits.connectTimeoutMs = 10000;
    options.totalTimeoutMs = 30000;
    return options;
}

// What the server's /echo saw.
QJsonObject echo(const FormHttpServer& server, const FormRequest& request) {
    const web::HttpPostResult result =
        web::httpPostForm(server.url(u"/echo"_qs).toUtf8(), request, quickPostOptions());
    // These checks do not end the test. If the body is not a JSON object, the returned object is
    // empty and the caller's comparisons fail too.
    EXPECT_TRUE(result.complete) << result.error.toStdString();
    EXPECT_EQ(result.status, 200);
    return QJsonDocument::fromJson(result.body).object();
}

QJsonArray pair(const QString& a, const QString& b) {
    return QJsonArray{a, b};
}

} // namespace

TEST(FormPost, FieldsArriveInTheRequestsEncoding) {
    FormHttpServer server;
    for (const QString& charset : {QString(), u"utf-8"_qs}) {
        FormRequest request;
        // Inside [FIELDVALUE] the line break, "&" and "=" belong to the value, so "100%=да" stays
        // in "data" instead of becoming a second field. The line break after the closing tag
        // starts "name".
        text::AdvancedADDFormFieldsToaCLSRequest(
            request, u"data=[FIELDVALUE]Цвет: красный & синий\r\n100%=да[/FIELDVALUE]\r\nname=Стол"_qs, true);
        request.charset = charset;
        const QJsonObject seen = echo(server, request);
        EXPECT_EQ(seen.value(u"content_type"_qs).toString(),
                  charset.isEmpty() ? u"application/x-www-form-urlencoded"_qs
                                    : u"application/x-www-form-urlencoded; charset=utf-8"_qs);
        EXPECT_EQ(seen.value(u"user_agent"_qs).toString(), u"gridora-test"_qs);
        EXPECT_EQ(seen.value(u"fields"_qs).toArray(),
                  (QJsonArray{pair(u"data"_qs, u"Цвет: красный & синий\r\n100%=да"_qs),
                              pair(u"name"_qs, u"Стол"_qs)}));
    }
}

TEST(FormPost, AFileOfTheRequestTextGoesAsMultipart) {
    FormHttpServer server;
    QTemporaryDir dir;
    const QString path = dir.filePath(u"photo.txt"_qs);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("file body");
    file.close();
    FormRequest request;
    text::AdvancedADDFormFieldsToaCLSRequest(request, u"[SUBMITFILE]photo="_qs + path + u"\r\nt=Тест"_qs,
                                             true);
    request.charset = u"utf-8"_qs;
    const QJsonObject seen = echo(server, request);
    // Only the beginning is compared, because the boundary's own text is not fixed here.
    EXPECT_TRUE(seen.value(u"content_type"_qs).toString().startsWith(u"multipart/form-data; boundary="_qs));
    // An array of one array is built from a QJsonValue: braces around a single QJsonArray copy it under clang
    // and nest it under gcc.
    EXPECT_EQ(seen.value(u"files"_qs).toArray(),
              (QJsonArray{QJsonValue(QJsonArray{u"photo"_qs, u"photo.txt"_qs, u"file body"_qs})}));
    EXPECT_EQ(seen.value(u"fields"_qs).toArray(), (QJsonArray{QJsonValue(pair(u"t"_qs, u"Тест"_qs))}));

    // A file that is not there fails the request instead of sending an empty part.
    FormRequest missing;
    missing.AddSubmitFile(u"f"_qs, dir.filePath(u"none.txt"_qs));
    const web::HttpPostResult result =
        web::httpPostForm(server.url(u"/echo"_qs).toUtf8(), missing, quickPostOptions());
    EXPECT_FALSE(result.complete);
    EXPECT_FALSE(result.error.isEmpty());
}

TEST(FormPost, JsonAndTextBodies) {
    FormHttpServer server;
    FormRequest json;
    // The blanks around the braces are dropped: the server gets the JSON text alone, as one text
    // and not as a form field.
    text::AdvancedADDFormFieldsToaCLSRequest(json, u"  {\"name\": \"Стол\"}  "_qs, true);
    QJsonObject seen = echo(server, json);
    EXPECT_EQ(seen.value(u"content_type"_qs).toString(), u"application/json; charset=utf-8"_qs);
    EXPECT_EQ(seen.value(u"texts"_qs).toArray(), (QJsonArray{u"{\"name\": \"Стол\"}"_qs}));

    FormRequest mixed;
    text::AdvancedADDFormFieldsToaCLSRequest(mixed, u"a=1\r\n[TEXTDATA]raw[/TEXTDATA]b=2"_qs, true);
    seen = echo(server, mixed);
    // The raw text comes first although it stands between the two fields in the source; the fields
    // follow in their written order.
    EXPECT_EQ(seen.value(u"body"_qs).toString(), u"raw&a=1&b=2"_qs);
}

TEST(FormPost, FailuresAndTimeOutsAreReported) {
    FormHttpServer server;
    FormRequest request;
    request.AddFormField(u"data"_qs, u"x"_qs).canonicalized = true;
    const app::FormPoster poster = web::curlFormPoster();

    app::FormPostCall call{server.url(u"/fail"_qs).toUtf8(), request, u"ua"_qs, 5000, 10000, nullptr};
    app::FormPostAnswer answer = poster(call);
    EXPECT_FALSE(answer.ok);
    // An answer with an error status counts as a failure, and the error names that status.
    EXPECT_EQ(answer.error, u"HTTP 500"_qs);

    call.url = server.url(u"/slow"_qs).toUtf8();
    call.totalTimeoutMs = 500;
    QElapsedTimer timer;
    timer.start();
    answer = poster(call);
    EXPECT_FALSE(answer.ok);
    EXPECT_FALSE(answer.error.isEmpty());
    EXPECT_LT(timer.elapsed(), 2900); // broken off before the server answered

    // Nothing listens on the port any more.
    const int port = server.port();
    // Port 1 is used, or 2 if the test server itself got port 1, so the call cannot reach the
    // running server.
    call.url = QStringLiteral("http://127.0.0.1:%1/value").arg(port == 1 ? 2 : 1).toUtf8();
    answer = poster(call);
    EXPECT_FALSE(answer.ok);
    EXPECT_FALSE(answer.error.isEmpty());

    call.url = server.url(u"/value"_qs).toUtf8();
    // The same call object is reused, so the 500 ms limit set above would still apply here. The
    // success also shows that the poster works after three failed calls.
    call.totalTimeoutMs = 10000;
    answer = poster(call);
    EXPECT_TRUE(answer.ok) << answer.error.toStdString();
    EXPECT_EQ(answer.body, QByteArray("x"));
}
