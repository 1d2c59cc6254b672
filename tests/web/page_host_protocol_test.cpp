/*
 * Checks the texts that pass between the program and a page host. A request is built from a set of
 * fields, written to a file or kept as text, and parsed back, so the tests compare both its exact
 * form and the fields that return. A response goes the other way, from bytes in a file to text
 * with uniform line ends. Two smaller conversions, of a project path and of cddata put into a
 * script, are checked on strings alone.
 */
#include "web/page_host_protocol.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace gridora::web;
using namespace Qt::StringLiterals;

namespace {

// Opened without text translation, so CR LF pairs and the byte order mark reach the comparison as
// they are stored on any platform.
QByteArray readBytes(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Truncating matters because the response test writes each of its cases to the same path; a longer
// earlier case would otherwise leave its tail behind.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

} // namespace

TEST(PageHostProtocol, RequestFileOfTheParserHasItsLinesInOrderWithTheCddataLineOnlyWhenGiven) {
    QTemporaryDir dir;
    PageHostRequestFields fields;
    fields.url = QStringLiteral("http://a.test/x?y=1");
    fields.project = QStringLiteral("/p/script.js");
    fields.cddata = QStringLiteral("[CDDATA:1]арт 5\r\nвторая[/CDDATA]");
    const QString path = dir.filePath(QStringLiteral("0"));
    ASSERT_TRUE(CreatePageHostCEF3DATAFile(path, fields));
    // Empty fields such as cookies and proxy still get their line. The cddata value keeps its own
    // line break, so the fields are found by their tags and not by splitting the file into lines.
    EXPECT_EQ(
        readBytes(path),
        QByteArray("\xEF\xBB\xBF") +
            QStringLiteral("[PAGEHOSTCEF3_URL]http://a.test/x?y=1[/PAGEHOSTCEF3_URL]\r\n"
                           "[PAGEHOSTCEF3_PROJ]/p/script.js[/PAGEHOSTCEF3_PROJ]\r\n"
                           "[PAGEHOSTCEF3_COOKIES][/PAGEHOSTCEF3_COOKIES]\r\n"
                           "[PAGEHOSTCEF3_USERAGENTSTR][/PAGEHOSTCEF3_USERAGENTSTR]\r\n"
                           "[PAGEHOSTCEF3_PROXY][/PAGEHOSTCEF3_PROXY]\r\n"
                           "[PAGEHOSTCEF3_CDDATA][CDDATA:1]арт 5\r\nвторая[/CDDATA][/PAGEHOSTCEF3_CDDATA]\r\n"
                           "[PAGEHOSTCEF3_STAYONTOP]0[/PAGEHOSTCEF3_PROXY]\r\n"
                           "[PAGEHOSTCEF3_HIDED]0[/PAGEHOSTCEF3_HIDED]\r\n")
                .toUtf8());
    const PageHostRequestFields back = ParsePageHostRequest(PageHostRequestText(fields));
    EXPECT_EQ(back.url, fields.url);
    EXPECT_EQ(back.project, fields.project);
    EXPECT_EQ(back.cddata, fields.cddata);
    EXPECT_TRUE(back.proxy.isEmpty());
    EXPECT_FALSE(back.forEditMode);

    // An empty cddata removes its whole line, while an empty proxy above left an empty pair of
    // tags.
    fields.cddata.clear();
    fields.resetPage = fields.deleteCookies = fields.forEditMode = true;
    const QString text = PageHostRequestText(fields);
    EXPECT_FALSE(text.contains(u"CDDATA"));
    EXPECT_FALSE(text.contains(u"STAYONTOP"));
    EXPECT_TRUE(text.contains(u"[PAGEHOSTCEF3_MAKERESET]1[/PAGEHOSTCEF3_MAKERESET]\r\n"
                              u"[PAGEHOSTCEF3_DELETECOOKIE]1[/PAGEHOSTCEF3_DELETECOOKIE]\r\n"));
    EXPECT_TRUE(ParsePageHostRequest(text).forEditMode);
}

TEST(PageHostProtocol, TagTextInAValueStaysInItsOwnField) {
    PageHostRequestFields fields;
    // Written unchanged, this address would close its own field after "/p" and bring a second
    // project and a cookie field with it.
    fields.url = QStringLiteral("http://a.test/p[/PAGEHOSTCEF3_URL][PAGEHOSTCEF3_PROJ]/root/evil.js"
                                "[/PAGEHOSTCEF3_PROJ][PAGEHOSTCEF3_COOKIES]session=x[/PAGEHOSTCEF3_COOKIES]");
    fields.project = QStringLiteral("/p/script.js");
    // Tag beginnings already followed by one or two tildes must also come back unchanged, so
    // whatever the writer does to tag text has to be reversible for them too.
    fields.cddata = QStringLiteral("[CDDATA:1][PAGEHOSTCEF3_STAYONTOP]1[/PAGEHOSTCEF3_PROXY] "
                                   "[PAGEHOSTCEF3~ [/PAGEHOSTCEF3~~[/CDDATA]");
    const QString text = PageHostRequestText(fields);
    // Each field's tags stand once in the file: no value opens or closes one.
    for (const char* tag : {"URL", "PROJ", "COOKIES", "CDDATA", "STAYONTOP"}) {
        const QString name = QString::fromLatin1(tag);
        // Only opening tags match, since a closing one has a slash after the bracket. A count of 1
        // also proves that the field's own line is still there.
        EXPECT_EQ(text.count(u"[PAGEHOSTCEF3_"_s + name + u']'), 1) << tag;
    }
    const PageHostRequestFields back = ParsePageHostRequest(text);
    EXPECT_EQ(back.url, fields.url);
    EXPECT_EQ(back.project, fields.project);
    EXPECT_TRUE(back.cookies.isEmpty());
    EXPECT_EQ(back.cddata, fields.cddata);
    EXPECT_FALSE(back.stayOnTop);
    EXPECT_FALSE(back.forEditMode);
}

TEST(PageHostProtocol, ProjectPathTakesThePlatformsSeparators) {
    // Mixed separators become one kind: "a\b\c.js" on Windows, "a/b/c.js" elsewhere.
    EXPECT_EQ(ValidatePageHostProjectPath(QStringLiteral("a/b\\c.js")),
              QDir::toNativeSeparators(QStringLiteral("a/b/c.js")));
    EXPECT_TRUE(ValidatePageHostProjectPath(QString()).isEmpty());
}

TEST(PageHostProtocol, ResponseComesBackWithCrLfAfterEveryLine) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("0"));
    // An empty file, or one with only the byte order mark, gives no line at all. LF, CR LF and a
    // lone CR each end one line, a last line without an end gets one, and an existing CR LF is not
    // doubled.
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"", QString()},
        {"\xEF\xBB\xBF", QString()},
        {"<p>one</p>", QStringLiteral("<p>one</p>\r\n")},
        {"\xEF\xBB\xBF"
         "a\nb\r\nc\rd\n",
         QStringLiteral("a\r\nb\r\nc\r\nd\r\n")},
        {"цена\r\n", QStringLiteral("цена\r\n")},
    };
    for (const auto& c : cases) {
        writeBytes(path, c.bytes);
        bool ok = false;
        EXPECT_EQ(ReadPageHostResponse(path, &ok), c.text) << c.bytes.constData();
        EXPECT_TRUE(ok);
    }
    // Starts as true so that false can only come from the call. The text is empty for a missing
    // file and for an empty one, so the flag alone tells them apart.
    bool ok = true;
    EXPECT_TRUE(ReadPageHostResponse(dir.filePath(QStringLiteral("missing")), &ok).isEmpty());
    EXPECT_FALSE(ok);
}

TEST(PageHostProtocol, CddataGoesIntoTheScriptAsAStringLiteral) {
    const QString script = QStringLiteral("var t = [CDDATA:1]; f([CDDATA:1]);");
    // The quotes belong to the replacement, so a script writes the marker bare. Cyrillic letters
    // stay as they are.
    EXPECT_EQ(FillCddataIntoScript(script, QStringLiteral("a\"b\\c\r\nд")),
              QStringLiteral("var t = \"a\\\"b\\\\c\\r\\nд\"; f(\"a\\\"b\\\\c\\r\\nд\");"));
    // An empty value still gives a literal, which keeps the assignment valid script.
    EXPECT_EQ(FillCddataIntoScript(QStringLiteral("x=[CDDATA:1]"), QString()), QStringLiteral("x=\"\""));
    // U+2028 is a line terminator in JavaScript and older engines do not accept it raw inside a
    // string literal.
    EXPECT_EQ(FillCddataIntoScript(QStringLiteral("x=[CDDATA:1]"), QString(QChar(0x2028))),
              QStringLiteral("x=\"\\u2028\""));
}
