#pragma once

#include "app/form_poster.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace gridora::app {
class Notifier;
}

namespace gridora::product {

// The key of a dictionary line: the trimmed, lower-cased text before its first "|" (the whole line
// without one).
QString GETFirstDataElement(const QString& line);
// True when two entries (elements lower-cased) differ in their number of elements or in any element.
bool NeedToUpdateDatabaseEntry(const QStringList& newEntry, const QStringList& cloudEntry);
// A reply body as text: UTF-8, a leading byte-order mark dropped (also as its Windows-1251 reading),
// every "{br}" a CR LF, trimmed.
QString processDatabaseReply(const QByteArray& body);
// The elements of an entry as one field value: an element holding "|" is written with "{sep}" so that
// the dictionary reads it back as one element.
QString joinEntryElements(const QStringList& elements);

inline const QString kDatabaseUserAgent =
    QStringLiteral("Mozilla/5.0 (Windows NT 6.1; Win64; x64; rv:72.0) Gecko/20100101 Firefox/72.0");
inline const QString kNoScriptUrlMessage = QStringLiteral("Сначала укажите URL скрипта работы с базой.");
inline const QString kNoScriptUrlUploadMessage =
    QStringLiteral("Сначала введите URL скрипта для связи с базой.");
inline const QString kRequestFailedMessage = QStringLiteral("Ошибка выполнения запроса!!!");
inline const QString kNoConnectionMessage = QStringLiteral("Не удалось связаться с базой!!!");

// What the upload of a dictionary is doing, for its progress panel.
struct UploadStep {
    enum class Kind { Adding, Updating, Reloading };
    Kind kind = Kind::Adding;
    int index = 0; // of the entry, from 0
    int total = 0;
    QString caption;
};

// The shared property dictionary kept by the user's script at an address: every action is one POST with
// the form fields "action", "data1value", "data2value" and "entrytodelete", and a time-out. Messages go to
// the notifier; the dictionary text loaded last is handed back to the caller, who shows it.
class CloudPropertyDatabase {
public:
    using Pause = std::function<void(int milliseconds)>;
    CloudPropertyDatabase(app::FormPoster poster, app::Notifier& notifier, Pause pause = {});

    void setUrl(const QString& url) { url_ = url; }
    QString url() const; // trimmed

    // The whole dictionary ("read", tried twice with a pause of one second). On failure DataStr is empty,
    // lastError() says why, and (unless silent) the user is told; the caller's editor keeps its text.
    bool LoadDataBase(bool DoSilent, QString& DataStr);
    // The lines of the cloud dictionary whose keys the editor text lacks, once each, in cloud order
    // (one "read", no message).
    QStringList LoadNewDatabaseEntries(const QString& editorText);
    // "addone" with a dictionary line (canonical value, then synonyms); after success the dictionary is
    // read again into reloaded.
    bool ADDDatabaseEntry(const QString& Str, bool DoSilent, std::optional<QString>* reloaded = nullptr);
    // "delete" of one entry by its text; after success the dictionary is read again into reloaded.
    bool DeleteDatabaseEntry(const QString& Str, bool DoSilent, std::optional<QString>* reloaded = nullptr);
    // "add" (ActionType 1) or "update" (2) of one entry; the reply is not used.
    bool UPdateDataBaseEntry(const QString& Data1Value, const QString& Data2Value, int ActionType);

    // "Перезаписать облачную базу": sends every entry of newData that the cloud lacks ("add") or that
    // differs from it ("update"), then reads the dictionary again into reloaded. Asks first; false when
    // the user said No, there is no address, or the first read failed.
    bool uploadDictionary(const QString& newData, const std::function<void(const UploadStep&)>& progress,
                          std::optional<QString>* reloaded);

    const QString& lastError() const { return lastError_; }

private:
    // One POST of the field text; the processed reply in reply. False with lastError_ on failure.
    bool send(const QString& action, const QList<QPair<QString, QString>>& values, QString& reply);

    app::FormPoster poster_;
    app::Notifier& notifier_;
    Pause pause_;
    QString url_;
    QString lastError_;
};

} // namespace gridora::product
