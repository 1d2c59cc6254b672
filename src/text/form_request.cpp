#include "text/form_request.h"

#include "text/cp1251_codec.h"
#include "text/string_core.h"

#include <QSet>

namespace gridora::text {

namespace {

const QString kJsonOpen = QStringLiteral("[JSONREQUEST]");
const QString kJsonClose = QStringLiteral("[/JSONREQUEST]");
const QString kTextOpen = QStringLiteral("[TEXTDATA]");
const QString kTextClose = QStringLiteral("[/TEXTDATA]");
const QString kValueOpen = QStringLiteral("[FIELDVALUE]");
const QString kValueClose = QStringLiteral("[/FIELDVALUE]");
const QString kSubmitFile = QStringLiteral("[SUBMITFILE]");

// The form request text while it is parsed: the text of the format, with every value replaced by a
// token (a marker character that the text does not hold, the value's index, the marker again), so that
// no scan of the format ever looks into a value.
class ParsedText {
public:
    explicit ParsedText(const FormRequestText& source) {
        QSet<char16_t> used;
        for (const auto& segment : source.segments())
            if (!segment.isValue)
                for (QChar c : segment.text)
                    used.insert(c.unicode());
        marker_ = pickMarker(used);
        for (const auto& segment : source.segments()) {
            if (segment.isValue)
                work_ += token(addValue(segment.text, true));
            else
                work_ += segment.text;
        }
        takeValueBlocks();
    }

    QString& work() { return work_; }

    // A piece of the text with its values written back inside their tags.
    QString written(QStringView piece) const {
        QString out;
        forEachPiece(
            piece, [&](QStringView literal) { out += literal; },
            [&](int index) { out += kValueOpen + values_[size_t(index)].text + kValueClose; });
        return out;
    }

    // A name or a value of a field line: its values put in, then trimmed of blanks at both ends, except
    // that the line breaks inside a value are part of it and are never trimmed.
    QString trimmedField(QStringView piece) const {
        QString out;
        std::vector<bool> kept; // per code unit: a line break of a value
        forEachPiece(
            piece,
            [&](QStringView literal) {
                out += literal;
                kept.resize(size_t(out.size()), false);
            },
            [&](int index) {
                for (QChar c : values_[size_t(index)].text) {
                    out += c;
                    kept.push_back(c == QLatin1Char('\r') || c == QLatin1Char('\n'));
                }
            });
        qsizetype begin = 0;
        qsizetype end = out.size();
        while (begin < end && isBlankChar(out[begin]) && !kept[size_t(begin)])
            ++begin;
        while (end > begin && isBlankChar(out[end - 1]) && !kept[size_t(end - 1)])
            --end;
        return out.mid(begin, end - begin);
    }

    // Whether a piece holds a value that came from outside the text.
    bool holdsOutsideValue(QStringView piece) const {
        bool outside = false;
        forEachPiece(
            piece, [](QStringView) {}, [&](int index) { outside |= values_[size_t(index)].outside; });
        return outside;
    }

private:
    struct Value {
        QString text;
        bool outside = false;
    };

    static char16_t pickMarker(const QSet<char16_t>& used) {
        for (char16_t c = 0xE000; c <= 0xF8FF; ++c)
            if (!used.contains(c))
                return c;
        for (char16_t c = 0x100; c < 0xD800; ++c)
            if (!used.contains(c) && !isBlankChar(QChar(c)))
                return c;
        return 0xFFFF; // a text holding every candidate is beyond any request
    }

    int addValue(QString text, bool outside) {
        values_.push_back({std::move(text), outside});
        return int(values_.size()) - 1;
    }
    QString token(int index) const { return QChar(marker_) + QString::number(index) + QChar(marker_); }

    template <class Literal, class ValueRef>
    void forEachPiece(QStringView piece, Literal&& literal, ValueRef&& value) const {
        qsizetype at = 0;
        while (at < piece.size()) {
            const qsizetype open = piece.indexOf(QChar(marker_), at);
            const qsizetype close = open < 0 ? -1 : piece.indexOf(QChar(marker_), open + 1);
            if (close < 0) {
                literal(piece.mid(at));
                return;
            }
            literal(piece.mid(at, open - at));
            value(piece.mid(open + 1, close - open - 1).toInt());
            at = close + 1;
        }
    }

    // "[FIELDVALUE]" value "[/FIELDVALUE]" blocks become tokens before anything else is read.
    void takeValueBlocks() {
        qsizetype at = 0;
        while ((at = work_.indexOf(kValueOpen, at)) >= 0) {
            const qsizetype innerBegin = at + kValueOpen.size();
            const qsizetype close = work_.indexOf(kValueClose, innerBegin);
            if (close < 0)
                break;
            const QStringView inner = QStringView(work_).mid(innerBegin, close - innerBegin);
            // A value from outside inside a block keeps the block a value from outside.
            const bool outside = holdsOutsideValue(inner);
            QString innerText;
            forEachPiece(
                inner, [&](QStringView literal) { innerText += literal; },
                [&](int index) { innerText += values_[size_t(index)].text; });
            const QString replacement = token(addValue(innerText, outside));
            work_.replace(at, close + kValueClose.size() - at, replacement);
            at += replacement.size();
        }
    }

    char16_t marker_ = 0xE000;
    QString work_;
    std::vector<Value> values_;
};

// Takes every complete open..close block out of the text, handing its inner text to `take`; a block
// without its closing tag stays.
template <class Take> void takeBlocks(QString& text, const QString& open, const QString& close, Take&& take) {
    qsizetype at = 0;
    while ((at = text.indexOf(open, at)) >= 0) {
        const qsizetype innerBegin = at + open.size();
        const qsizetype end = text.indexOf(close, innerBegin);
        if (end < 0) {
            at = innerBegin;
            continue;
        }
        take(QStringView(text).mid(innerBegin, end - innerBegin));
        text.remove(at, end + close.size() - at);
    }
}

void appendFormEncoded(QByteArray& out, const QByteArray& bytes) {
    constexpr char kHex[] = "0123456789ABCDEF";
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
            b == '_' || b == '.' || b == '~') {
            out.append(char(b));
        } else if (b == ' ') {
            out.append('+');
        } else {
            out.append('%');
            out.append(kHex[b >> 4]);
            out.append(kHex[b & 0xF]);
        }
    }
}

} // namespace

void FormRequest::BuildJSONRequest(const QString& text) {
    parts.clear();
    parts.append({FormRequestPart::Kind::Text, QString(), text, false});
    contentType = QStringLiteral("application/json");
    charset = QStringLiteral("utf-8");
}

void FormRequest::AddTextData(const QString& text) {
    parts.append({FormRequestPart::Kind::Text, QString(), text, false});
}

void FormRequest::AddSubmitFile(const QString& fieldName, const QString& fileName) {
    parts.append({FormRequestPart::Kind::File, fieldName, fileName, false});
}

FormRequestPart& FormRequest::AddFormField(const QString& name, const QString& value) {
    parts.append({FormRequestPart::Kind::Field, name, value, false});
    return parts.last();
}

bool FormRequest::hasFiles() const {
    for (const FormRequestPart& part : parts)
        if (part.kind == FormRequestPart::Kind::File)
            return true;
    return false;
}

QByteArray FormRequest::contentTypeHeader() const {
    QByteArray type = !contentType.isEmpty() ? contentType.toUtf8()
                      : hasFiles()           ? QByteArrayLiteral("multipart/form-data")
                                             : QByteArrayLiteral("application/x-www-form-urlencoded");
    if (!charset.isEmpty())
        type += "; charset=" + charset.toUtf8();
    return type;
}

QByteArray FormRequest::encoded(QStringView text) const {
    return isUtf8() ? text.toUtf8() : encodeAnsi(text);
}

QByteArray FormRequest::formBody() const {
    QByteArray body;
    bool first = true;
    for (const FormRequestPart& part : parts) {
        if (part.kind == FormRequestPart::Kind::File)
            continue;
        if (!first)
            body.append('&');
        first = false;
        if (part.kind == FormRequestPart::Kind::Text) {
            body.append(encoded(part.value));
        } else if (part.canonicalized) {
            appendFormEncoded(body, encoded(part.name));
            body.append('=');
            appendFormEncoded(body, encoded(part.value));
        } else {
            body.append(encoded(part.name));
            body.append('=');
            body.append(encoded(part.value));
        }
    }
    return body;
}

FormRequestText& FormRequestText::append(QStringView text) {
    if (text.isEmpty())
        return *this;
    if (!segments_.empty() && !segments_.back().isValue)
        segments_.back().text += text;
    else
        segments_.push_back({text.toString(), false});
    return *this;
}

FormRequestText& FormRequestText::appendValue(QString value) {
    segments_.push_back({std::move(value), true});
    return *this;
}

QString FormRequestText::writtenText() const {
    QString out;
    for (const Segment& segment : segments_)
        out += segment.isValue ? kValueOpen + segment.text + kValueClose : segment.text;
    return out;
}

QString GETFirstNonSpacerSymbols(QStringView Str, qsizetype CopyLength) {
    for (qsizetype i = 0; i < Str.size(); ++i)
        if (!isBlankChar(Str[i]))
            return Str.mid(i, std::max<qsizetype>(0, CopyLength)).toString();
    return QString();
}

void AdvancedADDFormFieldsToaCLSRequest(FormRequest& CLSRequest, const QString& POSTDATA,
                                        bool MakeCanonicalize) {
    AdvancedADDFormFieldsToaCLSRequest(CLSRequest, FormRequestText(POSTDATA), MakeCanonicalize);
}

void AdvancedADDFormFieldsToaCLSRequest(FormRequest& CLSRequest, const FormRequestText& POSTDATA,
                                        bool MakeCanonicalize) {
    // A text that opens with "{" is a JSON body as a whole. (A value put in first starts with its tag.)
    const std::vector<FormRequestText::Segment>& segments = POSTDATA.segments();
    if (!segments.empty() && !segments.front().isValue) {
        const QString written = POSTDATA.writtenText();
        if (GETFirstNonSpacerSymbols(written, 1) == QLatin1String("{")) {
            CLSRequest.BuildJSONRequest(ClearStringTails(written));
            return;
        }
    }

    ParsedText parsed(POSTDATA);
    QString& text = parsed.work();
    takeBlocks(text, kJsonOpen, kJsonClose,
               [&](QStringView inner) { CLSRequest.BuildJSONRequest(parsed.written(inner)); });
    takeBlocks(text, kTextOpen, kTextClose,
               [&](QStringView inner) { CLSRequest.AddTextData(parsed.written(inner)); });
    // Value tags without their partner are dropped.
    text.remove(kValueOpen);
    text.remove(kValueClose);

    for (const QString& line : splitLines(text)) {
        qsizetype separator = line.indexOf(QLatin1Char('='));
        if (separator < 0)
            separator = line.indexOf(QLatin1Char(':'));
        if (separator <= 0)
            continue;
        QString namePiece = line.left(separator);
        const QStringView valuePiece = QStringView(line).mid(separator + 1);
        const bool isFile = namePiece.contains(kSubmitFile);
        if (isFile)
            namePiece.remove(kSubmitFile);
        const QString name = parsed.trimmedField(namePiece);
        const QString value = parsed.trimmedField(valuePiece);
        if (name.isEmpty() || value.isEmpty())
            continue;
        if (isFile) {
            // Only the request text itself may name a file to upload, never a value put into it.
            if (!parsed.holdsOutsideValue(valuePiece) && !parsed.holdsOutsideValue(namePiece))
                CLSRequest.AddSubmitFile(name, value);
            continue;
        }
        CLSRequest.AddFormField(name, value).canonicalized = MakeCanonicalize;
    }
}

} // namespace gridora::text
