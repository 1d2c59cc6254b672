/*
 * Opens an XLSX package with libzip and streams the first worksheet's values to a row handler,
 * holding neither the sheet's XML nor its rows in memory as a whole. Opening follows the package
 * relations from the root to the workbook part, picks the sheet, then reads the styles and the
 * shared strings, because turning a cell into text needs both. readRows() comes after a successful
 * open and uses what opening left in the members: the sheet's part name, the date flags of the
 * styles, the date system and the shared strings. All parts are read through one block-fed XML
 * stream, which enforces the size limits, and during the shared strings and the sheet also moves
 * the gauge and hears Stop. A failure leaves its Russian reason in error_, while a stop is
 * reported apart from failures.
 */
#include "app/xlsx_reader.h"

#include "text/number_format.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QXmlStreamReader>
#include <zip.h>

#include <cmath>
#include <functional>

namespace gridora::app {

namespace {

// The most inflated bytes taken from a part in one read. It also sets how often a polled part
// moves the gauge and hears Stop, and it is the slack allowed in the check for an overlong text.
constexpr qint64 kBlockSize = 256 * 1024;

// Package escapes of characters XML cannot carry: "_x000D_" is CR, "_x005F_" a literal "_".
QString decodeEscapes(QString text) {
    // Nearly all texts hold no escape, so they leave here without being rebuilt.
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An escape takes seven characters: in "a_x000D_b" it starts at i = 1, the four digits are
        // at 3 to 6 and the closing "_" at 7. Stepping i over it means decoded characters are
        // never looked at again, so "_x005F_x000D_" gives the literal text "_x000D_" and not a
        // line break.
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            bool ok = false;
            const uint code = QStringView(text).mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                out.append(QChar(char16_t(code)));
                i += 6;
                continue;
            }
        }
        // Anything that only resembles an escape, such as "_xZZZZ_", is kept character by
        // character.
        out.append(text[i]);
    }
    return out;
}

// The form in which texts from the book are kept. Escapes are decoded before line breaks are
// unified, since a decoded CR may stand right before a plain LF: "a_x000D_" followed by LF and "b"
// then holds one CR LF, where the other order would leave CR CR LF.
QString storedText(QString raw) {
    return XlsxReader::withCrLf(decodeEscapes(std::move(raw)));
}

// A part's name inside the package from a relation's target, relative to the folder of the part that
// holds the relation ("xl/") or absolute ("/xl/worksheets/sheet1.xml").
QString resolvePart(const QString& folder, const QString& target) {
    // Package entries are stored without a leading slash, so an absolute target only loses its
    // first character.
    if (target.startsWith(u'/'))
        return target.mid(1);
    QStringList parts = folder.split(u'/', Qt::SkipEmptyParts);
    for (const QString& piece : target.split(u'/', Qt::SkipEmptyParts)) {
        // With folder "xl", the target "../custom/a.xml" gives "custom/a.xml" and
        // "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml". A ".." at the root has nothing
        // to remove and is ignored.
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
            // Each of these three characters takes the next one as its operand (a literal, a
            // width, a fill), so that next character is skipped and a "d" after a backslash does
            // not make the code a date.
            ++i;
        } else if (c == u'[') {
            const qsizetype close = code.indexOf(u']', i);
            if (close < 0)
                return false;
            const QStringView inside = code.mid(i + 1, close - i - 1);
            // Elapsed time is told from other brackets by its first letter and its length: "[h]"
            // and "[mm]" count, while "[Magenta]" also begins with an M but is too long, and
            // "[Red]" begins with another letter.
            if (!inside.isEmpty() && QStringLiteral("hHmMsS").contains(inside[0]) && inside.size() <= 2)
                return true;
            // Continues after the bracket, so the "d" of "[Red]0.00" is not taken for a day.
            i = close;
        } else if (QStringLiteral("dDmMyYhHsS").contains(c)) {
            return true;
        }
    }
    return false;
}

// Decides for number formats that have no code of their own in the styles. Both ends of each range
// belong to it, so 22 is a date and 23 is not.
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

// Rounds down to whole units of 1,048,576 bytes, so 1,572,864 bytes read as 1.
QString megabytes(qint64 bytes) {
    return QString::number(bytes >> 20) + QStringLiteral(" МБ");
}

// "A1" style name of a cell (columns past the sheet's limit included).
QString cellName(int column, qint64 row) {
    // Column letters have no zero digit, hence the c - 1 in both steps. For column 28: 27 % 26 = 1
    // gives "B", then 27 / 26 = 1 gives "A" in front of it, so the name is "AB"; column 26 is "Z"
    // and ends after one letter.
    QString letters;
    for (qint64 c = column; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(char16_t(u'A' + (c - 1) % 26)));
    return letters + QString::number(row);
}

QString outsideSheetText(const QString& cell) {
    return QStringLiteral("ячейка ") + cell + QStringLiteral(" за пределами листа (в листе не больше ") +
           QString::number(kXlsxMaxSheetColumns) + QStringLiteral(" столбцов и ") +
           QString::number(kXlsxMaxSheetRows) + QStringLiteral(" строк)");
}

QString xmlErrorText(const QXmlStreamReader& xml) {
    switch (xml.error()) {
    case QXmlStreamReader::PrematureEndOfDocumentError:
        return QStringLiteral("часть обрывается, не дойдя до конца");
    case QXmlStreamReader::NotWellFormedError:
        return QStringLiteral("неверная разметка XML (") + xml.errorString() + u')';
    case QXmlStreamReader::UnexpectedElementError:
        return QStringLiteral("неожиданный элемент XML (") + xml.errorString() + u')';
    default:
        return QStringLiteral("ошибка XML (") + xml.errorString() + u')';
    }
}

constexpr char kOleSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

// What a file that is no zip archive is, when it is an OLE compound file: a password-protected workbook
// (its stream "EncryptedPackage") or an old-format XLS book. Empty for anything else.
enum class OleKind { None, Encrypted, LegacyXls };
// Opens the device itself, so the caller passes one that is not open yet. A file shorter than the
// signature compares unequal and gives None. LegacyXls rests on the signature and on the name not
// being found.
OleKind oleKind(QIODevice& device) {
    if (!device.open(QIODevice::ReadOnly) || device.read(8) != QByteArray(kOleSignature, 8))
        return OleKind::None;
    // The directory holds the stream names in UTF-16LE; a plain scan finds the name wherever the
    // directory's sectors lie.
    QByteArray name;
    for (char c : QByteArrayView("EncryptedPackage"))
        name.append(c).append('\0');
    QByteArray tail;
    device.seek(0);
    while (!device.atEnd()) {
        const QByteArray block = tail + device.read(1 << 20);
        // Nothing new was read although the device does not report its end, as after a read error;
        // leaving here keeps the loop from running forever.
        if (block.size() == tail.size())
            break;
        if (block.contains(name))
            return OleKind::Encrypted;
        // The last 32 bytes (16 letters of two bytes each) are put in front of the next block, so
        // a name lying across the border between two blocks is still found.
        tail = block.right(name.size());
    }
    return OleKind::LegacyXls;
}

} // namespace

QString zipErrorText(int code) {
    switch (code) {
    case ZIP_ER_NOZIP:
        return QStringLiteral("файл не является архивом ZIP");
    case ZIP_ER_INCONS:
        return QStringLiteral("архив ZIP повреждён (его оглавление не сходится с содержимым)");
    case ZIP_ER_NOENT:
        return QStringLiteral("файл не найден");
    case ZIP_ER_OPEN:
        return QStringLiteral("не удалось открыть файл");
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
        return QStringLiteral("ошибка чтения файла");
    case ZIP_ER_MEMORY:
        return QStringLiteral("недостаточно памяти");
    case ZIP_ER_CRC:
        return QStringLiteral("контрольная сумма части не совпадает: архив повреждён");
    case ZIP_ER_ZLIB:
        return QStringLiteral("сжатые данные повреждены");
    case ZIP_ER_COMPNOTSUPP:
        return QStringLiteral("метод сжатия не поддерживается");
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        return QStringLiteral("части архива зашифрованы");
    case ZIP_ER_EOF:
        return QStringLiteral("архив ZIP обрывается раньше конца");
    case ZIP_ER_MULTIDISK:
        return QStringLiteral("многотомные архивы ZIP не поддерживаются");
    default: {
        // Codes without a Russian text of their own show libzip's message in parentheses. The
        // error object owns the string it returns, so the text is copied into a QString before
        // zip_error_fini().
        zip_error_t err;
        zip_error_init_with_code(&err, code);
        const QString english = QString::fromLocal8Bit(zip_error_strerror(&err));
        zip_error_fini(&err);
        return QStringLiteral("ошибка архива ZIP (") + english + u')';
    }
    }
}

// The zip and a block-fed XML stream over one of its parts.
struct XlsxReader::Package {
    // Null until the archive is opened. The streams hold pointers into it, so each of them must be
    // gone before the package is.
    zip_t* zip = nullptr;
    // libzip reads straight from these bytes without a copy. They must stay unchanged while the
    // archive is open, and the destructor closes the archive before this member is destroyed.
    QByteArray data;                      // the package when it was opened from memory
    QHash<QString, zip_uint64_t> entries; // by lower-cased name: part names compare case-insensitively
    qint64 inflated = 0;                  // bytes read from all parts together
    // Must be set before the first part is read: with the initial 0 the first block would already
    // count as too much.
    qint64 inflatedLimit = 0;
    ~Package() {
        if (zip)
            zip_discard(zip);
    }

    // One part being read, as a pull parser that gets its bytes in blocks. The caller asks next()
    // for tokens, and after an Invalid one looks at `stopped` first and then at failed(), because
    // a stop is not an error. elementText() and runsText() return whatever they had gathered when
    // the reading broke off, so the same two checks belong after them.
    struct Stream {
        Package* package = nullptr;
        QString part;
        zip_file_t* file = nullptr;
        QXmlStreamReader xml;
        // The inflated size the archive states, 0 when it states none. It serves the gauge and the
        // size of the blocks; the limits are checked against `fed`, the bytes that really came
        // out.
        qint64 size = 0;
        qint64 fed = 0;
        // The most bytes this part may inflate to, beside the package's limit for all parts
        // together.
        qint64 limit = 0;
        qsizetype textLimit = 0;
        qint64 sinceToken = 0; // bytes fed since the parser last handed over a token
        // No further block will be read: the part is at its end, a limit or an archive error was
        // met, or a stop was asked for.
        bool ended = false;
        bool stopped = false; // `poll` asked to stop: the part was left unread, with no error
        QString failure;      // why the part could not be read to its end, beside XML errors
        QByteArray block;
        // Asked after each block read: false stops the reading. A single text may run through many
        // blocks before the parser hands it over, so this is what hears Stop within one.
        std::function<bool()> poll;
        ~Stream() {
            if (file)
                zip_fclose(file);
        }
        bool failed() const { return !stopped && (!failure.isEmpty() || xml.hasError()); }
        QString errorText() const {
            if (!failure.isEmpty())
                return failure;
            return QStringLiteral("ошибка в ") + part + QStringLiteral(", строка ") +
                   QString::number(xml.lineNumber()) + QStringLiteral(": ") + xmlErrorText(xml);
        }
        // Ends the reading with a reason of our own. Once `failure` is set next() answers Invalid
        // without touching the parser, and errorText() prefers this reason to the parser's.
        QXmlStreamReader::TokenType stop(const QString& why) {
            failure = why;
            ended = true;
            return QXmlStreamReader::Invalid;
        }
        // The next token, reading further blocks of the part when the parser runs dry.
        QXmlStreamReader::TokenType next() {
            if (!failure.isEmpty() || stopped)
                return QXmlStreamReader::Invalid;
            for (;;) {
                const auto token = xml.readNext();
                // A premature end is how the parser says that it has used up its bytes, so it only
                // counts as an error once `ended` is set. Any other error is final and goes to the
                // caller at once.
                if (token != QXmlStreamReader::Invalid ||
                    xml.error() != QXmlStreamReader::PrematureEndOfDocumentError || ended) {
                    sinceToken = 0;
                    return token;
                }
                // The parser holds a text (or a tag) whole before it hands it over: one that outgrows
                // the longest text taken (up to three bytes a character) is refused here already.
                if (sinceToken > 3 * qint64(textLimit) + kBlockSize)
                    return stop(QStringLiteral("текст в ") + part + QStringLiteral(" длиннее ") +
                                QString::number(textLimit) + QStringLiteral(" символов"));
                // a block, or what is left of a small part (its stated size may be wrong: at least 4 KB)
                block.resize(std::clamp<qint64>(size - fed + 1, 4096, kBlockSize));
                // The block is asked one byte longer than the rest of the part: with a stated size
                // of 5,000 the first request is 5,001 bytes and takes the whole part. The next
                // request is the minimum of 4,096 bytes and returns 0, which is the end.
                const zip_int64_t n = zip_fread(file, block.data(), zip_uint64_t(block.size()));
                if (n < 0)
                    return stop(QStringLiteral("архив книги повреждён (") + part + QStringLiteral(": ") +
                                zipErrorText(zip_error_code_zip(zip_file_get_error(file))) + u')');
                if (n == 0) {
                    ended = true;
                    continue; // the parser reports the premature end itself
                }
                // Counted and compared with both limits before the parser gets the block, so the
                // bytes that break a limit are never parsed.
                fed += n;
                sinceToken += n;
                package->inflated += n;
                if (fed > limit)
                    return stop(
                        QStringLiteral("часть ") + part +
                        QStringLiteral(" книги разворачивается больше чем в ") + megabytes(limit) +
                        QStringLiteral(": книга повреждена или составлена так, чтобы занять всю память"));
                if (package->inflated > package->inflatedLimit)
                    return stop(
                        QStringLiteral("книга разворачивается больше чем в ") +
                        megabytes(package->inflatedLimit) +
                        QStringLiteral(": она повреждена или составлена так, чтобы занять всю память"));
                // The read may have returned fewer bytes than asked, and the parser must not see
                // the unused rest of the buffer.
                block.resize(n);
                xml.addData(block);
                if (poll && !poll()) {
                    // A stop sets no `failure`, which is why failed() stays false and the callers
                    // can tell the two apart.
                    stopped = true;
                    ended = true;
                    return QXmlStreamReader::Invalid;
                }
            }
        }
        // Adds the current characters to a text that may arrive in several tokens, for instance
        // around a CDATA section. The limit therefore applies to the sum, and passing it ends the
        // whole stream and not just this text.
        bool append(QString& text) {
            if (text.size() + xml.text().size() > textLimit) {
                stop(QStringLiteral("текст в ") + part + QStringLiteral(" длиннее ") +
                     QString::number(textLimit) + QStringLiteral(" символов"));
                return false;
            }
            text.append(xml.text());
            return true;
        }
        // The whole text of the current element up to its end (a value: <v>).
        QString elementText() {
            // Called with the start tag already read, so depth begins at 1 and the loop uses up
            // the matching end tag; the caller must not count that tag again. Text inside nested
            // elements is included.
            QString text;
            int depth = 1;
            while (depth > 0) {
                const auto token = next();
                if (token == QXmlStreamReader::Invalid || token == QXmlStreamReader::EndDocument)
                    break;
                if (token == QXmlStreamReader::StartElement)
                    ++depth;
                else if (token == QXmlStreamReader::EndElement)
                    --depth;
                else if (token == QXmlStreamReader::Characters && !append(text))
                    break;
            }
            return text;
        }
        // The text of a string item (<si>, <is>) up to its end: its <t> elements' texts joined, those of
        // phonetic runs (<rPh>) left out, and nothing of what lies between the elements (indentation).
        QString runsText() {
            QString text;
            int depth = 1;
            int textDepth = 0;     // the depth of the <t> being read
            int phoneticDepth = 0; // the depth of the <rPh> being passed over
            while (depth > 0) {
                const auto token = next();
                if (token == QXmlStreamReader::Invalid || token == QXmlStreamReader::EndDocument)
                    break;
                if (token == QXmlStreamReader::StartElement) {
                    // Traced for <si><r><t>a</t></r><rPh><t>b</t></rPh></si>: <r> is depth 2 and
                    // <t> depth 3, so "a" is taken; <rPh> is depth 2 and sets phoneticDepth, so
                    // the <t> inside it never sets textDepth and "b" is passed over. The result is
                    // "a".
                    ++depth;
                    if (phoneticDepth == 0 && xml.name() == QLatin1String("rPh"))
                        phoneticDepth = depth;
                    else if (phoneticDepth == 0 && textDepth == 0 && xml.name() == QLatin1String("t"))
                        textDepth = depth;
                } else if (token == QXmlStreamReader::EndElement) {
                    // The marks are compared before depth goes down, because an element's end has
                    // to be matched with the depth its start was given.
                    if (depth == textDepth)
                        textDepth = 0;
                    if (depth == phoneticDepth)
                        phoneticDepth = 0;
                    --depth;
                } else if (token == QXmlStreamReader::Characters && textDepth > 0 && phoneticDepth == 0 &&
                           !append(text)) {
                    break;
                }
            }
            return text;
        }
    };

    bool has(const QString& part) const { return entries.contains(part.toLower()); }

    // The inflated size a part states (0 when it states none or is missing).
    qint64 statedSize(const QString& part) const {
        const auto it = entries.constFind(part.toLower());
        zip_stat_t st;
        zip_stat_init(&st);
        if (it == entries.constEnd() || zip_stat_index(zip, *it, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            return 0;
        return qint64(st.size);
    }

    // Opens a part; null when the package has no such part.
    std::unique_ptr<Stream> open(const QString& part, qint64 limit, qsizetype textLimit) {
        // Null is also returned when libzip cannot stat or open an entry that is listed. Several
        // streams may be opened one after another, and all of them add to the same package total.
        const auto it = entries.constFind(part.toLower());
        if (it == entries.constEnd())
            return nullptr;
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip, *it, 0, &st) != 0)
            return nullptr;
        auto stream = std::make_unique<Stream>();
        stream->file = zip_fopen_index(zip, *it, 0);
        if (!stream->file)
            return nullptr;
        stream->package = this;
        stream->part = part;
        stream->limit = limit;
        stream->textLimit = textLimit;
        // Without a stated size the value is 0: blocks then have the minimum length and the gauge
        // does not move within the part.
        stream->size = (st.valid & ZIP_STAT_SIZE) ? qint64(st.size) : 0;
        return stream;
    }
};

XlsxReader::XlsxReader() = default;
XlsxReader::~XlsxReader() = default;

int XlsxReader::sharedStringCount() const {
    return int(sharedEnds_.size());
}

// The string's bytes lie between the previous string's end and its own. With the strings "ab", ""
// and "c" the ends are 2, 2 and 3, so index 1 begins at 2 and is empty. The index must be within 0
// to sharedStringCount() - 1, as nothing is checked here, and the view is valid only while the
// reader keeps its strings unchanged.
QByteArrayView XlsxReader::sharedStringUtf8(int index) const {
    const quint32 begin = index == 0 ? 0 : sharedEnds_[index - 1];
    return QByteArrayView(sharedUtf8_.constData() + begin, sharedEnds_[index] - begin);
}

// Goes by capacity, which is the memory really held and not just the part in use;
// readSharedStrings() squeezes the three arrays at its end to bring the two together.
qint64 XlsxReader::sharedStringMemory() const {
    return sharedUtf8_.capacity() +
           (sharedEnds_.capacity() + sharedLengths_.capacity()) * qint64(sizeof(quint32));
}

bool XlsxReader::fail(const QString& text) {
    error_ = text;
    return false;
}

namespace {

// Called only after libzip has refused the file. The OLE check goes first because a
// password-protected book is no zip archive either, and the plain zip error would not tell the
// user about the password.
QString notAWorkbookText(QIODevice& device, int zipCode, bool& legacyXls) {
    legacyXls = false;
    switch (oleKind(device)) {
    case OleKind::Encrypted:
        return kWorkbookPasswordText;
    case OleKind::LegacyXls:
        legacyXls = true;
        return QStringLiteral("это книга старого формата XLS, а не XLSX: сохраните её в формате XLSX и "
                              "повторите");
    case OleKind::None:
        break;
    }
    return QStringLiteral("файл не является книгой XLSX: ") + zipErrorText(zipCode);
}

} // namespace

bool XlsxReader::open(const QString& path) {
    NullProgress progress;
    return open(path, progress);
}

// Prepares everything up to the shared strings; the sheet itself is not read yet. False has two
// meanings: a failure, with error_ filled, or a stop during the shared strings, with stopped_ set
// and error_ empty.
bool XlsxReader::open(const QString& path, ProgressSink& progress) {
    package_ = std::make_unique<Package>();
    error_.clear();
    legacyXls_ = false;
    stopped_ = false;
    int code = 0;
    package_->zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!package_->zip) {
        QFile file(path);
        return fail(notAWorkbookText(file, code, legacyXls_));
    }
    return openPackage(progress);
}

bool XlsxReader::openData(const QByteArray& bytes) {
    package_ = std::make_unique<Package>();
    error_.clear();
    legacyXls_ = false;
    stopped_ = false;
    // The bytes are put into the package first, since the zip source below points into this copy
    // and not into the caller's array.
    package_->data = bytes;
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* source =
        zip_source_buffer_create(package_->data.constData(), zip_uint64_t(package_->data.size()), 0, &err);
    if (source) {
        package_->zip = zip_open_from_source(source, ZIP_RDONLY, &err);
        // A successful zip_open_from_source() takes over the source, so it is freed by hand only
        // when the opening failed.
        if (!package_->zip)
            zip_source_free(source);
    }
    // Taken before the error object is released, and used below only when there is no archive.
    const int code = zip_error_code_zip(&err);
    zip_error_fini(&err);
    if (!package_->zip) {
        QBuffer buffer(&package_->data);
        return fail(notAWorkbookText(buffer, code, legacyXls_));
    }
    NullProgress progress;
    return openPackage(progress);
}

bool XlsxReader::openPackage(ProgressSink& progress) {
    package_->inflatedLimit = limits_.total;
    const zip_int64_t count = zip_get_num_entries(package_->zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(package_->zip, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        // Lookups elsewhere in the package lower-case the part name too, so "xl/SharedStrings.xml"
        // and "xl/sharedstrings.xml" lead to the same entry.
        if (name)
            package_->entries.insert(QString::fromUtf8(name).toLower(), zip_uint64_t(i)); // the last wins
    }
    QList<Relation> root;
    if (!readRelations(QStringLiteral("_rels/.rels"), root))
        return false;
    // The usual place, kept when the package has no root relations or none of the wanted type.
    // Types are compared by their ending because ordinary and strict packages use different
    // beginnings for the same relation.
    QString workbook = QStringLiteral("xl/workbook.xml");
    for (const Relation& r : root)
        if (r.type.endsWith(QLatin1String("/officeDocument"))) {
            workbook = resolvePart(QString(), r.target);
            break;
        }
    return readWorkbook(workbook, progress);
}

bool XlsxReader::readRelations(const QString& part, QList<Relation>& relations) {
    auto stream = package_->open(part, limits_.otherPart, limits_.text);
    if (!stream)
        return true; // no relations
    while (!stream->xml.atEnd()) {
        const auto token = stream->next();
        if (token == QXmlStreamReader::Invalid)
            return fail(stream->errorText());
        if (token == QXmlStreamReader::StartElement && stream->xml.name() == QLatin1String("Relationship")) {
            const auto a = stream->xml.attributes();
            relations.append({a.value(QLatin1String("Id")).toString(),
                              a.value(QLatin1String("Type")).toString(),
                              a.value(QLatin1String("Target")).toString()});
        }
    }
    return true;
}

bool XlsxReader::readWorkbook(const QString& part, ProgressSink& progress) {
    auto stream = package_->open(part, limits_.otherPart, limits_.text);
    if (!stream)
        return fail(QStringLiteral("в файле нет книги (") + part + u')');
    struct SheetEntry {
        QString name, relation;
    };
    QList<SheetEntry> sheets;
    // The root element is at depth 1, so the workbook's own properties are at 2 and a sheet,
    // inside <sheets>, at 3. The end tag is counted before the start tag check, which keeps
    // siblings at the same depth.
    int depth = 0;
    while (!stream->xml.atEnd()) {
        const auto token = stream->next();
        if (token == QXmlStreamReader::Invalid)
            return fail(stream->errorText());
        if (token == QXmlStreamReader::EndElement)
            --depth;
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        const auto name = stream->xml.name();
        // Only the workbook's own properties set the date system: extensions (x15:workbookPr in extLst)
        // have an element of the same name further down.
        if (name == QLatin1String("workbookPr") && depth == 2) {
            const auto v = stream->xml.attributes().value(QLatin1String("date1904"));
            date1904_ = v == QLatin1String("1") || v == QLatin1String("true");
        } else if (name == QLatin1String("sheet") && depth == 3) {
            const auto a = stream->xml.attributes();
            sheets.append({a.value(QLatin1String("name")).toString(),
                           attributeByLocalName(a, QLatin1String("id")).toString()});
        }
    }
    if (stream->failed())
        return fail(stream->errorText());
    if (sheets.isEmpty())
        return fail(QStringLiteral("в книге нет листов"));

    // For "xl/workbook.xml" the folder is "xl" and the relations are in
    // "xl/_rels/workbook.xml.rels". For a workbook at the root, slash is -1: the folder is empty
    // and mid(0) takes the whole name.
    const qsizetype slash = part.lastIndexOf(u'/');
    const QString folder = slash < 0 ? QString() : part.left(slash);
    const QString relsPart = (folder.isEmpty() ? QString() : folder + u'/') + QStringLiteral("_rels/") +
                             part.mid(slash + 1) + QStringLiteral(".rels");
    QList<Relation> relations;
    if (!readRelations(relsPart, relations))
        return false;
    QString stylesPart;
    sharedPart_.clear();
    // Points into `relations`, so that list must not change while this map is in use.
    QHash<QString, const Relation*> byId;
    for (const Relation& r : relations) {
        byId.insert(r.id, &r);
        if (r.type.endsWith(QLatin1String("/styles")))
            stylesPart = resolvePart(folder, r.target);
        else if (r.type.endsWith(QLatin1String("/sharedStrings")))
            sharedPart_ = resolvePart(folder, r.target);
    }
    bool otherSheets = false;
    for (const SheetEntry& sheet : sheets) {
        // Takes the first sheet, in workbook order, whose relation exists and is a worksheet.
        // Sheets without a relation are passed over silently; other kinds are remembered just to
        // choose the error text below.
        const Relation* r = byId.value(sheet.relation);
        if (!r)
            continue;
        if (!r->type.endsWith(QLatin1String("/worksheet"))) {
            otherSheets = true; // a chart sheet, a dialog sheet, a macro sheet
            continue;
        }
        sheetName_ = sheet.name;
        sheetPart_ = resolvePart(folder, r->target);
        break;
    }
    if (sheetPart_.isEmpty())
        return fail(otherSheets ? QStringLiteral("в книге нет рабочих листов (только листы диаграмм)")
                                : QStringLiteral("не найден первый лист книги"));
    // Checked before the styles and strings, so a book without its sheet fails at once and not
    // after a long read.
    if (!package_->has(sheetPart_))
        return fail(QStringLiteral("в книге нет части ") + sheetPart_ + QStringLiteral(" (первый лист)"));
    if (!stylesPart.isEmpty() && !readStyles(stylesPart))
        return false;
    // A writer that left out the relation still keeps the strings at their usual place.
    if (sharedPart_.isEmpty() && package_->has(folder + QStringLiteral("/sharedStrings.xml")))
        sharedPart_ = folder + QStringLiteral("/sharedStrings.xml");
    sharedPercent_ = 0;
    if (sharedPart_.isEmpty())
        return true;
    // The gauge goes by bytes: the shared strings' share of them and the sheet's.
    const qint64 sharedBytes = package_->statedSize(sharedPart_);
    // Both are inflated sizes as the archive states them. With 30 MB of strings and 90 MB of sheet
    // the strings get 25 percent of the gauge and readRows() fills the other 75.
    const qint64 allBytes = sharedBytes + package_->statedSize(sheetPart_);
    sharedPercent_ = allBytes > 0 ? int(sharedBytes * 100 / allBytes) : 0;
    return readSharedStrings(sharedPart_, progress);
}

bool XlsxReader::readStyles(const QString& part) {
    auto stream = package_->open(part, limits_.otherPart, limits_.text);
    if (!stream)
        return true; // no styles: no dates
    QHash<int, bool> customIsDate;
    // <xf> elements also stand in <cellStyleXfs>, which cells do not refer to. Counting those
    // would shift each index that follows.
    bool inCellXfs = false;
    while (!stream->xml.atEnd()) {
        const auto token = stream->next();
        if (token == QXmlStreamReader::Invalid)
            return fail(stream->errorText());
        const auto name = stream->xml.name();
        if (token == QXmlStreamReader::EndElement && name == QLatin1String("cellXfs"))
            inCellXfs = false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const auto a = stream->xml.attributes();
        if (name == QLatin1String("numFmt")) {
            // A code given here replaces the built-in meaning of the same id. The file format puts
            // <numFmts> before <cellXfs>, so the custom codes are known when the styles ask for
            // them.
            customIsDate.insert(a.value(QLatin1String("numFmtId")).toInt(),
                                formatCodeIsDate(a.value(QLatin1String("formatCode"))));
        } else if (name == QLatin1String("cellXfs")) {
            inCellXfs = true;
        } else if (name == QLatin1String("xf") && inCellXfs) {
            const int id = a.value(QLatin1String("numFmtId")).toInt();
            // The position in dateStyles_ is the number a cell carries in its "s" attribute, so
            // exactly one entry is added per <xf>, date or not.
            dateStyles_.append(customIsDate.contains(id) ? customIsDate.value(id) : builtInFormatIsDate(id));
        }
    }
    return true;
}

bool XlsxReader::readSharedStrings(const QString& part, ProgressSink& progress) {
    auto stream = package_->open(part, limits_.sharedStrings, limits_.text);
    if (!stream)
        return fail(QStringLiteral("в книге нет части ") + part + QStringLiteral(" (общие строки)"));
    // The gauge moves and Stop is heard at every block read, also inside one long string.
    stream->poll = [&] {
        // The bytes fed can exceed a wrongly stated size, so they are capped and the strings never
        // go past their own share of the gauge.
        progress.setPercent(stream->size > 0 ? int(std::min<qint64>(stream->size, stream->fed) *
                                                   sharedPercent_ / stream->size)
                                             : 0);
        return !progress.stopped();
    };
    auto halt = [this] {
        stopped_ = true;
        return false;
    };
    // Asked once before the first block, so a stop that is already pending costs no reading.
    if (!stream->poll())
        return halt();
    while (!stream->xml.atEnd()) {
        const auto token = stream->next();
        if (stream->stopped)
            return halt();
        if (token == QXmlStreamReader::Invalid)
            return fail(stream->errorText());
        if (token == QXmlStreamReader::StartElement && stream->xml.name() == QLatin1String("si")) {
            QString text = stream->runsText();
            if (stream->stopped)
                return halt();
            if (stream->failed())
                return fail(stream->errorText());
            // Every <si> adds one entry, an empty one as well, because cells refer to strings by
            // position. The texts lie end to end as UTF-8 in one array, which saves a separate
            // allocation per string; the lengths are kept in UTF-16 units, counted after escapes
            // and line breaks are settled.
            const QString stored = storedText(std::move(text));
            sharedUtf8_.append(stored.toUtf8());
            sharedEnds_.append(quint32(sharedUtf8_.size()));
            sharedLengths_.append(quint32(stored.size()));
        }
    }
    if (stream->failed())
        return fail(stream->errorText());
    sharedUtf8_.squeeze();
    sharedEnds_.squeeze();
    sharedLengths_.squeeze();
    return true;
}

// Splits "AB12" into column 1 * 26 + 2 = 28 and row 12. Only ASCII letters followed by ASCII
// digits are taken: "A", "12", "A0" and "$A$1" give false, and then column and row are left
// untouched.
bool XlsxReader::parseCellReference(QStringView reference, int& column, int& row) {
    qsizetype i = 0;
    qint64 col = 0;
    while (i < reference.size() && reference[i].isLetter() && reference[i].unicode() < 128) {
        // Capped at one past the sheet's limit, so a long run of letters cannot overflow and the
        // caller still sees a column that is out of range. The row is capped in the same way.
        col = std::min<qint64>(col * 26 + (reference[i].toUpper().unicode() - 'A' + 1),
                               kXlsxMaxSheetColumns + 1);
        ++i;
    }
    if (i == 0 || i == reference.size())
        return false;
    qint64 r = 0;
    for (; i < reference.size(); ++i) {
        if (!reference[i].isDigit() || reference[i].unicode() >= 128)
            return false;
        r = std::min<qint64>(r * 10 + (reference[i].unicode() - '0'), qint64(kXlsxMaxSheetRows) + 1);
    }
    if (r < 1)
        return false;
    column = int(col);
    row = int(r);
    return true;
}

QString XlsxReader::dateText(double serial, bool date1904) {
    double day = std::floor(serial);
    // The fraction is rounded to whole seconds, as a binary fraction seldom hits one exactly.
    // 45000.5 gives 43,200 seconds and the text "15.03.2023 12:00:00"; 45000.999999 rounds up to
    // 86,400, which is carried into the next day and gives "16.03.2023".
    qint64 seconds = qint64(std::llround((serial - day) * 86400.0));
    if (seconds >= 86400) {
        day += 1;
        seconds -= 86400;
    }
    const QTime time = QTime(0, 0).addSecs(int(seconds));
    const QString timeText = time.toString(QStringLiteral("hh:mm:ss"));
    // In the 1900 system a serial below one day is a time alone: 0.75 gives "18:00:00". In the
    // 1904 system day 0 is a real date, so the same value gives "01.01.1904 18:00:00".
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

bool XlsxReader::cellText(QStringView type, int style, const QString& value, QString& text) const {
    // For a shared string this gives an empty text, filled in below. False is returned only for an
    // index that leads to no string; other values that cannot be interpreted stay as their raw
    // text.
    text = cellValueText(type, style, value);
    if (type != QLatin1String("s"))
        return true;
    const int index = sharedIndex(value);
    if (index < 0)
        return false;
    // A string used again in the next cell (a column of one category, a long text copied down) is
    // decoded once and shared.
    if (index != lastShared_) {
        const quint32 begin = index == 0 ? 0 : sharedEnds_[index - 1];
        lastSharedText_ = QString::fromUtf8(sharedUtf8_.constData() + begin, sharedEnds_[index] - begin);
        lastShared_ = index;
    }
    text = lastSharedText_;
    return true;
}

// Gives -1 for a value that is no number, is negative or lies past the last string, so callers
// need a single check.
int XlsxReader::sharedIndex(const QString& value) const {
    bool ok = false;
    const int index = value.trimmed().toInt(&ok);
    return ok && index >= 0 && index < sharedEnds_.size() ? index : -1;
}

// Turns a cell's raw value into the text a tab shows, by the cell's type. A missing type reaches
// the end of the function and is treated as a number. Values that do not parse as their type says
// are returned unchanged, so nothing from the sheet is lost.
QString XlsxReader::cellValueText(QStringView type, int style, const QString& value) const {
    if (type == QLatin1String("s"))
        return {};
    if (type == QLatin1String("b"))
        return booleanText(value.trimmed() == QLatin1String("1") || value.trimmed() == QLatin1String("true"));
    if (type == QLatin1String("str") || type == QLatin1String("inlineStr") || type == QLatin1String("e"))
        return storedText(value);
    if (type == QLatin1String("d")) {
        const QDateTime when = QDateTime::fromString(value.trimmed(), Qt::ISODate);
        if (!when.isValid())
            return value;
        // "2024-03-05T14:30:00" becomes "05.03.2024 14:30:00". Midnight is dropped, so a plain
        // date stays a plain date.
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
    // A cell without a style has -1 here; it and an index past the styles read count as no date.
    return numberText(number, style >= 0 && style < dateStyles_.size() && dateStyles_[style], date1904_);
}

QString XlsxReader::numberText(double value, bool dateFormat, bool date1904) {
    // Serial 2958465 is 31.12.9999 in the 1900 system. Negative and larger values are written as
    // plain numbers even in a date format.
    if (dateFormat && value >= 0 && value < 2958466)
        return dateText(value, date1904);
    return text::writeNumber(value);
}

// Turns CR LF, a lone CR and a lone LF each into one CR LF. A pair is taken as a single break, so
// running a text through here twice changes nothing.
QString XlsxReader::withCrLf(QString text) {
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

// Hands the sheet to `handler` one row at a time, with columns ascending and only cells that have
// text. Stopped means that either the handler returned false or the progress sink asked for it;
// rows handed over before a stop or a failure stay with the handler. The same Row object is reused
// and its lists are cleared after each call.
XlsxReader::ReadResult XlsxReader::readRows(const RowHandler& handler, ProgressSink& progress) {
    lastShared_ = -1;
    lastSharedText_.clear();
    lastRow_ = 0;
    lastColumn_ = 0;
    if (!package_ || sheetPart_.isEmpty()) {
        error_ = QStringLiteral("книга не открыта");
        return ReadResult::Failed;
    }
    auto stream = package_->open(sheetPart_, limits_.sheetXml, limits_.text);
    if (!stream) {
        error_ = QStringLiteral("в книге нет части ") + sheetPart_;
        return ReadResult::Failed;
    }
    QXmlStreamReader& xml = stream->xml;
    // The sheet takes the gauge after the shared strings.
    auto reportProgress = [&] {
        // Percent of the sheet's own bytes, then scaled into what the strings left free. With
        // sharedPercent_ = 25 and half of the sheet read the gauge shows 25 + 50 * 75 / 100 = 62.
        const qint64 done = stream->size > 0 ? std::min(stream->size, stream->fed) * 100 / stream->size : 0;
        progress.setPercent(sharedPercent_ + int(done * (100 - sharedPercent_) / 100));
    };
    // The gauge moves and Stop is heard at every block read (also inside a long text, and among cells
    // without a value) and at every row: a handler's work on one block's rows may take long.
    stream->poll = [&] {
        reportProgress();
        return !progress.stopped();
    };
    if (!stream->poll())
        return ReadResult::Stopped;
    Row row;
    // Both counters serve sheets that leave out the "r" attributes: a row without a number follows
    // the previous row element, and a cell without a reference stands right of the previous cell.
    qint64 nextRowNumber = 1;
    qint64 nextColumn = 1;
    bool inSheetData = false;
    auto flushRow = [&]() -> bool {
        // Rows without any text are not reported, so the handler may see gaps between row numbers
        // and has to go by row.number.
        const bool go = row.columns.isEmpty() || handler(row);
        row.columns.clear();
        row.texts.clear();
        row.shared.clear();
        return go;
    };
    auto failed = [&](const QString& why) {
        error_ = why;
        return ReadResult::Failed;
    };
    while (!xml.atEnd()) {
        const auto token = stream->next();
        if (stream->stopped)
            return ReadResult::Stopped;
        if (token == QXmlStreamReader::Invalid)
            return failed(stream->errorText());
        if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("sheetData"))
            inSheetData = false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("sheetData")) {
            inSheetData = true;
            continue;
        }
        // Only cells inside <sheetData> matter; elements before and after it, such as column
        // widths or merged ranges, are passed over.
        if (!inSheetData)
            continue;
        if (name == QLatin1String("row")) {
            bool ok = false;
            const qint64 number = xml.attributes().value(QLatin1String("r")).toLongLong(&ok);
            // The row gathered so far is handed over before row.number changes, since the handler
            // would otherwise get it under the next row's number.
            if (!flushRow() || !stream->poll())
                return ReadResult::Stopped;
            const qint64 rowNumber = ok && number >= 1 ? number : nextRowNumber;
            if (rowNumber > kXlsxMaxSheetRows)
                return failed(QStringLiteral("строка ") + QString::number(rowNumber) +
                              QStringLiteral(" за пределами листа (в листе не больше ") +
                              QString::number(kXlsxMaxSheetRows) + QStringLiteral(" строк)"));
            row.number = int(rowNumber);
            nextRowNumber = rowNumber + 1;
            nextColumn = 1;
            // cells arrive inside the row; they are reported at the next row or the end
            continue;
        }
        if (name != QLatin1String("c"))
            continue;
        const auto a = xml.attributes();
        qint64 column = nextColumn;
        qint64 rowNumber = row.number;
        const auto reference = a.value(QLatin1String("r"));
        if (!reference.isEmpty()) {
            int c = 0, r = 0;
            // A reference that does not parse is ignored, and the cell is placed by counting
            // instead.
            if (parseCellReference(reference, c, r)) {
                column = c;
                rowNumber = r;
            }
        }
        if (rowNumber < 1)
            rowNumber = 1; // a cell before any row element
        if (column > kXlsxMaxSheetColumns || rowNumber > kXlsxMaxSheetRows)
            return failed(outsideSheetText(reference.isEmpty()
                                               ? cellName(int(std::min<qint64>(column, 1 << 20)), rowNumber)
                                               : reference.toString()));
        if (rowNumber != row.number) { // a cell outside its row element: treat it as the row's
            // The cells gathered until now belong to another row number, so they must go out
            // first. This is also the path of a cell that comes before any row element, with
            // rowNumber just set to 1.
            if (!flushRow() || !stream->poll())
                return ReadResult::Stopped;
            row.number = int(rowNumber);
        }
        nextColumn = column + 1;
        const QString type = a.value(QLatin1String("t")).toString();
        const int style = a.hasAttribute(QLatin1String("s")) ? a.value(QLatin1String("s")).toInt() : -1;
        // the value: <v> (also the cached result of a formula) or an inline <is>
        QString value;
        bool hasValue = false;
        // Depth 1 is the inside of <c>. <v> and <is> are read to their end tags by the helpers and
        // so leave depth alone; other children, such as a formula's <f>, are counted in and out
        // and their text is dropped.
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
                    value = stream->runsText();
                    hasValue = true;
                } else {
                    ++depth;
                }
            }
        }
        if (stream->stopped)
            return ReadResult::Stopped;
        if (stream->failed() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            return failed(stream->errorText());
        // Counted before the checks for a value, so a cell that has only formatting still extends
        // the used range, although the handler never hears of it.
        lastRow_ = std::max(lastRow_, int(rowNumber));
        lastColumn_ = std::max(lastColumn_, int(column));
        if (!hasValue)
            continue;
        QString text;
        int shared = -1;
        // In this mode the handler gets the string's index and an empty text and looks the string
        // up itself. Other cells get the index -1, so the two kinds can be told apart.
        const bool byIndex = sharedByIndex_ && type == QLatin1String("s");
        if (byIndex)
            shared = sharedIndex(value);
        if (byIndex ? shared < 0 : !cellText(type, style, value, text)) {
            const QString cell = cellName(int(column), rowNumber);
            return failed(
                sharedPart_.isEmpty()
                    ? QStringLiteral("ячейка ") + cell +
                          QStringLiteral(" ссылается на общую строку, а части общих строк в книге нет")
                    : QStringLiteral("ячейка ") + cell + QStringLiteral(" ссылается на общую строку ") +
                          value.trimmed() + QStringLiteral(", а в ") + sharedPart_ + QStringLiteral(" их ") +
                          QString::number(sharedEnds_.size()));
        }
        // Empty texts are left out in both modes; by index, the stored length answers this without
        // decoding the string.
        if (byIndex ? sharedLengths_[shared] == 0 : text.isEmpty())
            continue;
        const int col = int(column);
        if (!row.columns.isEmpty() && row.columns.last() >= col) { // out of order: keep columns sorted
            // Cells normally arrive from left to right and are appended. For a late one, say
            // column 3 after 1 and 5, the binary search gives position 1 and all lists get the
            // insertion at the same place. A column that comes twice keeps the later value.
            qsizetype at =
                std::lower_bound(row.columns.begin(), row.columns.end(), col) - row.columns.begin();
            if (at < row.columns.size() && row.columns[at] == col) {
                row.texts[at] = std::move(text);
                if (sharedByIndex_)
                    row.shared[at] = shared;
            } else {
                row.columns.insert(at, col);
                row.texts.insert(at, std::move(text));
                if (sharedByIndex_)
                    row.shared.insert(at, shared);
            }
        } else {
            row.columns.append(col);
            row.texts.append(std::move(text));
            if (sharedByIndex_)
                row.shared.append(shared);
        }
    }
    // Checked before the last flush, so the row that was being read when the part broke off is
    // never handed over half complete.
    if (stream->failed()) // the part ended before the sheet did
        return failed(stream->errorText());
    // The last row has no following row element to push it out, so it is handed over here.
    if (!flushRow())
        return ReadResult::Stopped;
    progress.setPercent(100);
    return ReadResult::Done;
}

// A format code, when there is one, decides alone; the id counts only if the code is empty.
bool XlsxReader::numberFormatIsDate(int builtInId, QStringView customCode) {
    return customCode.isEmpty() ? builtInFormatIsDate(builtInId) : formatCodeIsDate(customCode);
}

} // namespace gridora::app
