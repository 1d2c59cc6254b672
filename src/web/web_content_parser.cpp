#include "web/web_content_parser.h"

#include "app/csv_reader.h"
#include "app/grid.h"
#include "app/progress.h"
#include "text/cp1251_codec.h"
#include "text/html_entities.h"
#include "text/string_core.h"
#include "text/url_codecs.h"
#include "web/url_functions.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <optional>

namespace gridora::web {

using namespace Qt::StringLiterals;

QList<ExtractorRule> BuildExtractorDriverData(const QList<QStringList>& rules) {
    QList<ExtractorRule> out;
    for (const QStringList& row : rules) {
        bool number = false;
        const int target = text::ClearStringTails(row.value(2)).toInt(&number);
        if (!number || target < 0)
            continue;
        out.append({row.value(1), target});
    }
    return out;
}

QString ParserUrlTemplate(const QString& urlTemplate) {
    const QString trimmed = text::ClearStringTails(urlTemplate);
    return trimmed.contains(kCellTextPlaceholder) ? trimmed : kCellTextPlaceholder;
}

QString ParserPageUrl(const QString& urlTemplate, const QString& urlCell) {
    return text::FastReplace(ParserUrlTemplate(urlTemplate), kCellTextPlaceholder,
                             text::ClearStringTails(urlCell));
}

QString ParserCddata(const QString& cell) {
    const QString trimmed = text::ClearStringTails(cell);
    return trimmed.isEmpty() ? QString() : u"[CDDATA:1]"_s + trimmed + u"[/CDDATA]"_s;
}

namespace {

QByteArray charsetOf(const QByteArray& contentType) {
    static const QRegularExpression charset(QStringLiteral("charset\\s*=\\s*[\"']?([A-Za-z0-9_.:-]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = charset.match(QString::fromLatin1(contentType));
    return m.hasMatch() ? m.captured(1).toLatin1().toLower() : QByteArray();
}

QByteArray metaCharsetOf(const QByteArray& bytes) {
    // The meta tags stand in the head; the first 8 KB are enough to find them.
    static const QRegularExpression meta(QStringLiteral("<meta[^>]*charset\\s*=\\s*[\"']?([A-Za-z0-9_.:-]+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = meta.match(QString::fromLatin1(bytes.left(8192)));
    return m.hasMatch() ? m.captured(1).toLatin1().toLower() : QByteArray();
}

} // namespace

QString DecodePageBytes(const QByteArray& bytes, const QByteArray& contentType) {
    QByteArray charset = charsetOf(contentType);
    if (charset.isEmpty())
        charset = metaCharsetOf(bytes);
    if (charset == "windows-1251" || charset == "cp1251" || charset == "win-1251")
        return text::decodeAnsi(bytes);
    if (!charset.isEmpty() && charset != "utf-8" && charset != "utf8") {
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid())
            return decoder.decode(bytes);
    }
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    return QString::fromUtf8(view);
}

FetchedPage F72GETWEBPageSource(const QString& URL, const TransferLimits& limits,
                                const std::atomic_bool* abort) {
    FetchedPage page;
    // The address as the browser mode loads it: "//host/p" and "host/p" get "http:" in front; a text
    // that is no web address is not fetched.
    const QString url = webPageAddress(URL);
    if (url.isEmpty())
        return page;
    HttpGetOptions options;
    options.userAgent = kParserUserAgent;
    options.limits = limits;
    options.abort = abort;
    QByteArray body;
    const HttpGetResult result = httpGet(encodeUrlForRequest(text::URLEncodeToParsing(url)), options,
                                         [&body](long, const char* data, qsizetype size) {
                                             body.append(data, size);
                                             return true;
                                         });
    page.ok = result.complete && result.status > 0 && result.status < 400;
    if (page.ok)
        page.text = DecodePageBytes(body, result.contentType);
    return page;
}

namespace {

// A character that shows nothing: white space (the no-break space among it) and the zero-width ones.
bool isBlank(QChar c) {
    return c.isSpace() || c == QChar(0x200B) || c == QChar(0xFEFF);
}

// The browser's own document around an answer that is no HTML: a text answer goes into a <pre>, an XML
// answer into the source element of its tree view. What the answer was is what is inside.
std::optional<QString> browserWrappedAnswer(const QString& page) {
    static const QRegularExpression textView(
        QStringLiteral("^\\s*<html><head>(?:<meta name=\"color-scheme\" content=\"[^\"]*\">)?</head>"
                       "<body><pre style=\"[^\"]*\">(.*)</pre></body></html>\\s*$"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression xmlView(
        QStringLiteral("<body><div id=\"webkit-xml-viewer-source-xml\">(.*?)</div><div class=\"header\">"),
        QRegularExpression::DotMatchesEverythingOption);
    QRegularExpressionMatch m = textView.match(page);
    if (!m.hasMatch())
        m = xmlView.match(page);
    if (m.hasMatch())
        return m.captured(1);
    return std::nullopt;
}

// Whether markup holds anything but blanks, comments, a doctype and the bare tags of an empty document.
bool markupHoldsContent(const QString& page) {
    // Comments (an unclosed one runs to the end), a doctype, and the bare tags without attributes.
    static const QRegularExpression emptyMarkup(
        QStringLiteral("<!--.*?(?:-->|$)|<!doctype[^>]*>|</?(?:html|head|title|body)\\s*/?>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // The text is checked for UTF-16 once here: a match checks it from its offset to the end, which for
    // every tag of a long page is work growing with the square of its length.
    const QString valid = page.isValidUtf16() ? page : QString::fromUtf8(page.toUtf8());
    QString text;
    for (qsizetype i = 0; i < valid.size();) {
        if (valid.at(i) == u'<') {
            const QRegularExpressionMatch m =
                emptyMarkup.match(valid, i, QRegularExpression::NormalMatch,
                                  QRegularExpression::AnchorAtOffsetMatchOption |
                                      QRegularExpression::DontCheckSubjectStringMatchOption);
            if (!m.hasMatch())
                return true; // any other tag, a declaration, or a "<" of the text
            i = m.capturedEnd();
            continue;
        }
        text += valid.at(i++);
    }
    // Blanks written as references ("&nbsp;", "&#160;") are blanks too.
    const QString decoded = text::HTMLDecode3(text);
    return !std::all_of(decoded.cbegin(), decoded.cend(), isBlank);
}

} // namespace

bool pageHasContent(const QString& page) {
    return markupHoldsContent(browserWrappedAnswer(page).value_or(page));
}

QString ParserRulesCsv(const QList<QStringList>& rules) {
    int lastRow = -1;
    for (int r = 0; r < rules.size(); ++r)
        for (const QString& cell : rules.at(r))
            if (!cell.isEmpty())
                lastRow = r;
    QStringList lines;
    for (int r = 0; r <= lastRow; ++r) {
        const QStringList& row = rules.at(r);
        int last = -1;
        for (int c = 0; c < row.size(); ++c)
            if (!text::ClearStringTails(row.at(c)).isEmpty())
                last = c;
        QStringList cells;
        for (int c = 0; c <= last; ++c)
            cells.append(u'"' + QString(row.at(c)).replace(u'"', u"\"\""_s) + u'"');
        lines.append(cells.join(u';'));
    }
    return text::ClearStringTails(lines.join(u"\r\n"_s));
}

namespace {

QString section(const QString& tag, const QString& value) {
    return u"[WDE_"_s + tag + u']' + value + u"[/WDE_"_s + tag + u']';
}

// The value between a section's tags, both searched from the start of the text; nullopt when the
// section is absent or not closed after its opening tag.
std::optional<QString> sectionValue(const QString& text, const QString& tag) {
    const QString open = u"[WDE_"_s + tag + u']';
    const qsizetype from = text.indexOf(open);
    if (from < 0)
        return std::nullopt;
    const qsizetype to = text.indexOf(u"[/WDE_"_s + tag + u']');
    const qsizetype start = from + open.size();
    if (to < start)
        return std::nullopt;
    return text.mid(start, to - start);
}

int integerOr(const QString& value, int fallback, int min, int max) {
    bool number = false;
    const int n = value.trimmed().toInt(&number);
    return number ? std::clamp(n, min, max) : fallback;
}

} // namespace

QString CreateProjectDataStr(const WebContentParserSettings& s) {
    QString out;
    out += section(u"SG1"_s, ParserRulesCsv(s.rules));
    out += section(u"SPINEDIT1"_s, QString::number(s.urlColumn));
    out += section(u"SPINEDIT2"_s, QString::number(s.loaderCount));
    out += section(u"SPINEDIT3"_s, QString::number(s.cddataColumn));
    out += section(u"EDIT1"_s, s.urlTemplate);
    out += section(u"RB2"_s, QString::number(int(s.fetchMode)));
    out += section(u"EDIT3"_s, s.pageHostProject);
    out += section(u"CHECK1"_s, text::BooleanToString(s.allCells));
    out += section(u"CHECK2"_s, text::BooleanToString(s.markCells));
    return out;
}

void LoadProjectDataStr(const QString& Str, WebContentParserSettings& s) {
    if (const auto csv = sectionValue(Str, u"SG1"_s)) {
        // The loaded rules replace the old ones as a whole: rows of the old rules below the loaded ones
        // would otherwise run with the new project.
        app::Grid grid(4, 1);
        app::NullProgress progress;
        app::LoadCSVStringToStringGridTable(*csv, u";"_s, u"\""_s, grid, progress);
        s.rules.clear();
        for (int r = 1; r < grid.rowCount(); ++r)
            s.rules.append(grid.rowTexts(r));
        while (!s.rules.isEmpty() && s.rules.back().join(QString()).isEmpty())
            s.rules.removeLast();
    }
    if (const auto v = sectionValue(Str, u"SPINEDIT1"_s))
        s.urlColumn = integerOr(*v, 1, 1, kParserUrlColumnMax);
    if (const auto v = sectionValue(Str, u"SPINEDIT2"_s))
        s.loaderCount = integerOr(*v, 1, 1, kParserLoadersMax);
    if (const auto v = sectionValue(Str, u"SPINEDIT3"_s))
        s.cddataColumn = integerOr(*v, 0, 0, kParserCddataColumnMax);
    if (const auto v = sectionValue(Str, u"EDIT1"_s))
        s.urlTemplate = *v;
    if (!Str.contains(u"[WDE_RB2]"))
        s.fetchMode = ParserFetchMode::Get;
    else if (const auto v = sectionValue(Str, u"RB2"_s)) {
        if (*v == u"1")
            s.fetchMode = ParserFetchMode::Get;
        else if (*v == u"2")
            s.fetchMode = ParserFetchMode::Browser;
    }
    if (const auto v = sectionValue(Str, u"EDIT3"_s))
        s.pageHostProject = *v;
    if (const auto v = sectionValue(Str, u"CHECK1"_s))
        s.allCells = *v == u"1";
    if (const auto v = sectionValue(Str, u"CHECK2"_s))
        s.markCells = *v == u"1";
}

} // namespace gridora::web
