#include "app/xlsx_reader.h"

#include "text/number_format.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QXmlStreamReader>
#include <zip.h>

#include <cmath>

namespace gridora::app {

namespace {

constexpr qint64 kBlockSize = 256 * 1024;

// Package escapes of characters XML cannot carry: "_x000D_" is CR, "_x005F_" a literal "_".
QString decodeEscapes(QString text) {
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            bool ok = false;
            const uint code = QStringView(text).mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                out.append(QChar(char16_t(code)));
                i += 6;
                continue;
            }
        }
        out.append(text[i]);
    }
    return out;
}

// Cell texts keep CR LF between lines; the package stores LF (and sometimes CR LF or a lone CR).
QString withCrLf(QString text) {
    if (!text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString out;
    out.reserve(text.size() + 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r') {
            out.append(QLatin1String("\r\n"));
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else if (c == u'\n') {
            out.append(QLatin1String("\r\n"));
        } else {
            out.append(c);
        }
    }
    return out;
}

QString storedText(QString raw) {
    return withCrLf(decodeEscapes(std::move(raw)));
}

// A part's name inside the package from a relation's target, relative to the folder of the part that
// holds the relation ("xl/") or absolute ("/xl/worksheets/sheet1.xml").
QString resolvePart(const QString& folder, const QString& target) {
    if (target.startsWith(u'/'))
        return target.mid(1);
    QStringList parts = folder.split(u'/', Qt::SkipEmptyParts);
    for (const QString& piece : target.split(u'/', Qt::SkipEmptyParts)) {
        if (piece == QLatin1String(".."))
            parts.isEmpty() ? void() : parts.removeLast();
        else if (piece != QLatin1String("."))
            parts.append(piece);
    }
    return parts.join(u'/');
}

// Whether a number format code shows a date or a time: a d, m, y, h or s outside quoted text, escapes
// and brackets (colours, conditions and locales are bracketed; "[h]" elapsed time counts).
bool formatCodeIsDate(QStringView code) {
    bool quoted = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (quoted) {
            quoted = c != u'"';
            continue;
        }
        if (c == u'"') {
            quoted = true;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else if (c == u'[') {
            const qsizetype close = code.indexOf(u']', i);
            if (close < 0)
                return false;
            const QStringView inside = code.mid(i + 1, close - i - 1);
            if (!inside.isEmpty() && QStringLiteral("hHmMsS").contains(inside[0]) && inside.size() <= 2)
                return true;
            i = close;
        } else if (QStringLiteral("dDmMyYhHsS").contains(c)) {
            return true;
        }
    }
    return false;
}

bool builtInFormatIsDate(int id) {
    return (id >= 14 && id <= 22) || (id >= 45 && id <= 47) || (id >= 27 && id <= 36) ||
           (id >= 50 && id <= 58);
}

// The local name of an attribute whatever its prefix ("r:id" and a strict package's id alike).
QStringView attributeByLocalName(const QXmlStreamAttributes& attributes, QLatin1String name) {
    for (const QXmlStreamAttribute& a : attributes)
        if (a.name() == name)
            return a.value();
    return {};
}

} // namespace

// The zip and a block-fed XML stream over one of its parts.
struct XlsxReader::Package {
    zip_t* zip = nullptr;
    ~Package() {
        if (zip)
            zip_discard(zip);
    }

    struct Stream {
        zip_file_t* file = nullptr;
        QXmlStreamReader xml;
        qint64 size = 0;
        qint64 fed = 0;
        bool ended = false;
        bool broken = false;
        QByteArray block;
        ~Stream() {
            if (file)
                zip_fclose(file);
        }
        // The next token, reading further blocks of the part when the parser runs dry.
        QXmlStreamReader::TokenType next() {
            for (;;) {
                const auto token = xml.readNext();
                if (token != QXmlStreamReader::Invalid ||
                    xml.error() != QXmlStreamReader::PrematureEndOfDocumentError || ended)
                    return token;
                block.resize(kBlockSize);
                const zip_int64_t n = zip_fread(file, block.data(), zip_uint64_t(block.size()));
                if (n < 0) {
                    broken = true;
                    ended = true;
                    return QXmlStreamReader::Invalid;
                }
                if (n == 0) {
                    ended = true;
                    continue; // the parser reports the premature end itself
                }
                fed += n;
                block.resize(n);
                xml.addData(block);
            }
        }
        // The text of the current element up to its end, its child elements' texts joined except those
        // named `skipped` (phonetic hints).
        QString elementText(QLatin1String skipped = {}) {
            QString text;
            int depth = 1;
            int skipDepth = 0;
            while (depth > 0) {
                const auto token = next();
                if (token == QXmlStreamReader::Invalid || token == QXmlStreamReader::EndDocument)
                    break;
                if (token == QXmlStreamReader::StartElement) {
                    ++depth;
                    if (skipDepth == 0 && !skipped.isEmpty() && xml.name() == skipped)
                        skipDepth = depth;
                } else if (token == QXmlStreamReader::EndElement) {
                    if (depth == skipDepth)
                        skipDepth = 0;
                    --depth;
                } else if (token == QXmlStreamReader::Characters && skipDepth == 0) {
                    text.append(xml.text());
                }
            }
            return text;
        }
    };

    // Opens a part; null when the package has no such part.
    std::unique_ptr<Stream> open(const QString& part) {
        const QByteArray name = part.toUtf8();
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat(zip, name.constData(), 0, &st) != 0)
            return nullptr;
        auto stream = std::make_unique<Stream>();
        stream->file = zip_fopen(zip, name.constData(), 0);
        if (!stream->file)
            return nullptr;
        stream->size = (st.valid & ZIP_STAT_SIZE) ? qint64(st.size) : 0;
        return stream;
    }
};

XlsxReader::XlsxReader() = default;
XlsxReader::~XlsxReader() = default;

int XlsxReader::sharedStringCount() const {
    return int(sharedEnds_.size());
}

qint64 XlsxReader::sharedStringMemory() const {
    return sharedUtf8_.capacity() + sharedEnds_.capacity() * qint64(sizeof(quint32));
}

bool XlsxReader::fail(const QString& text) {
    error_ = text;
    return false;
}

bool XlsxReader::open(const QString& path) {
    package_ = std::make_unique<Package>();
    error_.clear();
    int code = 0;
    package_->zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!package_->zip) {
        zip_error_t err;
        zip_error_init_with_code(&err, code);
        const QString why = QString::fromLocal8Bit(zip_error_strerror(&err));
        zip_error_fini(&err);
        return fail(QStringLiteral("файл не является книгой XLSX: ") + why);
    }
    QList<QPair<QString, QString>> root;
    readRelations(QStringLiteral("_rels/.rels"), root);
    QString workbook = QStringLiteral("xl/workbook.xml");
    for (const auto& [type, target] : root)
        if (type.endsWith(QLatin1String("/officeDocument")))
            workbook = resolvePart(QString(), target);
    return readWorkbook(workbook);
}

bool XlsxReader::readRelations(const QString& part, QList<QPair<QString, QString>>& typeAndTarget) {
    auto stream = package_->open(part);
    if (!stream)
        return false;
    while (!stream->xml.atEnd()) {
        const auto token = stream->next();
        if (token == QXmlStreamReader::Invalid)
            break;
        if (token == QXmlStreamReader::StartElement && stream->xml.name() == QLatin1String("Relationship")) {
            const auto a = stream->xml.attributes();
            typeAndTarget.append(
                {a.value(QLatin1String("Type")).toString() + u'#' + a.value(QLatin1String("Id")).toString(),
                 a.value(QLatin1String("Target")).toString()});
        }
    }
    return true;
}

bool XlsxReader::readWorkbook(const QString& part) {
    auto stream = package_->open(part);
    if (!stream)
        return fail(QStringLiteral("в файле нет книги (") + part + u')');
    QString firstSheetRelation;
    while (!stream->xml.atEnd()) {
        const auto token = stream->next();
        if (token == QXmlStreamReader::Invalid)
            return fail(QStringLiteral("ошибка в ") + part + QStringLiteral(": ") +
                        stream->xml.errorString());
        if (token != QXmlStreamReader::StartElement)
            continue;
        const auto name = stream->xml.name();
        if (name == QLatin1String("workbookPr")) {
            const auto v = stream->xml.attributes().value(QLatin1String("date1904"));
            date1904_ = v == QLatin1String("1") || v == QLatin1String("true");
        } else if (name == QLatin1String("sheet") && firstSheetRelation.isEmpty()) {
            const auto a = stream->xml.attributes();
            sheetName_ = a.value(QLatin1String("name")).toString();
            firstSheetRelation = attributeByLocalName(a, QLatin1String("id")).toString();
        }
    }
    if (stream->xml.hasError())
        return fail(QStringLiteral("ошибка в ") + part + QStringLiteral(": ") + stream->xml.errorString());
    if (firstSheetRelation.isEmpty())
        return fail(QStringLiteral("в книге нет листов"));

    const qsizetype slash = part.lastIndexOf(u'/');
    const QString folder = slash < 0 ? QString() : part.left(slash);
    const QString relsPart = (folder.isEmpty() ? QString() : folder + u'/') + QStringLiteral("_rels/") +
                             part.mid(slash + 1) + QStringLiteral(".rels");
    QList<QPair<QString, QString>> relations;
    readRelations(relsPart, relations);
    QString stylesPart, sharedPart;
    for (const auto& [typeAndId, target] : relations) {
        const qsizetype hash = typeAndId.lastIndexOf(u'#');
        const QStringView type = QStringView(typeAndId).left(hash);
        const QStringView id = QStringView(typeAndId).mid(hash + 1);
        if (id == firstSheetRelation)
            sheetPart_ = resolvePart(folder, target);
        else if (type.endsWith(QLatin1String("/styles")))
            stylesPart = resolvePart(folder, target);
        else if (type.endsWith(QLatin1String("/sharedStrings")))
            sharedPart = resolvePart(folder, target);
    }
    if (sheetPart_.isEmpty())
        return fail(QStringLiteral("не найден первый лист книги"));
    if (!stylesPart.isEmpty() && !readStyles(stylesPart))
        return false;
    if (!sharedPart.isEmpty() && !readSharedStrings(sharedPart))
        return false;
    return true;
}

bool XlsxReader::readStyles(const QString& part) {
    auto stream = package_->open(part);
    if (!stream)
        return true; // no styles: no dates
    QHash<int, bool> customIsDate;
    bool inCellXfs = false;
    while (!stream->xml.atEnd()) {
        const auto token = stream->next();
        if (token == QXmlStreamReader::Invalid)
            return fail(QStringLiteral("ошибка в ") + part + QStringLiteral(": ") +
                        stream->xml.errorString());
        const auto name = stream->xml.name();
        if (token == QXmlStreamReader::EndElement && name == QLatin1String("cellXfs"))
            inCellXfs = false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const auto a = stream->xml.attributes();
        if (name == QLatin1String("numFmt")) {
            customIsDate.insert(a.value(QLatin1String("numFmtId")).toInt(),
                                formatCodeIsDate(a.value(QLatin1String("formatCode"))));
        } else if (name == QLatin1String("cellXfs")) {
            inCellXfs = true;
        } else if (name == QLatin1String("xf") && inCellXfs) {
            const int id = a.value(QLatin1String("numFmtId")).toInt();
            dateStyles_.append(customIsDate.contains(id) ? customIsDate.value(id) : builtInFormatIsDate(id));
        }
    }
    return true;
}

bool XlsxReader::readSharedStrings(const QString& part) {
    auto stream = package_->open(part);
    if (!stream)
        return true;
    while (!stream->xml.atEnd()) {
        const auto token = stream->next();
        if (token == QXmlStreamReader::Invalid)
            return fail(QStringLiteral("ошибка в ") + part + QStringLiteral(": ") +
                        stream->xml.errorString());
        if (token == QXmlStreamReader::StartElement && stream->xml.name() == QLatin1String("si")) {
            sharedUtf8_.append(storedText(stream->elementText(QLatin1String("rPh"))).toUtf8());
            sharedEnds_.append(quint32(sharedUtf8_.size()));
        }
    }
    if (stream->xml.hasError())
        return fail(QStringLiteral("ошибка в ") + part + QStringLiteral(": ") + stream->xml.errorString());
    sharedUtf8_.squeeze();
    sharedEnds_.squeeze();
    return true;
}

bool XlsxReader::parseCellReference(QStringView reference, int& column, int& row) {
    qsizetype i = 0;
    qint64 col = 0;
    while (i < reference.size() && reference[i].isLetter() && reference[i].unicode() < 128) {
        col = col * 26 + (reference[i].toUpper().unicode() - 'A' + 1);
        if (col > 1 << 20)
            return false;
        ++i;
    }
    if (i == 0 || i == reference.size())
        return false;
    bool ok = false;
    const int r = reference.mid(i).toInt(&ok);
    if (!ok || r < 1)
        return false;
    column = int(col);
    row = r;
    return true;
}

QString XlsxReader::dateText(double serial, bool date1904) {
    double day = std::floor(serial);
    qint64 seconds = qint64(std::llround((serial - day) * 86400.0));
    if (seconds >= 86400) {
        day += 1;
        seconds -= 86400;
    }
    const QTime time = QTime(0, 0).addSecs(int(seconds));
    const QString timeText = time.toString(QStringLiteral("hh:mm:ss"));
    if (day == 0 && seconds > 0 && !date1904)
        return timeText;
    QDate date;
    if (date1904)
        date = QDate(1904, 1, 1).addDays(qint64(day));
    else if (day < 61) // the 1900 system counts a 29 February 1900 that never was
        date = QDate(1899, 12, 31).addDays(qint64(day));
    else
        date = QDate(1899, 12, 30).addDays(qint64(day));
    const QString dateText = date.toString(QStringLiteral("dd.MM.yyyy"));
    return seconds > 0 ? dateText + u' ' + timeText : dateText;
}

QString XlsxReader::cellText(QStringView type, int style, const QString& value) const {
    if (type == QLatin1String("s")) {
        bool ok = false;
        const int index = value.trimmed().toInt(&ok);
        if (!ok || index < 0 || index >= sharedEnds_.size())
            return {};
        const quint32 begin = index == 0 ? 0 : sharedEnds_[index - 1];
        return QString::fromUtf8(sharedUtf8_.constData() + begin, sharedEnds_[index] - begin);
    }
    if (type == QLatin1String("b"))
        return value.trimmed() == QLatin1String("1") || value.trimmed() == QLatin1String("true")
                   ? QStringLiteral("ИСТИНА")
                   : QStringLiteral("ЛОЖЬ");
    if (type == QLatin1String("str") || type == QLatin1String("inlineStr") || type == QLatin1String("e"))
        return storedText(value);
    if (type == QLatin1String("d")) {
        const QDateTime when = QDateTime::fromString(value.trimmed(), Qt::ISODate);
        if (!when.isValid())
            return value;
        const QString date = when.date().toString(QStringLiteral("dd.MM.yyyy"));
        return when.time() == QTime(0, 0) ? date
                                          : date + u' ' + when.time().toString(QStringLiteral("hh:mm:ss"));
    }
    // a number
    if (value.isEmpty())
        return {};
    bool ok = false;
    const double number = value.trimmed().toDouble(&ok);
    if (!ok)
        return value;
    if (style >= 0 && style < dateStyles_.size() && dateStyles_[style] && number >= 0 && number < 2958466)
        return dateText(number, date1904_);
    return text::writeNumber(number);
}

XlsxReader::ReadResult XlsxReader::readRows(const RowHandler& handler, ProgressSink& progress) {
    lastRow_ = 0;
    lastColumn_ = 0;
    if (!package_ || sheetPart_.isEmpty()) {
        error_ = QStringLiteral("книга не открыта");
        return ReadResult::Failed;
    }
    auto stream = package_->open(sheetPart_);
    if (!stream) {
        error_ = QStringLiteral("в книге нет части ") + sheetPart_;
        return ReadResult::Failed;
    }
    QXmlStreamReader& xml = stream->xml;
    Row row;
    int nextRowNumber = 1;
    int nextColumn = 1;
    qint64 nextReport = 0;
    bool inSheetData = false;
    auto flushRow = [&]() -> bool {
        const bool go = row.columns.isEmpty() || handler(row);
        row.columns.clear();
        row.texts.clear();
        return go;
    };
    while (!xml.atEnd()) {
        const auto token = stream->next();
        if (token == QXmlStreamReader::Invalid) {
            error_ = stream->broken
                         ? QStringLiteral("архив книги повреждён (") + sheetPart_ + u')'
                         : QStringLiteral("ошибка в ") + sheetPart_ + QStringLiteral(", строка ") +
                               QString::number(xml.lineNumber()) + QStringLiteral(": ") + xml.errorString();
            return ReadResult::Failed;
        }
        if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("sheetData"))
            inSheetData = false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("sheetData")) {
            inSheetData = true;
            continue;
        }
        if (!inSheetData)
            continue;
        if (name == QLatin1String("row")) {
            bool ok = false;
            const int number = xml.attributes().value(QLatin1String("r")).toInt(&ok);
            if (!flushRow())
                return ReadResult::Stopped;
            row.number = ok && number >= 1 ? number : nextRowNumber;
            nextRowNumber = row.number + 1;
            nextColumn = 1;
            // cells arrive inside the row; they are reported at the next row or the end
            continue;
        }
        if (name != QLatin1String("c"))
            continue;
        const auto a = xml.attributes();
        int column = nextColumn;
        int rowNumber = row.number;
        const auto reference = a.value(QLatin1String("r"));
        if (!reference.isEmpty()) {
            int c = 0, r = 0;
            if (parseCellReference(reference, c, r)) {
                column = c;
                rowNumber = r;
            }
        }
        if (rowNumber != row.number) { // a cell outside its row element: treat it as the row's
            if (!flushRow())
                return ReadResult::Stopped;
            row.number = rowNumber;
        }
        nextColumn = column + 1;
        const QString type = a.value(QLatin1String("t")).toString();
        const int style = a.hasAttribute(QLatin1String("s")) ? a.value(QLatin1String("s")).toInt() : -1;
        // the value: <v> (also the cached result of a formula) or an inline <is>
        QString value;
        bool hasValue = false;
        int depth = 1;
        while (depth > 0) {
            const auto t = stream->next();
            if (t == QXmlStreamReader::Invalid || t == QXmlStreamReader::EndDocument)
                break;
            if (t == QXmlStreamReader::EndElement) {
                --depth;
            } else if (t == QXmlStreamReader::StartElement) {
                if (xml.name() == QLatin1String("v")) {
                    value = stream->elementText();
                    hasValue = true;
                } else if (xml.name() == QLatin1String("is")) {
                    value = stream->elementText(QLatin1String("rPh"));
                    hasValue = true;
                } else {
                    ++depth;
                }
            }
        }
        if (xml.hasError() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            continue; // reported at the top of the loop
        lastRow_ = std::max(lastRow_, rowNumber);
        lastColumn_ = std::max(lastColumn_, column);
        if (!hasValue)
            continue;
        QString text = cellText(type, style, value);
        if (text.isEmpty())
            continue;
        if (!row.columns.isEmpty() && row.columns.last() >= column) { // out of order: keep columns sorted
            qsizetype at =
                std::lower_bound(row.columns.begin(), row.columns.end(), column) - row.columns.begin();
            if (at < row.columns.size() && row.columns[at] == column) {
                row.texts[at] = std::move(text);
            } else {
                row.columns.insert(at, column);
                row.texts.insert(at, std::move(text));
            }
        } else {
            row.columns.append(column);
            row.texts.append(std::move(text));
        }
        if (stream->fed >= nextReport) {
            nextReport = stream->fed + kBlockSize;
            progress.setPercent(
                stream->size > 0 ? int(std::min<qint64>(100, stream->fed * 100 / stream->size)) : 0);
            if (progress.stopped())
                return ReadResult::Stopped;
        }
    }
    if (xml.hasError() || stream->broken) { // the part ended before the sheet did
        error_ = stream->broken
                     ? QStringLiteral("архив книги повреждён (") + sheetPart_ + u')'
                     : QStringLiteral("ошибка в ") + sheetPart_ + QStringLiteral(", строка ") +
                           QString::number(xml.lineNumber()) + QStringLiteral(": ") + xml.errorString();
        return ReadResult::Failed;
    }
    if (!flushRow())
        return ReadResult::Stopped;
    return ReadResult::Done;
}

bool XlsxReader::numberFormatIsDate(int builtInId, QStringView customCode) {
    return customCode.isEmpty() ? builtInFormatIsDate(builtInId) : formatCodeIsDate(customCode);
}

} // namespace gridora::app
