#include "web/url_functions.h"

#include "text/string_core.h"
#include "text/url_facilities.h"

#include <QSet>

namespace gridora::web {

using text::ClearStringTails;
using text::lowerCaseUnits;

namespace {

bool startsWithNoCase(QStringView s, QStringView prefix) {
    return s.startsWith(prefix, Qt::CaseInsensitive);
}

// Removes `prefix` from the start of `s` when it is there (any case); true when it was.
bool cutPrefix(QString& s, QStringView prefix) {
    if (!startsWithNoCase(s, prefix))
        return false;
    s.remove(0, prefix.size());
    return true;
}

} // namespace

bool IsItAnURL(QStringView Str) {
    const QString s = lowerCaseUnits(ClearStringTails(Str));
    if (s.startsWith(u"http:") || s.startsWith(u"https:"))
        return true;
    const qsizetype dot = s.indexOf(u'.');
    const qsizetype slash = s.indexOf(u'/');
    return dot >= 0 && slash >= 0 && dot < slash;
}

void DeleteDuplicatesFromStringList(QStringList& t, bool CaseSensitive) {
    QSet<QString> seen;
    seen.reserve(t.size());
    qsizetype kept = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QString key = CaseSensitive ? t[i] : lowerCaseUnits(t[i]);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        if (kept != i)
            t[kept] = t[i];
        ++kept;
    }
    t.resize(kept);
}

QString DeleteHTTPProtocol(QStringView presite) {
    QString s = ClearStringTails(presite).toString();
    cutPrefix(s, u"http://");
    cutPrefix(s, u"https://");
    cutPrefix(s, u"//");
    return s;
}

QString PrepareAbsoluteURLForDupChecking(QStringView Str) {
    QString s = Str.toString();
    s.replace(u'\\', u'/');
    s = DeleteHTTPProtocol(s);
    const qsizetype slash = s.indexOf(u'/');
    if (slash >= 0)
        s = lowerCaseUnits(QStringView(s).left(slash)) + s.mid(slash);
    if (s.startsWith(u"www."))
        s.remove(0, 4);
    if (s.endsWith(u'/'))
        s.chop(1);
    return s;
}

namespace {

QStringView proxyAddress(QStringView str) {
    QStringView s = ClearStringTails(str);
    const qsizetype at = s.lastIndexOf(u'@');
    return at >= 0 ? s.mid(at + 1) : s;
}

} // namespace

QString GetProxyIP(QStringView str) {
    const QStringView s = proxyAddress(str);
    const qsizetype colon = s.indexOf(u':');
    return colon >= 0 ? s.left(colon).toString() : QString();
}

int GetProxyPort(QStringView str) {
    const QStringView s = proxyAddress(str);
    const qsizetype colon = s.indexOf(u':');
    if (colon < 0)
        return 8080;
    bool ok = false;
    const int port = ClearStringTails(s.mid(colon + 1)).toInt(&ok);
    return ok ? port : 8080;
}

namespace {

// The host of an address and what was cut in front of it (lower case).
QString domainOf(QStringView Str, QString* prefix) {
    QString s = lowerCaseUnits(ClearStringTails(Str));
    QString cut;
    if (cutPrefix(s, u"http://"))
        cut += QStringLiteral("http://");
    if (cutPrefix(s, u"https://"))
        cut += QStringLiteral("https://");
    if (cutPrefix(s, u"www."))
        cut += QStringLiteral("www.");
    if (cutPrefix(s, u"//"))
        cut = QStringLiteral("https://");
    const qsizetype slash = s.indexOf(u'/');
    if (slash >= 0)
        s.truncate(slash);
    if (prefix)
        *prefix = cut;
    return s;
}

} // namespace

QString ExtractDomainName(QStringView Str) {
    return domainOf(Str, nullptr);
}

QString ExtractDomainNameWithHTTPPart(QStringView Str) {
    QString prefix;
    const QString host = domainOf(Str, &prefix);
    return prefix + host;
}

bool CheckForDup(QStringView What, QStringView Where, QStringView Sep) {
    const QString what = lowerCaseUnits(ClearStringTails(What));
    if (what.isEmpty())
        return false;
    if (Sep.isEmpty())
        return lowerCaseUnits(ClearStringTails(Where)) == what;
    for (QStringView item : Where.split(Sep))
        if (lowerCaseUnits(ClearStringTails(item)) == what)
            return true;
    return false;
}

QString prepareDownloadURL(QStringView URL) {
    QString s = ClearStringTails(URL).toString();
    s.replace(QStringLiteral("\\u002F"), QStringLiteral("/"));
    s = text::completeSchemeRelative(s);
    if (!startsWithNoCase(s, u"http"))
        s.prepend(QStringLiteral("http://"));
    const qsizetype hash = s.indexOf(u'#');
    if (hash >= 0)
        s.truncate(hash);
    return s;
}

QByteArray encodeUrlForRequest(QStringView URL) {
    static const char kHex[] = "0123456789ABCDEF";
    const QByteArray utf8 = URL.toUtf8();
    QByteArray out;
    out.reserve(utf8.size());
    for (const char ch : utf8) {
        const auto b = uchar(ch);
        if (b <= 0x20 || b >= 0x7F) {
            out.append('%');
            out.append(kHex[b >> 4]);
            out.append(kHex[b & 15]);
        } else {
            out.append(ch);
        }
    }
    return out;
}

QString webPageAddress(QStringView address) {
    QString text = ClearStringTails(address).toString();
    const QString lower = lowerCaseUnits(text);
    if (lower.startsWith(u"//"))
        text = text::completeSchemeRelative(text);
    else if (!lower.startsWith(u"http://") && !lower.startsWith(u"https://")) {
        // Without a scheme only a host name may lead: a dot before the first "/" and no ":" before it
        // other than a port's.
        const qsizetype slash = text.indexOf(u'/');
        const QStringView head = QStringView(text).left(slash < 0 ? text.size() : slash);
        if (head.isEmpty() || !head.contains(u'.') || head.startsWith(u'.') || head.contains(u'\\'))
            return {};
        text.prepend(u"http://");
    }
    const QUrl url(text, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        return {};
    return text;
}

QUrl webPageUrl(QStringView address) {
    const QString text = webPageAddress(address);
    return text.isEmpty() ? QUrl() : QUrl(text, QUrl::TolerantMode);
}

} // namespace gridora::web
