#include "web/web_content_parser.h"

#include "loopback_http_server.h"
#include "text/cp1251_codec.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace gridora::web;

TEST(WebContentParser, RulesKeepRowsWithAWholeNonNegativeTargetWhateverTheirNumber) {
    QList<QStringList> grid;
    for (int i = 0; i < 40; ++i)
        grid.append({QString(), QStringLiteral("rule%1").arg(i), QString()});
    grid[0][2] = QStringLiteral(" 3 ");
    grid[1][2] = QStringLiteral("x");
    grid[2][2] = QStringLiteral("-1");
    grid[3][2] = QStringLiteral("0");
    grid[4][2] = QStringLiteral("2.5");
    grid[38][2] = QStringLiteral("40"); // far below the 33 rows of a fresh rules grid, and a wide target
    grid.append({QStringLiteral("name only"), QString(), QStringLiteral("5")});
    const QList<ExtractorRule> rules = BuildExtractorDriverData(grid);
    ASSERT_EQ(rules.size(), 4);
    EXPECT_EQ(rules[0].rule, QStringLiteral("rule0"));
    EXPECT_EQ(rules[0].target, 3);
    EXPECT_EQ(rules[1].target, 0);
    EXPECT_EQ(rules[2].rule, QStringLiteral("rule38"));
    EXPECT_EQ(rules[2].target, 40);
    EXPECT_TRUE(rules[3].rule.isEmpty());
}

TEST(WebContentParser, PageAddressAndCddataOfARow) {
    const struct {
        QString urlTemplate, cell, url;
    } cases[] = {
        {QStringLiteral("[CELLTEXT]"), QStringLiteral(" http://a.test/1 "),
         QStringLiteral("http://a.test/1")},
        {QStringLiteral("http://a.test/?q=[CELLTEXT]&r=[CELLTEXT]"), QStringLiteral("x"),
         QStringLiteral("http://a.test/?q=x&r=x")},
        {QStringLiteral("http://a.test/no-placeholder"), QStringLiteral("http://b.test/"),
         QStringLiteral("http://b.test/")},
        {QStringLiteral("[CELLTEXT]"), QStringLiteral("  "), QString()},
        {QStringLiteral("http://a.test/[CELLTEXT]"), QString(), QStringLiteral("http://a.test/")},
        {QStringLiteral("[celltext]"), QStringLiteral("c"), QStringLiteral("c")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParserPageUrl(c.urlTemplate, c.cell), c.url) << c.urlTemplate.toStdString();
    EXPECT_EQ(ParserCddata(QStringLiteral(" арт ")), QStringLiteral("[CDDATA:1]арт[/CDDATA]"));
    EXPECT_TRUE(ParserCddata(QStringLiteral(" \r\n")).isEmpty());
}

TEST(WebContentParser, PageCharsetComesFromTheHeaderThenTheMetaTagThenUtf8) {
    const QString word = QStringLiteral("Цена");
    const QByteArray ansi = gridora::text::encodeAnsi(word);
    const QByteArray utf8 = word.toUtf8();
    const struct {
        QByteArray bytes, contentType;
        QString text;
    } cases[] = {
        {ansi, "text/html; charset=windows-1251", word},
        {ansi, "text/html; Charset=\"CP1251\"", word},
        {"<meta charset=\"windows-1251\">" + ansi, "text/html", "<meta charset=\"windows-1251\">" + word},
        {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">" + ansi, "",
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">" + word},
        {"<meta charset=\"windows-1251\">" + utf8, "text/html; charset=utf-8",
         "<meta charset=\"windows-1251\">" + word},
        {utf8, "", word},
        {"\xEF\xBB\xBF" + utf8, "text/html", word},
        {QByteArray("caf\xE9"), "text/html; charset=iso-8859-1", QStringLiteral("café")},
        {utf8, "text/html; charset=no-such-charset", word},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodePageBytes(c.bytes, c.contentType), c.text) << c.contentType.constData();
}

TEST(WebContentParser, GetFetchesThePageAndCountsAnAnswerWithoutAPageAsAFailure) {
    LoopbackHttpServer server;
    server.route("/ansi", {200,
                           gridora::text::encodeAnsi(QStringLiteral("<b>Цена</b>")),
                           {{"Content-Type", "text/html; charset=windows-1251"}}});
    server.route("/empty", {200, {}, {}});
    server.route("/gone", {404, "<p>not here</p>", {}});
    server.route("/%D1%8F?q=1", {200, "found", {}});
    FetchedPage page = F72GETWEBPageSource(server.url(QStringLiteral("/ansi")));
    EXPECT_TRUE(page.ok);
    EXPECT_EQ(page.text, QStringLiteral("<b>Цена</b>"));
    EXPECT_EQ(server.lastUserAgent(), kParserUserAgent.toUtf8());
    // A 200 without a body brings no page: a text that holds nothing, so that the row keeps its values.
    page = F72GETWEBPageSource(server.url(QStringLiteral("/empty")));
    EXPECT_TRUE(page.text.isEmpty());
    EXPECT_FALSE(pageHasContent(page.text));
    EXPECT_FALSE(F72GETWEBPageSource(server.url(QStringLiteral("/gone"))).ok);
    EXPECT_FALSE(F72GETWEBPageSource(QStringLiteral("  ")).ok);
    page = F72GETWEBPageSource(server.url(QStringLiteral("/я?q=1#part")));
    EXPECT_EQ(page.text, QStringLiteral("found"));
    // Nobody listens on a port of the server that went.
    quint16 port = 0;
    {
        LoopbackHttpServer gone;
        port = gone.port();
    }
    EXPECT_FALSE(F72GETWEBPageSource(QStringLiteral("http://127.0.0.1:%1/").arg(port)).ok);
}

TEST(WebContentParser, APageThatHoldsNothingARuleCouldReadDidNotLoad) {
    const struct {
        const char* page;
        bool content;
    } cases[] = {
        {"", false},
        {" \r\n\t", false},
        {"&nbsp;&nbsp", false},
        {"<body>&#160;&#xA0;&#32; \u00A0\u200B</body>", false},
        {"<!-- <p>commented out</p> -->", false},
        {"<!-- never closed <p>x</p>", false},
        // what the browser makes of an empty answer, with a doctype, blanks and comments
        {"<html><head></head><body></body></html>", false},
        {"<!DOCTYPE html>\n<HTML>\n<head></head><BODY>\n &nbsp; <!-- c --></body></html>\n", false},
        {"<html><head><title></title></head><body/></html>", false},
        // the browser's view of an empty or blank text answer, and of an empty XML answer
        {"<html><head></head><body><pre style=\"word-wrap: break-word;\"></pre></body></html>", false},
        {"<html><head><meta name=\"color-scheme\" content=\"light dark\"></head><body><pre "
         "style=\"word-wrap: "
         "break-word; white-space: pre-wrap;\"> \n</pre></body></html>\n",
         false},
        {"<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><style>div {}</style></head><body><div "
         "id=\"webkit-xml-viewer-source-xml\"></div><div class=\"header\"><span>no "
         "style</span></div></body></html>",
         false},
        // a page that loaded: text, tags, attributes, scripts, images, XML
        {"<html><body>x</body></html>", true},
        {"<html><body><p>Цена: 100</p></body></html>", true},
        {"<html><head><title>t</title><meta charset=\"utf-8\"></head><BODY class=\"x\">\n </body></html>",
         true},
        {"<html><head><meta itemprop=\"price\" content=\"4242\"></head><body><div id=\"app\"></div>"
         "<script src=\"/app.js\"></script></body></html>",
         true},
        {"<head><script type=\"application/ld+json\">{\"price\": 1}</script></head><body></body>", true},
        {"<body><!-- <p>commented out</p> --><div id=\"root\" title=\"a > b\"></div></body>", true},
        {"<img alt=\"Фото\">", true},
        {"<?xml version=\"1.0\"?><offers><offer id=\"7\" price=\"1990\"/></offers>", true},
        {"<html><head></head><body><pre style=\"word-wrap: break-word;\">цена 5</pre></body></html>", true},
        {"<html><head></head><body><div id=\"webkit-xml-viewer-source-xml\"><offer id=\"7\"/></div><div "
         "class=\"header\"></div></body></html>",
         true},
        {"<body>a < b</body>", true},
        {"<body>&amp;</body>", true},
        {"<bodyguard></bodyguard>", true},
        {"found", true},
        {"{\"price\": 1}", true},
        {"<html><body></body></html>trailing", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pageHasContent(QString::fromUtf8(c.page)), c.content) << c.page;
}

// A long page of comments and bare tags is judged in one pass: the check is not repeated from every tag
// to the end of the page (a page of 1.5 million characters took most of a minute).
TEST(WebContentParser, ALongPageOfCommentsIsJudgedAtOnce) {
    const QString comments = QStringLiteral("<!-- x --><body>").repeated(100000);
    const struct {
        QString page;
        bool content;
    } cases[] = {
        {comments, false},
        {comments + QStringLiteral("<p>1</p>"), true},
        // a lone surrogate (a script may leave one in the page) is read as a replaced character
        {comments + QChar(0xD800), true},
        {QChar(0xD800) + comments, true},
    };
    for (const auto& c : cases) {
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(pageHasContent(c.page), c.content);
        EXPECT_LT(timer.elapsed(), 15000);
    }
}

TEST(WebContentParser, ModuleProjectKeepsEverySettingAndRuleThroughSaveAndLoad) {
    WebContentParserSettings s;
    s.rules = {{QStringLiteral("цена"), QStringLiteral("[GETHTML]:\"a\"\r\nb"), QStringLiteral("4")},
               {QString(), QString(), QStringLiteral("7")}};
    s.urlColumn = 3;
    s.urlTemplate = QStringLiteral("http://a.test/?q=[CELLTEXT] ");
    s.loaderCount = 4;
    s.fetchMode = ParserFetchMode::Browser;
    s.pageHostProject = QStringLiteral("/x/y.js");
    s.cddataColumn = 5;
    s.allCells = true;
    s.markCells = true;
    const QString text = CreateProjectDataStr(s);
    EXPECT_TRUE(text.startsWith(QStringLiteral("[WDE_SG1]\"цена\";\"[GETHTML]:\"\"a\"\"\r\nb\";\"4\"\r\n\"\";"
                                               "\"\";\"7\"[/WDE_SG1][WDE_SPINEDIT1]3[/WDE_SPINEDIT1]")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("[WDE_RB2]2[/WDE_RB2][WDE_EDIT3]/x/y.js[/WDE_EDIT3]"
                                             "[WDE_CHECK1]1[/WDE_CHECK1][WDE_CHECK2]1[/WDE_CHECK2]")));
    WebContentParserSettings back;
    back.rules = {{QStringLiteral("a")},
                  {QStringLiteral("b")},
                  {QStringLiteral("c")},
                  {QStringLiteral("d")},
                  {QStringLiteral("e")}};
    LoadProjectDataStr(text, back);
    EXPECT_EQ(back, s); // the five old rule rows went
}

TEST(WebContentParser, ModuleProjectRulesCsvDropsEmptyRowsAroundAndCellsAfterTheLastFilledOne) {
    EXPECT_EQ(ParserRulesCsv({}), QString());
    EXPECT_EQ(ParserRulesCsv({{}, {QString(), QString(), QStringLiteral("3"), QStringLiteral(" ")}, {}}),
              QStringLiteral("\"\";\"\";\"3\""));
    EXPECT_EQ(ParserRulesCsv({{QStringLiteral("a")}, {QString()}, {QStringLiteral("b")}}),
              QStringLiteral("\"a\"\r\n\r\n\"b\""));
    WebContentParserSettings s;
    s.rules = {{}, {}, {QStringLiteral("n"), QStringLiteral("r"), QStringLiteral("2")}};
    WebContentParserSettings back;
    LoadProjectDataStr(CreateProjectDataStr(s), back);
    ASSERT_EQ(back.rules.size(), 1); // the rules start in the first row
    EXPECT_EQ(back.rules[0], (QStringList{QStringLiteral("n"), QStringLiteral("r"), QStringLiteral("2")}));
}

TEST(WebContentParser, ModuleProjectSectionsThatAreAbsentOrWrongFallBack) {
    WebContentParserSettings s;
    s.fetchMode = ParserFetchMode::Browser;
    s.urlColumn = 7;
    s.cddataColumn = 9;
    s.rules = {{QStringLiteral("keep")}};
    LoadProjectDataStr(QStringLiteral("[WDE_RB2]3[/WDE_RB2][WDE_SPINEDIT3]x[/WDE_SPINEDIT3]"
                                      "[/WDE_SPINEDIT1]5[WDE_SPINEDIT1][WDE_EDIT1]t[/WDE_EDIT1]"),
                       s);
    EXPECT_EQ(s.fetchMode, ParserFetchMode::Browser); // 3 keeps the mode
    EXPECT_EQ(s.cddataColumn, 0);                     // no number: 0
    EXPECT_EQ(s.urlColumn, 7);                        // closed before opened: unchanged
    EXPECT_EQ(s.urlTemplate, QStringLiteral("t"));
    EXPECT_EQ(s.rules.size(), 1);
    LoadProjectDataStr(QStringLiteral("[WDE_SPINEDIT1]z[/WDE_SPINEDIT1][WDE_SPINEDIT2]500[/WDE_SPINEDIT2]"),
                       s);
    EXPECT_EQ(s.fetchMode, ParserFetchMode::Get); // no mode section: GET
    EXPECT_EQ(s.urlColumn, 1);
    EXPECT_EQ(s.loaderCount, kParserLoadersMax);
}
