#pragma once

#include "web/curl_client.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>

// The web-content parser's settings and the parts of a run that need no table: the rules, the page
// address of a row, the fetch by a plain GET and the module project text (".gcdp" files and the project
// file's WEBDATAEXTRACTORP item).
namespace gridora::web {

inline constexpr int kParserUrlColumnMax = 100;
inline constexpr int kParserLoadersMax = 10;
inline constexpr int kParserCddataColumnMax = 1000;
inline const QString kCellTextPlaceholder = QStringLiteral("[CELLTEXT]");
// The user agent of the parser's GET requests.
inline const QString kParserUserAgent =
    QStringLiteral("Mozilla/5.0 (Windows NT 6.1; Win64; x64; rv:72.0) Gecko/20100101 Firefox/72.0");

enum class ParserFetchMode { Get = 1, Browser = 2 };

struct WebContentParserSettings {
    // The rules grid from its first row: the cells of columns 1.. (name, rule text, target column, ...).
    QList<QStringList> rules;
    int urlColumn = 1;                          // 1..100
    QString urlTemplate = kCellTextPlaceholder; // "[CELLTEXT]" stands for the trimmed URL cell
    int loaderCount = 1;                        // 1..10
    ParserFetchMode fetchMode = ParserFetchMode::Get;
    QString pageHostProject; // the browser's script file
    int cddataColumn = 0;    // 0..1000; 0: no text for the script
    bool allCells = false;   // every cell from the CDDATA column on is a request
    bool markCells = false;  // written cells get colour mark 2

    bool operator==(const WebContentParserSettings&) const = default;
};

// One rule of a run: the rule text and the target column.
struct ExtractorRule {
    QString rule;
    int target = 0;
};

// The rules of the grid: the rule text of column 2 and the trimmed target of column 3; a row whose target
// is no whole number or is negative is left out. Rows with an empty rule stay (they write nothing).
QList<ExtractorRule> BuildExtractorDriverData(const QList<QStringList>& rules);

// The template with every "[CELLTEXT]" replaced by the trimmed cell; a template without the placeholder
// counts as "[CELLTEXT]".
QString ParserUrlTemplate(const QString& urlTemplate);
QString ParserPageUrl(const QString& urlTemplate, const QString& urlCell);
// The request's text for the browser's script: "[CDDATA:1]" + trimmed cell + "[/CDDATA]", empty for an
// empty cell.
QString ParserCddata(const QString& cell);

// Decodes a page: the charset of the Content-Type header, else the one a meta tag of the page names, else
// UTF-8.
QString DecodePageBytes(const QByteArray& bytes, const QByteArray& contentType);

// A page fetched by GET: `ok` is false when the transfer failed or the server answered 400 or more. The
// address is completed as webPageAddress completes it; any other text is not fetched.
struct FetchedPage {
    bool ok = false;
    QString text;
};
FetchedPage F72GETWEBPageSource(const QString& URL, const TransferLimits& limits = {},
                                const std::atomic_bool* abort = nullptr);

// Whether a fetched page holds anything a rule could read. It holds nothing when it is empty or only
// blanks (white space, also written as "&nbsp;" or "&#160;"), comments, a doctype and the bare html, head,
// title and body tags: a server's empty answer, and the document the browser makes of an empty text, HTML
// or XML answer. Any other tag (head tags, attributes, scripts, images, XML elements) or text is a page
// that loaded. A page that holds nothing did not load, in either fetch mode.
bool pageHasContent(const QString& page);

// The module project text: [WDE_SG1] (the rules as CSV), [WDE_SPINEDIT1..3], [WDE_EDIT1], [WDE_RB2],
// [WDE_EDIT3], [WDE_CHECK1], [WDE_CHECK2].
QString CreateProjectDataStr(const WebContentParserSettings& settings);
// Applies a module project text to `settings`. A rules section replaces the rules as a whole; absent or
// unclosed sections leave their settings (but for the fetch mode, which is GET without its section).
void LoadProjectDataStr(const QString& Str, WebContentParserSettings& settings);
// The rules grid as the module project stores it.
QString ParserRulesCsv(const QList<QStringList>& rules);

} // namespace gridora::web
