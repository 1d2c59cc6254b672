#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <vector>

// The description of an HTTP form request, and the parser that fills it from a form request text.
//
// A form request text says in a small line format what the body of a request is:
//   - a text whose first non-blank character is "{" is, trimmed, the JSON body, and nothing else in it
//     is read;
//   - "[JSONREQUEST]" json "[/JSONREQUEST]" makes the json the body (the last such block wins);
//   - "[TEXTDATA]" text "[/TEXTDATA]" adds a raw text part;
//   - "[FIELDVALUE]" value "[/FIELDVALUE]" writes a value that may span lines or hold "=", ":" or blocks:
//     it is taken as it is, never read as part of the format;
//   - every other line "name=value" (or "name:value" when the line has no "=") adds a form field, names
//     and values trimmed; a name containing "[SUBMITFILE]" adds the file at the path "value" instead.
namespace gridora::text {

struct FormRequestPart {
    enum class Kind { Field, File, Text };
    Kind kind = Kind::Field;
    QString name;               // of a field or a file
    QString value;              // a field's value, a file's path, or a text part
    bool canonicalized = false; // a field's value is URL-encoded in the body
    friend bool operator==(const FormRequestPart&, const FormRequestPart&) = default;
};

// What is sent: the parts in order and the header's content type and character set. A request with a
// file goes as multipart form data; otherwise the parts go as one form body joined by "&" (a field as
// name=value, a text part as it is). Without a character set the body is in the system's ANSI code page.
struct FormRequest {
    QList<FormRequestPart> parts;
    QString contentType; // empty: a form
    QString charset;     // empty: the ANSI code page

    // The text as the whole body: earlier parts are dropped, the type becomes "application/json" and the
    // character set "utf-8".
    void BuildJSONRequest(const QString& text);
    void AddTextData(const QString& text);
    void AddSubmitFile(const QString& fieldName, const QString& fileName);
    FormRequestPart& AddFormField(const QString& name, const QString& value);

    bool hasFiles() const;
    bool isUtf8() const { return charset.compare(QLatin1String("utf-8"), Qt::CaseInsensitive) == 0; }
    // The content type to send, with "; charset=" when one is set: the request's own type, else
    // "multipart/form-data" with files (the caller adds the boundary) or "application/x-www-form-urlencoded".
    QByteArray contentTypeHeader() const;
    // The body of a request without files: the parts joined by "&", canonicalised fields URL-encoded
    // (unreserved characters kept, the space as "+", everything else as percent codes) in the request's
    // character set; a JSON body as UTF-8.
    QByteArray formBody() const;
    // A text in the request's character set.
    QByteArray encoded(QStringView text) const;
};

// A form request text built by a caller that puts values from elsewhere (a table cell) into it. A value
// added with appendValue stands where "[FIELDVALUE]" value "[/FIELDVALUE]" would stand, but nothing in it
// can end the block or be read as a tag, a line or a file upload: it is kept apart from the text, and a
// file line whose path holds such a value adds nothing.
class FormRequestText {
public:
    FormRequestText() = default;
    explicit FormRequestText(QString text) { append(text); }

    FormRequestText& append(QStringView text);
    FormRequestText& appendValue(QString value);

    // The text as it would be written by hand (the values inside their tags).
    QString writtenText() const;

    struct Segment {
        QString text;
        bool isValue = false;
    };
    const std::vector<Segment>& segments() const { return segments_; }

private:
    std::vector<Segment> segments_;
};

// Fills CLSRequest from the form request text POSTDATA (see above); MakeCanonicalize says whether form
// field values are URL-encoded when sent. Malformed lines and blocks without their closing tag add
// nothing; nothing is reported.
void AdvancedADDFormFieldsToaCLSRequest(FormRequest& CLSRequest, const QString& POSTDATA,
                                        bool MakeCanonicalize);
void AdvancedADDFormFieldsToaCLSRequest(FormRequest& CLSRequest, const FormRequestText& POSTDATA,
                                        bool MakeCanonicalize);

// The CopyLength characters of Str from its first non-blank character on (fewer at its end); "" when Str
// is empty or blank.
QString GETFirstNonSpacerSymbols(QStringView Str, qsizetype CopyLength);

} // namespace gridora::text
