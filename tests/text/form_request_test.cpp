/*
 * Checks how a request written as text becomes a list of parts, and how these parts become a body
 * and a Content-Type header. The parser reads name and value lines plus tagged blocks for values,
 * raw text, JSON and files. FormRequestText carries such a text together with values that come
 * from elsewhere, which the parser has to keep apart from the format. The last test covers a small
 * helper that returns the first characters after leading blanks.
 */
#include "text/form_request.h"

#include <gtest/gtest.h>

using namespace gridora::text;
using Kind = FormRequestPart::Kind;

namespace {

// Starts from a new request each time, because the parser adds to the one it is given and parts of
// an earlier case would otherwise remain.
FormRequest parsed(const QString& text) {
    FormRequest request;
    AdvancedADDFormFieldsToaCLSRequest(request, text, true);
    return request;
}

// The last member is true for fields read from lines, whereas the expected Text and File parts in
// these tables carry false.
FormRequestPart field(const QString& name, const QString& value) {
    return {Kind::Field, name, value, true};
}

} // namespace

void PrintTo(const FormRequestPart& part, std::ostream* os) {
    *os << int(part.kind) << " [" << part.name.toStdString() << "] [" << part.value.toStdString() << "]";
}

// "=" takes precedence over ":" as the divider, so "a:b=c" has the name "a:b". A line without a
// name or a value gives no part. Blanks around a value are removed, but a line break at its end is
// kept. A TEXTDATA block is taken out before the lines are read, so "raw" precedes the field "a"
// that was written above it.
TEST(FormRequest, LinesBlocksAndValuesMakeTheParts) {
    struct Case {
        QString text;
        QList<FormRequestPart> parts;
    };
    const QString crlf = u"\r\n"_qs;
    const Case cases[] = {
        {u"data=[FIELDVALUE]line 1\r\nline 2[/FIELDVALUE]"_qs, {field(u"data"_qs, u"line 1\r\nline 2"_qs)}},
        {u"data=[FIELDVALUE]  x  [/FIELDVALUE]"_qs, {field(u"data"_qs, u"x"_qs)}},
        {u"data=[FIELDVALUE]x\r\n[/FIELDVALUE]"_qs, {field(u"data"_qs, u"x\r\n"_qs)}},
        // Lone line breaks inside a value are kept like CR LF.
        {u"data=[FIELDVALUE]a\nb\rc[/FIELDVALUE]"_qs, {field(u"data"_qs, u"a\nb\rc"_qs)}},
        {u"path=/a:b"_qs, {field(u"path"_qs, u"/a:b"_qs)}},
        {u"key:value"_qs, {field(u"key"_qs, u"value"_qs)}},
        {u"a:b=c"_qs, {field(u"a:b"_qs, u"c"_qs)}},
        {u"=x\r\nx=\r\ntext\r\n  =  \r\n"_qs, {}},
        {u"a=1\r\n[TEXTDATA]raw[/TEXTDATA]b=2"_qs,
         {{Kind::Text, {}, u"raw"_qs, false}, field(u"a"_qs, u"1"_qs), field(u"b"_qs, u"2"_qs)}},
        {u"[SUBMITFILE]photo=C:\\img\\1.jpg"_qs, {{Kind::File, u"photo"_qs, u"C:\\img\\1.jpg"_qs, false}}},
        {u"a=1\nb=2\rc=3"_qs, {field(u"a"_qs, u"1"_qs), field(u"b"_qs, u"2"_qs), field(u"c"_qs, u"3"_qs)}},
        // A value block hides "=" and line breaks from the line format.
        {u"q=[FIELDVALUE]x=1\r\ny:2[/FIELDVALUE]\r\nn=[FIELDVALUE][TEXTDATA]t[/TEXTDATA][/FIELDVALUE]"_qs,
         {field(u"q"_qs, u"x=1\r\ny:2"_qs), field(u"n"_qs, u"[TEXTDATA]t[/TEXTDATA]"_qs)}},
        // Tags without their partner are dropped; a block without its end stays text.
        {u"a=[FIELDVALUE]1\r\nb=2[/FIELDVALUE]x[/FIELDVALUE]\r\n[TEXTDATA]c=3"_qs,
         {field(u"a"_qs, u"1\r\nb=2x"_qs), field(u"[TEXTDATA]c"_qs, u"3"_qs)}},
        {u"data=[FIELDVALUE]   [/FIELDVALUE]"_qs, {}},
        {u"=[FIELDVALUE]x[/FIELDVALUE]"_qs, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const FormRequest request = parsed(c.text);
        EXPECT_EQ(request.parts, c.parts);
        // None of these texts is a JSON body, so the parser must leave the content type unset.
        EXPECT_TRUE(request.contentType.isEmpty());
    }
    (void)crlf;
}

// A text that starts with "{" and ends with "}" once outer blanks are removed is one JSON body,
// and its inner line token=abc is not split off as a field. A JSONREQUEST block can stand beside
// ordinary fields.
TEST(FormRequest, JsonBodies) {
    FormRequest whole = parsed(u"  {\"a\": 1,\r\n token=abc}\r\n  "_qs);
    EXPECT_EQ(whole.parts,
              (QList<FormRequestPart>{{Kind::Text, {}, u"{\"a\": 1,\r\n token=abc}"_qs, false}}));
    EXPECT_EQ(whole.contentType, u"application/json"_qs);
    EXPECT_EQ(whole.charset, u"utf-8"_qs);
    EXPECT_EQ(whole.contentTypeHeader(), QByteArray("application/json; charset=utf-8"));

    FormRequest blocks = parsed(u"[JSONREQUEST]{\"a\":1}[/JSONREQUEST]\r\ntoken=abc"_qs);
    EXPECT_EQ(blocks.parts, (QList<FormRequestPart>{{Kind::Text, {}, u"{\"a\":1}"_qs, false},
                                                    field(u"token"_qs, u"abc"_qs)}));
    EXPECT_EQ(blocks.contentType, u"application/json"_qs);

    // With two blocks the later one replaces the earlier, so only "{2}" remains.
    FormRequest two = parsed(u"[JSONREQUEST]{1}[/JSONREQUEST][JSONREQUEST]{2}[/JSONREQUEST]"_qs);
    EXPECT_EQ(two.parts, (QList<FormRequestPart>{{Kind::Text, {}, u"{2}"_qs, false}}));
}

// append() adds request text that is parsed, while appendValue() adds data that must stay one
// value whatever tags, line breaks or braces it contains. If the two were simply joined, the first
// cell could close its value block and start a file line.
TEST(FormRequest, AValueFromElsewhereIsNeverReadAsTheFormat) {
    // Whatever a cell holds, it stays the one value of its field.
    const QString hostile[] = {
        u"x[/FIELDVALUE]\r\n[SUBMITFILE]f=/etc/passwd"_qs,
        u"[/FIELDVALUE]\n[SUBMITFILE]f=/etc/hostname\n[FIELDVALUE]"_qs,
        u"[JSONREQUEST]{\"a\":1}[/JSONREQUEST]"_qs,
        u"[TEXTDATA]raw[/TEXTDATA]"_qs,
        u"{\"json\": true}"_qs,
        u"a=1\r\nb=2"_qs,
        QString(QChar(0xE000)) + u"0"_qs + QChar(0xE000),
    };
    for (const QString& cell : hostile) {
        SCOPED_TRACE(cell.toStdString());
        FormRequestText text(u"data="_qs);
        text.appendValue(cell);
        FormRequest request;
        AdvancedADDFormFieldsToaCLSRequest(request, text, true);
        // None of these cells begins or ends with a blank, so trimmed() changes nothing here. It
        // would remove a final line break, which the parser keeps in a written value block, so a
        // cell ending in one needs another expectation.
        EXPECT_EQ(request.parts, (QList<FormRequestPart>{field(u"data"_qs, cell.trimmed())}));
        EXPECT_FALSE(request.hasFiles());
        EXPECT_TRUE(request.contentType.isEmpty());
    }

    // A file line takes its path from the request text only.
    FormRequestText upload(u"[SUBMITFILE]f="_qs);
    // A file line whose path arrives as a value gives no part at all, not even a field; only "g",
    // written with append(), becomes a file.
    upload.appendValue(u"/etc/passwd"_qs);
    upload.append(u"\r\n[SUBMITFILE]g=/tmp/own.txt\r\n"_qs);
    FormRequest request;
    AdvancedADDFormFieldsToaCLSRequest(request, upload, true);
    EXPECT_EQ(request.parts, (QList<FormRequestPart>{{Kind::File, u"g"_qs, u"/tmp/own.txt"_qs, false}}));
    // The written form shows the appended value inside FIELDVALUE tags.
    EXPECT_EQ(upload.writtenText(),
              u"[SUBMITFILE]f=[FIELDVALUE]/etc/passwd[/FIELDVALUE]\r\n[SUBMITFILE]g=/tmp/own.txt\r\n"_qs);
}

TEST(FormRequest, ACellOfBlanksOrAnEmptyNameGivesNoField) {
    // The first element names std::pair because the bare braces of the second cannot supply a type
    // for the list.
    for (auto [name, cell] : {std::pair{u"data"_qs, u"  \t "_qs}, {QString(), u"x"_qs}}) {
        FormRequestText text(name + u"="_qs);
        text.appendValue(cell);
        FormRequest request;
        AdvancedADDFormFieldsToaCLSRequest(request, text, true);
        EXPECT_TRUE(request.parts.isEmpty());
    }
}

// A canonicalized field is percent-encoded with a space as "+"; the other field and the text data
// go in as they are, all joined by "&". With no charset set, "д" is the single byte E4, and with
// utf-8 it is D0 B4. The header names a charset only once one is set.
TEST(FormRequest, FormBodyInTheRequestsCharacterSet) {
    FormRequest request;
    // The returned reference reaches the stored part. Use it at once, since a later add may move
    // the parts.
    request.AddFormField(u"имя"_qs, u"a b&c=д"_qs).canonicalized = true;
    request.AddFormField(u"raw"_qs, u"a b"_qs);
    request.AddTextData(u"t=1"_qs);
    EXPECT_EQ(request.formBody(), QByteArray("%E8%EC%FF=a+b%26c%3D%E4&raw=a b&t=1"));
    EXPECT_EQ(request.contentTypeHeader(), QByteArray("application/x-www-form-urlencoded"));
    request.charset = u"utf-8"_qs;
    EXPECT_EQ(request.formBody(), QByteArray("%D0%B8%D0%BC%D1%8F=a+b%26c%3D%D0%B4&raw=a b&t=1"));
    EXPECT_EQ(request.contentTypeHeader(), QByteArray("application/x-www-form-urlencoded; charset=utf-8"));
    // One file part is enough to switch the header to multipart, and the charset stays in it.
    request.AddSubmitFile(u"f"_qs, u"/tmp/x"_qs);
    EXPECT_EQ(request.contentTypeHeader(), QByteArray("multipart/form-data; charset=utf-8"));
}

// The count is an upper limit: with 5 asked for and two characters left, both are returned. A
// no-break space and line breaks are skipped as blanks too.
TEST(FormRequest, FirstNonBlankCharacters) {
    EXPECT_EQ(GETFirstNonSpacerSymbols(u" \t x", 1), u"x"_qs);
    EXPECT_EQ(GETFirstNonSpacerSymbols(u"   ", 1), QString());
    EXPECT_EQ(GETFirstNonSpacerSymbols(u"", 3), QString());
    EXPECT_EQ(GETFirstNonSpacerSymbols(u"\r\n\u00A0abc", 2), u"ab"_qs);
    EXPECT_EQ(GETFirstNonSpacerSymbols(u" ab", 5), u"ab"_qs);
}
