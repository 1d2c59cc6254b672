#pragma once

// Starts property_db_server.py on 127.0.0.1 for one test and stops it at the end: a property dictionary
// script answering the actions read, addone, add, update and delete, with failing and slow addresses.
#include "form_http_server.h"

#include "web/curl_client.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

class PropertyDbServer {
public:
    QString url(const QString& path = QStringLiteral("/db")) const { return server_.url(path); }

    // Replaces the dictionary by these lines and empties the request log.
    void reset(const QString& lines) const { post(QStringLiteral("/reset"), lines); }
    // The fields of every request since the last reset, in order (with "path" and "agent").
    QList<QJsonObject> requests() const {
        QList<QJsonObject> out;
        for (const QJsonValue& v : QJsonDocument::fromJson(post(QStringLiteral("/log"), {})).array())
            out.append(v.toObject());
        return out;
    }
    QStringList actions() const {
        QStringList out;
        for (const QJsonObject& o : requests())
            out.append(o.value(QStringLiteral("action")).toString());
        return out;
    }

private:
    QByteArray post(const QString& path, const QString& data) const {
        gridora::app::FormPostCall call;
        call.url = url(path).toUtf8();
        call.request.charset = QStringLiteral("utf-8");
        call.request.AddFormField(QStringLiteral("data"), data).canonicalized = true;
        return gridora::web::curlFormPoster()(call).body;
    }

    FormHttpServer server_{QStringLiteral("property_db_server.py")};
};
