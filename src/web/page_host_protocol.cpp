#include "web/page_host_protocol.h"

#include "app/safe_save.h"
#include "web/web_log.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace gridora::web {

using namespace Qt::StringLiterals;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Every tag of the file begins with "[" or "[/" and this word. A value that holds such a beginning gets a
// "~" after each occurrence of the word there, so that no value can close its own field or open another;
// the reader takes one "~" away again. Values without tag text are written as they are, so files of
// earlier versions read the same.
const QString kTagWord = QStringLiteral("PAGEHOSTCEF3");
constexpr QChar kTagEscape = u'~';

bool tagWordAt(const QString& text, qsizetype at) {
    if (at >= 1 && text.at(at - 1) == u'[')
        return true;
    return at >= 2 && text.at(at - 1) == u'/' && text.at(at - 2) == u'[';
}

QString escapeValue(const QString& value) {
    if (!value.contains(kTagWord))
        return value;
    QString out;
    out.reserve(value.size() + 8);
    qsizetype from = 0;
    for (qsizetype at = value.indexOf(kTagWord); at >= 0; at = value.indexOf(kTagWord, from)) {
        const qsizetype end = at + kTagWord.size();
        out += QStringView(value).mid(from, end - from);
        if (tagWordAt(value, at))
            out += kTagEscape;
        from = end;
    }
    out += QStringView(value).mid(from);
    return out;
}

QString unescapeValue(const QString& value) {
    if (!value.contains(kTagWord))
        return value;
    QString out;
    out.reserve(value.size());
    qsizetype from = 0;
    for (qsizetype at = value.indexOf(kTagWord); at >= 0; at = value.indexOf(kTagWord, from)) {
        const qsizetype end = at + kTagWord.size();
        out += QStringView(value).mid(from, end - from);
        from = end;
        if (tagWordAt(value, at) && end < value.size() && value.at(end) == kTagEscape)
            ++from;
    }
    out += QStringView(value).mid(from);
    return out;
}

QString tagged(const char* tag, const QString& value, const char* closing = nullptr) {
    const QString name = QString::fromLatin1(tag);
    return u"[PAGEHOSTCEF3_"_s + name + u']' + escapeValue(value) + u"[/PAGEHOSTCEF3_"_s +
           (closing ? QString::fromLatin1(closing) : name) + u']' + kCrLf;
}

QString between(const QString& text, const char* tag, const char* closing = nullptr) {
    const QString name = QString::fromLatin1(tag);
    const QString open = u"[PAGEHOSTCEF3_"_s + name + u']';
    const QString close = u"[/PAGEHOSTCEF3_"_s + (closing ? QString::fromLatin1(closing) : name) + u']';
    const qsizetype from = text.indexOf(open);
    if (from < 0)
        return {};
    const qsizetype start = from + open.size();
    const qsizetype to = text.indexOf(close, start);
    return to < 0 ? QString() : unescapeValue(text.mid(start, to - start));
}

} // namespace

QString PageHostRequestText(const PageHostRequestFields& f) {
    QString out;
    out += tagged("URL", f.url);
    out += tagged("PROJ", f.project);
    out += tagged("COOKIES", f.cookies);
    out += tagged("USERAGENTSTR", f.userAgent);
    out += tagged("PROXY", f.proxy);
    if (f.resetPage)
        out += tagged("MAKERESET", QStringLiteral("1"));
    if (f.deleteCookies)
        out += tagged("DELETECOOKIE", QStringLiteral("1"));
    if (!f.cddata.isEmpty())
        out += tagged("CDDATA", f.cddata);
    if (!f.forEditMode) {
        out += tagged("STAYONTOP", f.stayOnTop ? QStringLiteral("1") : QStringLiteral("0"), "PROXY");
        out += tagged("HIDED", f.hided ? QStringLiteral("1") : QStringLiteral("0"));
    }
    return out;
}

bool CreatePageHostCEF3DATAFile(const QString& path, const PageHostRequestFields& fields,
                                QString* errorText) {
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + PageHostRequestText(fields).toUtf8();
    return app::saveFileSafely(path, bytes, errorText);
}

PageHostRequestFields ParsePageHostRequest(const QString& text) {
    PageHostRequestFields f;
    f.url = between(text, "URL");
    f.project = between(text, "PROJ");
    f.cookies = between(text, "COOKIES");
    f.userAgent = between(text, "USERAGENTSTR");
    // The first PROXY value is the proxy's; the STAYONTOP line is closed by the PROXY tag as well.
    f.proxy = between(text, "PROXY");
    f.resetPage = between(text, "MAKERESET") == u"1";
    f.deleteCookies = between(text, "DELETECOOKIE") == u"1";
    f.cddata = between(text, "CDDATA");
    f.forEditMode = !text.contains(u"[PAGEHOSTCEF3_STAYONTOP]");
    f.stayOnTop = between(text, "STAYONTOP", "PROXY") == u"1";
    f.hided = between(text, "HIDED") == u"1";
    return f;
}

QString ValidatePageHostProjectPath(const QString& FN) {
    return QDir::toNativeSeparators(QString(FN).replace(u'\\', u'/'));
}

QString ReadPageHostResponse(const QString& path, bool* ok) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (ok)
            *ok = false;
        return {};
    }
    QByteArray bytes = file.readAll();
    if (ok)
        *ok = file.error() == QFileDevice::NoError;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    if (bytes.isEmpty())
        return {};
    QString text = QString::fromUtf8(bytes);
    // Every line break (CR LF, lone CR, lone LF) comes back as CR LF, with one after the last line.
    QString out;
    out.reserve(text.size() + 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r') {
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            out += kCrLf;
        } else if (c == u'\n') {
            out += kCrLf;
        } else {
            out += c;
        }
    }
    if (!out.endsWith(kCrLf))
        out += kCrLf;
    return out;
}

QString FillCddataIntoScript(const QString& script, const QString& cddata) {
    // A JSON string is a JavaScript string literal; U+2028/U+2029 are escaped as JSON leaves them raw.
    QString literal = QString::fromUtf8(QJsonDocument(QJsonArray{cddata}).toJson(QJsonDocument::Compact));
    literal = literal.mid(1, literal.size() - 2);
    literal.replace(QChar(0x2028), u"\\u2028"_s).replace(QChar(0x2029), u"\\u2029"_s);
    return QString(script).replace(kCddataPlaceholder, literal);
}

} // namespace gridora::web
