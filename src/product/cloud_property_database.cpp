/*
 * Keeps a property dictionary in step with a copy behind a script URL, where an entry is a line of
 * elements parted by "|", the canonical value first and its synonyms after it. Every request goes
 * through send, which posts an action with its fields, cleans the reply and leaves the reason of a
 * failure in lastError_. Adding and deleting send one entry and then read the database again for
 * the caller. uploadDictionary reads the cloud first, sends what is new or different, and reads it
 * once more at the end.
 */
#include "product/cloud_property_database.h"

#include "app/notifier.h"
#include "product/property_validation.h"
#include "text/form_request.h"
#include "text/string_core.h"
#include "text/url_codecs.h"

#include <QHash>
#include <QSet>
#include <QThread>

namespace gridora::product {

// The key by which entries are matched: " Red |Crimson" gives "red". It is empty for an empty line
// and for one that begins with the bar, and LoadNewDatabaseEntries passes over such lines.
QString GETFirstDataElement(const QString& line) {
    const qsizetype bar = line.indexOf(u'|');
    return text::lowerCaseUnits(
        text::ClearStringTails(bar < 0 ? QStringView(line) : QStringView(line).left(bar)));
}

// Elements are compared by position and without regard to case: the same synonyms in another order
// count as a change, a difference in case alone does not.
bool NeedToUpdateDatabaseEntry(const QStringList& newEntry, const QStringList& cloudEntry) {
    if (newEntry.size() != cloudEntry.size())
        return true;
    for (qsizetype i = 0; i < newEntry.size(); ++i) {
        if (text::lowerCaseUnits(newEntry[i]) != text::lowerCaseUnits(cloudEntry[i]))
            return true;
    }
    return false;
}

QString processDatabaseReply(const QByteArray& body) {
    QString s = QString::fromUtf8(body);
    // A mark left at the start would become part of the first entry's key, and that entry would no
    // longer match its twin.
    if (s.startsWith(QChar(0xFEFF)))
        s.remove(0, 1);
    else if (s.startsWith(QStringLiteral("п»ї")))
        s.remove(0, 3);
    // Done before the ends are cleaned, so that a "{br}" at the end of the reply leaves no empty
    // last line.
    s.replace(QLatin1String("{br}"), QLatin1String("\r\n"));
    return text::ClearStringTails(s);
}

// A bar inside an element would read as a border between two, so it is written as "{sep}": the
// elements "a|b" and "c" become "a{sep}b|c".
QString joinEntryElements(const QStringList& elements) {
    QStringList escaped;
    for (const QString& e : elements) {
        QString v = e;
        escaped.append(v.replace(QLatin1String("|"), QLatin1String("{sep}")));
    }
    return escaped.join(u'|');
}

CloudPropertyDatabase::CloudPropertyDatabase(app::FormPoster poster, app::Notifier& notifier, Pause pause)
    : poster_(std::move(poster)), notifier_(notifier), pause_(std::move(pause)) {
    // Without a pause from the caller the wait before a retry blocks the calling thread.
    if (!pause_)
        pause_ = [](int ms) { QThread::msleep(ulong(ms)); };
}

QString CloudPropertyDatabase::url() const {
    return text::ClearStringTails(url_);
}

// On failure the reply stays empty and lastError_ holds the reason, which LoadDataBase and
// uploadDictionary put into their messages. Success clears lastError_, so it speaks of the latest
// request only.
bool CloudPropertyDatabase::send(const QString& action, const QList<QPair<QString, QString>>& values,
                                 QString& reply) {
    reply.clear();
    text::FormRequestText fields(QStringLiteral("action=") + action);
    for (const auto& [name, value] : values) {
        fields.append(QStringLiteral("\r\n") + name + u'=');
        fields.appendValue(value);
    }
    app::FormPostCall call;
    call.url = text::URLEncodeToParsing(url(), true).toUtf8();
    call.request.charset = QStringLiteral("utf-8");
    text::AdvancedADDFormFieldsToaCLSRequest(call.request, fields, true);
    call.userAgent = kDatabaseUserAgent;
    const app::FormPostAnswer answer = poster_(call);
    if (!answer.ok) {
        lastError_ = answer.error.isEmpty() ? kRequestFailedMessage : answer.error;
        return false;
    }
    lastError_.clear();
    reply = processDatabaseReply(answer.body);
    return true;
}

// DataStr is emptied first and filled only on success. An empty database also gives an empty text,
// so the result, not the text, tells whether the read worked.
bool CloudPropertyDatabase::LoadDataBase(bool DoSilent, QString& DataStr) {
    DataStr.clear();
    if (url().isEmpty()) {
        if (!DoSilent)
            notifier_.show(kNoScriptUrlMessage, app::MessageKind::Warning);
        return false;
    }
    QString reply;
    bool ok = send(QStringLiteral("read"), {}, reply);
    if (!ok) {
        // One retry after a second, so that a brief failure of the connection is not reported;
        // reading again changes nothing in the database.
        pause_(1000);
        ok = send(QStringLiteral("read"), {}, reply);
    }
    if (!ok) {
        if (!DoSilent)
            notifier_.show(kNoConnectionMessage + QStringLiteral(" (") + lastError_ + u')',
                           app::MessageKind::Error);
        return false;
    }
    DataStr = reply;
    return true;
}

// Lists the cloud lines whose key the editor text lacks: with "red|crimson" in the editor, a cloud
// line "Red|scarlet" is left out and "blue|navy" is returned. An empty list can mean nothing new,
// no URL or a failed request, and no message is shown for any of them.
QStringList CloudPropertyDatabase::LoadNewDatabaseEntries(const QString& editorText) {
    QStringList added;
    if (url().isEmpty())
        return added;
    QString reply;
    if (!send(QStringLiteral("read"), {}, reply))
        return added;
    QSet<QString> keys;
    for (const QString& line : text::splitLines(editorText)) {
        const QString key = GETFirstDataElement(line);
        if (!key.isEmpty())
            keys.insert(key);
    }
    for (const QString& raw : text::splitLines(reply)) {
        const QString line = text::ClearStringTails(raw);
        const QString key = GETFirstDataElement(line);
        if (key.isEmpty() || keys.contains(key))
            continue;
        // The key is remembered at once, so a later cloud line with the same first element is not
        // added a second time.
        keys.insert(key);
        added.append(line);
    }
    return added;
}

namespace {
QString oneLine(const QString& Str) {
    // The ends are cleaned before the line breaks are replaced; otherwise a break at the end would
    // turn into a trailing space.
    QString s = text::ClearStringTails(Str);
    return s.replace(QLatin1String("\r\n"), QLatin1String(" "));
}
} // namespace

bool CloudPropertyDatabase::ADDDatabaseEntry(const QString& Str, bool DoSilent,
                                             std::optional<QString>* reloaded) {
    if (url().isEmpty()) {
        if (!DoSilent)
            notifier_.show(kNoScriptUrlMessage, app::MessageKind::Warning);
        return false;
    }
    const QString line = oneLine(Str);
    // Only the first bar splits the line: "red|crimson|scarlet" sends "red" and "crimson|scarlet".
    // With no bar the synonyms are sent empty.
    const qsizetype bar = line.indexOf(u'|');
    const QString canonical = text::ClearStringTails(bar < 0 ? line : line.left(bar));
    const QString synonyms = bar < 0 ? QString() : text::ClearStringTails(line.mid(bar + 1));
    if (canonical.isEmpty()) {
        if (!DoSilent)
            notifier_.show(QStringLiteral("В поле слева укажите, какую запись нужно добавить."),
                           app::MessageKind::Warning);
        return false;
    }
    QString reply;
    if (!send(QStringLiteral("addone"),
              {{QStringLiteral("data1value"), canonical}, {QStringLiteral("data2value"), synonyms}}, reply)) {
        // Shown whatever DoSilent says; the flag holds back the other messages here.
        notifier_.show(kRequestFailedMessage, app::MessageKind::Error);
        return false;
    }
    if (!DoSilent)
        notifier_.show(reply.isEmpty() ? QStringLiteral("Неопознанная ошибка.") : reply,
                       app::MessageKind::Information);
    QString data;
    // The entry has been sent by now, so a failed reload does not alter the result. `reloaded`
    // then keeps what it held, which tells the caller that there is no new text to show.
    if (LoadDataBase(true, data) && reloaded)
        *reloaded = data;
    return true;
}

bool CloudPropertyDatabase::DeleteDatabaseEntry(const QString& Str, bool DoSilent,
                                                std::optional<QString>* reloaded) {
    if (url().isEmpty()) {
        if (!DoSilent)
            notifier_.show(kNoScriptUrlMessage, app::MessageKind::Warning);
        return false;
    }
    const QString entry = oneLine(Str);
    if (entry.isEmpty()) {
        if (!DoSilent)
            notifier_.show(QStringLiteral("В поле слева укажите, какую запись нужно удалить."),
                           app::MessageKind::Warning);
        return false;
    }
    QString reply;
    // The entry goes as one value, bars included, unlike in ADDDatabaseEntry, where the line is
    // split at the first bar.
    if (!send(QStringLiteral("delete"), {{QStringLiteral("entrytodelete"), entry}}, reply)) {
        notifier_.show(kRequestFailedMessage, app::MessageKind::Error);
        return false;
    }
    if (!DoSilent)
        notifier_.show(reply.isEmpty() ? QStringLiteral("Запись \"%1\" не найдена в базе.").arg(entry)
                                       : reply,
                       app::MessageKind::Information);
    QString data;
    if (LoadDataBase(true, data) && reloaded)
        *reloaded = data;
    return true;
}

bool CloudPropertyDatabase::UPdateDataBaseEntry(const QString& Data1Value, const QString& Data2Value,
                                                int ActionType) {
    QString reply;
    // Any ActionType other than 2 adds. No message is shown here: the caller learns of a failure
    // from the result and lastError_.
    return send(ActionType == 2 ? QStringLiteral("update") : QStringLiteral("add"),
                {{QStringLiteral("data1value"), Data1Value}, {QStringLiteral("data2value"), Data2Value}},
                reply);
}

bool CloudPropertyDatabase::uploadDictionary(const QString& newData,
                                             const std::function<void(const UploadStep&)>& progress,
                                             std::optional<QString>* reloaded) {
    // Asked before anything else, so a refusal costs no request.
    if (notifier_.show(QStringLiteral("Подтвердите обновление облачной базы данных"),
                       app::MessageKind::Confirmation, app::MessageButtons::YesNo) == app::MessageAnswer::No)
        return false;
    if (url().isEmpty()) {
        notifier_.show(kNoScriptUrlUploadMessage, app::MessageKind::Warning);
        return false;
    }
    QString databaseData;
    // Nothing is sent unless the cloud could be read: with no entries to compare against, every
    // one would go out as an addition.
    if (!LoadDataBase(true, databaseData)) {
        notifier_.show(kNoConnectionMessage, app::MessageKind::Error);
        return false;
    }
    // Both texts pass through the same loader, so their entries can be compared element by
    // element.
    const PropertyDictionary fresh = LoadPropertiesValidatorDataFromStr(newData);
    const PropertyDictionary cloud = LoadPropertiesValidatorDataFromStr(databaseData);
    // The first cloud entry of every canonical value.
    QHash<QString, int> cloudByCanonical;
    // value() returns the index already stored, or i when there is none, so a repeated value keeps
    // its first index: "red" at 0 and 4 stays 0.
    for (int i = 0; i < cloud.entries.size(); ++i)
        cloudByCanonical.insert(cloud.entries[i].first(),
                                cloudByCanonical.value(cloud.entries[i].first(), i));
    const int total = int(fresh.entries.size());
    // Only entries of the new data are visited; those found in the cloud alone are neither changed
    // nor deleted.
    for (int i = 0; i < total; ++i) {
        // `entries` serves for comparing and `originalCase` for sending; index i must mean the
        // same entry in both.
        const QStringList& written = fresh.originalCase[i];
        const auto found = cloudByCanonical.constFind(fresh.entries[i].first());
        int action = 1;
        if (found != cloudByCanonical.constEnd()) {
            // An unchanged entry costs no request and reports no step, so the step numbers may
            // jump.
            if (!NeedToUpdateDatabaseEntry(fresh.entries[i], cloud.entries[*found]))
                continue;
            action = 2;
        }
        if (progress)
            progress(
                {action == 1 ? UploadStep::Kind::Adding : UploadStep::Kind::Updating, i, total,
                 (action == 1 ? QStringLiteral("Добавление записи ") : QStringLiteral("Обновление записи ")) +
                     written.first()});
        // Even the single canonical value goes through joinEntryElements, for the sake of a bar
        // inside it. An entry without synonyms gives an empty second value.
        const QString data1 = joinEntryElements({written.first()});
        const QString data2 = joinEntryElements(written.mid(1));
        // A failed entry is reported and the loop goes on, so true at the end means that the
        // upload ran through, not that each entry was accepted.
        if (!UPdateDataBaseEntry(data1, data2, action))
            notifier_.show(QStringLiteral("Ошибка обновления базы (") + lastError_ + QStringLiteral(")!!!"),
                           app::MessageKind::Error);
    }
    if (progress)
        progress(
            {UploadStep::Kind::Reloading, total, total, QStringLiteral("Загрузка обновленной базы данных.")});
    QString data;
    // This reload does report its failure, unlike the first read, whose message is shown above.
    if (LoadDataBase(false, data) && reloaded)
        *reloaded = data;
    return true;
}

} // namespace gridora::product
