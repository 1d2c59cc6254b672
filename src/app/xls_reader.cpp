#include "app/xls_reader.h"

#include "app/compound_file.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace gridora::app {

namespace {

// Record types (BIFF2 numbers where later versions moved them).
enum : quint16 {
    kBlank2 = 0x0001,
    kInteger2 = 0x0002,
    kNumber2 = 0x0003,
    kLabel2 = 0x0004,
    kBoolErr2 = 0x0005,
    kFormula = 0x0006, // BIFF2, BIFF5 and BIFF8
    kString2 = 0x0007,
    kBof2 = 0x0009,
    kEof = 0x000A,
    kFormat2 = 0x001E, // BIFF2 and BIFF3
    kDateMode = 0x0022,
    kFilePass = 0x002F,
    kContinue = 0x003C,
    kCodePage = 0x0042,
    kXf2 = 0x0043,
    kIxfe = 0x0044,
    kRk2 = 0x007E,
    kBoundSheet = 0x0085,
    kMulRk = 0x00BD,
    kMulBlank = 0x00BE,
    kRString = 0x00D6,
    kXf = 0x00E0, // BIFF5 and BIFF8
    kSst = 0x00FC,
    kLabelSst = 0x00FD,
    kBlank = 0x0201,
    kNumber = 0x0203,
    kLabel = 0x0204,
    kBoolErr = 0x0205,
    kFormula3 = 0x0206,
    kString = 0x0207,
    kBof3 = 0x0209,
    kXf3 = 0x0243,
    kRk = 0x027E,
    kFormula4 = 0x0406,
    kBof4 = 0x0409,
    kFormat = 0x041E, // BIFF4 to BIFF8
    kXf4 = 0x0443,
    kBof = 0x0809, // BIFF5 and BIFF8
};

// Substream kinds in a BOF record.
constexpr quint32 kGlobalsKind = 0x0005;
constexpr quint32 kWorksheetKind = 0x0010;
constexpr quint32 kWorkspaceKind = 0x0100;

bool isBof(quint32 type) {
    return type == kBof2 || type == kBof3 || type == kBof4 || type == kBof;
}

// One record: bounds-checked little-endian reads that give 0 past its end.
struct Record {
    quint32 type = 0;
    const uchar* data = nullptr;
    qsizetype size = 0;
    qsizetype offset = 0; // of its header in the stream

    quint32 u8(qsizetype at) const { return at >= 0 && at < size ? data[at] : 0; }
    quint32 u16(qsizetype at) const { return u8(at) | (u8(at + 1) << 8); }
    quint32 u32(qsizetype at) const { return u16(at) | (u16(at + 2) << 16); }
    double f64(qsizetype at) const {
        double value = 0;
        if (at >= 0 && at + 8 <= size)
            std::memcpy(&value, data + at, 8);
        return value;
    }
};

// The records of a workbook stream one after another.
class Records {
public:
    explicit Records(const QByteArray& stream, qsizetype from = 0) : s_(stream), at_(from) {}
    // The next record; false at the end of the stream, with cut() when a record runs past it.
    bool next(Record& r) {
        if (at_ >= s_.size())
            return false;
        if (at_ + 4 > s_.size()) {
            cut_ = true;
            return false;
        }
        const auto* p = reinterpret_cast<const uchar*>(s_.constData()) + at_;
        r.type = p[0] | (p[1] << 8);
        r.size = p[2] | (p[3] << 8);
        r.offset = at_;
        r.data = p + 4;
        if (at_ + 4 + r.size > s_.size()) {
            cut_ = true;
            return false;
        }
        at_ += 4 + r.size;
        return true;
    }
    // The next record's type without moving on (0 at the end).
    quint32 peekType() const {
        if (at_ + 4 > s_.size())
            return 0;
        return quint8(s_[at_]) | (quint8(s_[at_ + 1]) << 8);
    }
    bool cut() const { return cut_; }
    qsizetype position() const { return at_; }

private:
    const QByteArray& s_;
    qsizetype at_;
    bool cut_ = false;
};

// A record and the CONTINUE records after it, read as one run of bytes. BIFF8 texts split between two
// records restart with a flags byte (8-bit or 16-bit characters) at the start of the next.
class Pieces {
public:
    struct Piece {
        const uchar* data;
        qsizetype size;
    };

    // The record from `at` on, and the CONTINUE records that follow it (the reader moves past them).
    Pieces(const Record& r, qsizetype at, Records& records) {
        parts_.append({r.data + qMin(at, r.size), r.size - qMin(at, r.size)});
        Record c;
        while (records.peekType() == kContinue && records.next(c))
            parts_.append({c.data, c.size});
    }
    Pieces(const Record& r, qsizetype at) {
        parts_.append({r.data + qMin(at, r.size), r.size - qMin(at, r.size)});
    }

    bool ok() const { return ok_; }
    // Where the next byte is read (null past the end).
    const uchar* here() {
        settle();
        return part_ < parts_.size() ? parts_[part_].data + at_ : nullptr;
    }
    quint32 u8() {
        settle();
        if (part_ >= parts_.size()) {
            ok_ = false;
            return 0;
        }
        return parts_[part_].data[at_++];
    }
    quint32 u16() {
        const quint32 low = u8();
        return low | (u8() << 8);
    }
    quint32 u32() {
        const quint32 low = u16();
        return low | (u16() << 16);
    }
    void skip(qint64 count) {
        while (count > 0 && ok_) {
            settle();
            if (part_ >= parts_.size()) {
                ok_ = false;
                return;
            }
            const qsizetype take = qsizetype(qMin<qint64>(count, parts_[part_].size - at_));
            at_ += take;
            count -= take;
        }
    }
    // `count` bytes, across records as they come (texts of BIFF2 to BIFF5).
    QByteArray bytes(qint64 count) {
        QByteArray out;
        while (count > 0 && ok_) {
            settle();
            if (part_ >= parts_.size()) {
                ok_ = false;
                break;
            }
            const qsizetype take = qsizetype(qMin<qint64>(count, parts_[part_].size - at_));
            out.append(reinterpret_cast<const char*>(parts_[part_].data + at_), take);
            at_ += take;
            count -= take;
        }
        return out;
    }
    // `count` BIFF8 characters, 16-bit when `wide`; at a record boundary the next record's first byte
    // says anew whether they are 8-bit or 16-bit.
    void chars(quint32 count, bool wide, QString& out) {
        out.reserve(out.size() + qsizetype(count));
        quint32 done = 0;
        while (done < count && ok_) {
            if (part_ >= parts_.size()) {
                ok_ = false;
                return;
            }
            if (at_ >= parts_[part_].size) {
                ++part_;
                at_ = 0;
                if (part_ >= parts_.size()) {
                    ok_ = false;
                    return;
                }
                if (parts_[part_].size > 0)
                    wide = parts_[part_].data[at_++] & 1;
                continue;
            }
            const uchar* p = parts_[part_].data + at_;
            const qsizetype available = parts_[part_].size - at_;
            if (wide) {
                const qsizetype take = qMin<qsizetype>(available / 2, qsizetype(count - done));
                if (take == 0) { // half a character before the boundary
                    ok_ = false;
                    return;
                }
                for (qsizetype i = 0; i < take; ++i)
                    out.append(QChar(char16_t(p[2 * i] | (p[2 * i + 1] << 8))));
                at_ += 2 * take;
                done += quint32(take);
            } else {
                const qsizetype take = qMin<qsizetype>(available, qsizetype(count - done));
                out.append(QLatin1StringView(reinterpret_cast<const char*>(p), take));
                at_ += take;
                done += quint32(take);
            }
        }
    }

private:
    // Past the end of a record into the next.
    void settle() {
        while (part_ < parts_.size() && at_ >= parts_[part_].size) {
            ++part_;
            at_ = 0;
        }
    }

    QList<Piece> parts_;
    qsizetype part_ = 0;
    qsizetype at_ = 0;
    bool ok_ = true;
};

// The code page of the texts of BIFF2 to BIFF5 books (BIFF8 keeps its texts in Unicode). Single-byte
// code pages go through a table of one character per byte, so a code page with combining marks
// (Vietnamese 1258) gives exactly the characters its bytes stand for, none joined or held back.
class CodePage {
public:
    CodePage() { setLatin1(); }

    void set(int codePage) {
        setLatin1();
        multiByte_.clear();
        QByteArray name;
        switch (codePage) {
        case 367:  // ASCII
        case 1200: // UTF-16: only BIFF8, whose texts say their own width
            return;
        case 32768:
        case 10000:
            name = "macintosh";
            break;
        case 32769:
            name = "windows-1252";
            break;
        case 10006:
            name = "x-mac-greek";
            break;
        case 10007:
            name = "x-mac-cyrillic";
            break;
        case 10029:
            name = "x-mac-centraleurroman";
            break;
        case 10079:
            name = "x-mac-icelandic";
            break;
        case 10081:
            name = "x-mac-turkish";
            break;
        default:
            break;
        }
        QList<QByteArray> names;
        if (!name.isEmpty())
            names.append(name);
        const QByteArray number = QByteArray::number(codePage);
        names.append({"windows-" + number, "ibm-" + number, "cp" + number});
        for (const QByteArray& candidate : std::as_const(names)) {
            QStringDecoder decoder(candidate.constData(), QStringDecoder::Flag::Stateless);
            if (!decoder.isValid())
                continue;
            if (codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950 ||
                codePage == 1361) {
                multiByte_ = candidate;
                return;
            }
            // Every byte after a line feed, decoded in one call (a decoder is slow to start): a line feed
            // joins with no mark, so each byte gives its own character. Bytes one by one otherwise.
            QByteArray all;
            for (int b = 0; b < 256; ++b)
                all.append(char(b)).append('\n');
            const QString decoded = decoder.decode(all);
            bool apart = decoded.size() == 512;
            for (qsizetype i = 1; apart && i < 512; i += 2)
                apart = decoded[i] == u'\n';
            for (int b = 0; b < 256; ++b) {
                if (apart) {
                    table_[size_t(b)] = decoded[2 * b].unicode();
                    continue;
                }
                const char byte = char(b);
                const QString one = decoder.decode(QByteArrayView(&byte, 1));
                table_[size_t(b)] = one.size() == 1 ? one[0].unicode() : char16_t(0xFFFD);
            }
            return;
        }
    }

    QString decode(const QByteArray& bytes) const {
        if (!multiByte_.isEmpty()) {
            QStringDecoder decoder(multiByte_.constData(), QStringDecoder::Flag::Stateless);
            return decoder.decode(bytes);
        }
        QString out(bytes.size(), Qt::Uninitialized);
        char16_t* o = reinterpret_cast<char16_t*>(out.data());
        for (qsizetype i = 0; i < bytes.size(); ++i)
            o[i] = table_[quint8(bytes[i])];
        return out;
    }

private:
    void setLatin1() {
        for (int b = 0; b < 256; ++b)
            table_[size_t(b)] = char16_t(b);
    }

    std::array<char16_t, 256> table_{};
    QByteArray multiByte_;
};

QString errorCodeText(quint32 code) {
    switch (code) {
    case 0x00:
        return QStringLiteral("#NULL!");
    case 0x07:
        return QStringLiteral("#DIV/0!");
    case 0x0F:
        return QStringLiteral("#VALUE!");
    case 0x17:
        return QStringLiteral("#REF!");
    case 0x1D:
        return QStringLiteral("#NAME?");
    case 0x24:
        return QStringLiteral("#NUM!");
    case 0x2B:
        return QStringLiteral("#GETTING_DATA");
    default:
        return QStringLiteral("#N/A");
    }
}

// The value of an RK record: a 30-bit integer or the upper 30 bits of a double, perhaps divided by 100.
double rkValue(quint32 rk) {
    double value = 0;
    if (rk & 2) {
        value = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, 8);
    }
    return (rk & 1) ? value / 100 : value;
}

QString cellName(int column, int row) {
    QString letters;
    for (int c = column; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(char16_t(u'A' + (c - 1) % 26)));
    return letters + QString::number(row);
}

} // namespace

// A cell of the sheet: 16 bytes, its text made when the row is handed out.
struct XlsCell {
    enum Kind : quint8 { Number, Text, Shared, Boolean, Error };
    quint16 row = 0; // 0-based, as the records give them
    quint8 column = 0;
    Kind kind = Number;
    quint16 style = 0;  // the XF index, or kBiff2Format | the format index of a BIFF2 cell without XF records
    double number = 0;  // a number; for texts the place in the text pool, for shared strings the index
    quint32 length = 0; // a text's length in the pool; a boolean's or error's value
};
static_assert(sizeof(XlsCell) <= 24);

constexpr quint16 kBiff2Format = 0x8000;

struct XlsReader::Book {
    int biff = 8;
    bool date1904 = false;
    CodePage codePage;
    bool codePageSet = false;
    QHash<int, QString> formats;
    int implicitFormats = 0; // BIFF2 to BIFF4 number their formats by order
    QList<quint16> xfFormats;
    quint32 ixfe = 0;
    QString sharedText;
    QList<quint32> sharedEnds;
    QList<XlsCell> cells;
    QString texts;
    bool ordered = true;
    int lastRow = -1;
    int lastColumn = -1;

    qint64 memory() const {
        return qint64(cells.capacity()) * qint64(sizeof(XlsCell)) + texts.capacity() * 2 +
               sharedText.capacity() * 2 + sharedEnds.capacity() * 4;
    }

    // A BIFF2 to BIFF5 text of the code page, or a BIFF8 text (its flags byte first).
    QString byteText(Pieces& in, quint32 count) { return codePage.decode(in.bytes(count)); }
    QString unicodeText(Pieces& in, quint32 count) {
        const quint32 flags = in.u8();
        quint32 runs = 0;
        quint32 extended = 0;
        if (flags & 0x08)
            runs = in.u16();
        if (flags & 0x04)
            extended = in.u32();
        QString out;
        in.chars(count, flags & 1, out);
        in.skip(qint64(runs) * 4);
        in.skip(extended);
        return out;
    }
    // A text with its count in front (8-bit or 16-bit).
    QString countedText(Pieces& in, bool countIs16) {
        const quint32 count = countIs16 ? in.u16() : in.u8();
        return biff == 8 ? unicodeText(in, count) : byteText(in, count);
    }

    bool styleIsDate(quint16 style) const {
        int format = 0;
        if (style & kBiff2Format)
            format = style & 0x3F;
        else if (style < xfFormats.size())
            format = xfFormats[style];
        else
            return false;
        const QString code = formats.value(format);
        // BIFF2 to BIFF4 store every format they use: their numbers are no built-in formats.
        if (code.isEmpty() && biff < 5)
            return false;
        return XlsxReader::numberFormatIsDate(format, code);
    }
};

XlsReader::XlsReader() = default;
XlsReader::~XlsReader() = default;

bool XlsReader::fail(const QString& text) {
    error_ = text;
    book_.reset();
    return false;
}

bool XlsReader::stop() {
    stopped_ = true;
    error_.clear();
    book_.reset();
    return false;
}

qint64 XlsReader::memoryUsed() const {
    return book_ ? book_->memory() : 0;
}

bool XlsReader::isBareBiff(const QByteArray& head) {
    if (head.size() < 4)
        return false;
    const quint32 type = quint8(head[0]) | (quint8(head[1]) << 8);
    const quint32 size = quint8(head[2]) | (quint8(head[3]) << 8);
    return isBof(type) && size >= 4 && size <= 20;
}

bool XlsReader::open(const QString& path) {
    NullProgress progress;
    return open(path, progress);
}

bool XlsReader::open(const QString& path, ProgressSink& progress) {
    stopped_ = false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("файл не найден или не открывается"));
    if (file.size() > limits_.file)
        return fail(QStringLiteral("файл больше ") + QString::number(limits_.file >> 20) +
                    QStringLiteral(" МБ: книга XLS не бывает такой большой"));
    // The file is read in blocks with the gauge's first fifth and Stop heard between them, the records
    // with the rest.
    constexpr int kFilePercent = 20;
    constexpr qint64 kBlock = qint64(8) << 20;
    QByteArray bytes(qsizetype(file.size()), Qt::Uninitialized);
    qint64 done = 0;
    while (done < bytes.size()) {
        if (progress.stopped())
            return stop();
        const qint64 got = file.read(bytes.data() + done, std::min(kBlock, bytes.size() - done));
        if (got <= 0)
            return fail(QStringLiteral("файл не читается: ") + file.errorString());
        done += got;
        progress.setPercent(int(done * kFilePercent / bytes.size()));
    }
    ScaledProgress records(progress, kFilePercent, 100);
    return openData(std::move(bytes), records);
}

bool XlsReader::openData(QByteArray bytes) {
    NullProgress progress;
    return openData(std::move(bytes), progress);
}

bool XlsReader::openData(QByteArray bytes, ProgressSink& progress) {
    stopped_ = false;
    textCharacters_ = 0;
    if (!readBook(std::move(bytes), progress))
        return false;
    // What readRows() will hand out: a later record of the same cell replaces the earlier one.
    const Book& book = *book_;
    for (qsizetype i = 0; i < book.cells.size(); ++i) {
        const XlsCell& cell = book.cells[i];
        if (i + 1 < book.cells.size() && book.cells[i + 1].row == cell.row &&
            book.cells[i + 1].column == cell.column)
            continue;
        if (cell.kind == XlsCell::Text)
            textCharacters_ += cell.length;
        else if (cell.kind == XlsCell::Shared)
            textCharacters_ +=
                book.sharedEnds[cell.length] - (cell.length == 0 ? 0 : book.sharedEnds[cell.length - 1]);
    }
    return true;
}

bool XlsReader::readBook(QByteArray bytes, ProgressSink& progress) {
    error_.clear();
    sheetName_.clear();
    biff_ = 0;
    lastRow_ = 0;
    lastColumn_ = 0;
    book_ = std::make_unique<Book>();
    if (bytes.size() > limits_.file)
        return fail(QStringLiteral("файл больше ") + QString::number(limits_.file >> 20) +
                    QStringLiteral(" МБ: книга XLS не бывает такой большой"));
    QByteArray stream;
    // A compound file's stream is gathered from its sectors first: that takes the gauge's first part.
    constexpr int kGatheringPercent = 15;
    const bool gathered = CompoundFile::hasSignature(bytes);
    if (gathered) {
        CompoundFile compound;
        if (!compound.open(std::move(bytes)))
            return fail(compound.errorText());
        if (compound.hasEntry(QStringLiteral("EncryptedPackage")))
            return fail(kWorkbookPasswordText);
        ScaledProgress gathering(progress, 0, kGatheringPercent);
        if (!compound.stream({QStringLiteral("Workbook"), QStringLiteral("Book")}, stream, gathering))
            return compound.stopped() ? stop() : fail(compound.errorText());
    } else if (isBareBiff(bytes)) {
        stream = std::move(bytes);
    } else {
        return fail(QStringLiteral("это не книга XLS (файл не начинается ни с заголовка составного файла, ни "
                                   "с записи BOF)"));
    }

    Book& book = *book_;
    // Progress goes by the place in the workbook stream, read from its start to the sheet's end.
    ScaledProgress scanning(progress, gathered ? kGatheringPercent : 0, 100);
    ProgressTicker ticker(scanning, stream.size(), qint64(1) << 20);
    const auto* streamStart = reinterpret_cast<const uchar*>(stream.constData());
    Records records(stream);
    Record r;
    if (!records.next(r) || !isBof(r.type))
        return fail(QStringLiteral("поток книги не начинается с записи BOF: это не книга XLS"));
    quint32 kind = r.u16(2);
    switch (r.type) {
    case kBof2:
        book.biff = 2;
        break;
    case kBof3:
        book.biff = 3;
        break;
    case kBof4:
        book.biff = 4;
        break;
    default:
        book.biff = r.u16(0) == 0x0600 ? 8 : r.u16(0) == 0x0500 ? 5 : r.size >= 16 ? 8 : 5;
        break;
    }
    biff_ = book.biff;
    // Texts of BIFF2 to BIFF5 are Latin-1 until a CODEPAGE record says otherwise.

    // The records that set the book's rules; they come in the globals, or in a BIFF2–BIFF4 sheet file
    // before its cells. False with the error for a book that cannot be read.
    auto common = [&](const Record& rec) -> bool {
        switch (rec.type) {
        case kFilePass:
            return fail(kWorkbookPasswordText);
        case kCodePage: // the first one counts (a forged book could repeat it at each record)
            if (book.biff < 8 && !book.codePageSet)
                book.codePage.set(int(rec.u16(0)));
            book.codePageSet = true;
            return true;
        case kDateMode:
            book.date1904 = rec.u16(0) == 1;
            return true;
        case kFormat2:
        case kFormat: {
            int id = 0;
            QString code;
            if (book.biff >= 5) {
                id = int(rec.u16(0));
                Pieces p(rec, 2);
                code = book.countedText(p, book.biff == 8);
            } else {
                id = book.implicitFormats++;
                Pieces p(rec, rec.type == kFormat ? 2 : 0);
                code = book.countedText(p, false);
            }
            if (book.formats.size() < 65536)
                book.formats.insert(id, code);
            return true;
        }
        case kXf2:
        case kXf3:
        case kXf4:
        case kXf:
            if (book.xfFormats.size() < 65536)
                book.xfFormats.append(quint16(rec.type == kXf    ? rec.u16(2)
                                              : rec.type == kXf2 ? rec.u8(2) & 0x3F
                                                                 : rec.u8(1)));
            return true;
        default:
            return true;
        }
    };

    qsizetype sheetAt = -1;
    if (kind == kGlobalsKind || kind == kWorkspaceKind) {
        qsizetype firstWorksheet = -1;
        bool otherSheets = false;
        bool ended = false;
        while (records.next(r)) {
            if (!ticker.tick(r.offset))
                return stop();
            if (r.type == kEof) {
                ended = true;
                break;
            }
            if (!common(r))
                return false;
            if (r.type == kBoundSheet) {
                // Its place, visibility, kind (0 worksheet, 1 macro sheet, 2 chart, 6 module) and name.
                if (r.u8(5) != 0) {
                    otherSheets = true;
                } else if (firstWorksheet < 0) {
                    firstWorksheet = qsizetype(r.u32(0));
                    Pieces p(r, 6);
                    sheetName_ = book.countedText(p, false);
                }
            } else if (r.type == kSst) {
                Pieces p(r, 8, records);
                const quint32 count = r.u32(4);
                for (quint32 i = 0; i < count; ++i) {
                    if ((i & 0xFFF) == 0 && p.here() && !ticker.tick(p.here() - streamStart))
                        return stop();
                    const quint32 length = p.u16();
                    QString text = book.unicodeText(p, length);
                    if (!p.ok())
                        break; // a table that says it holds more strings than it does: the rest is missing
                    book.sharedText.append(XlsxReader::withCrLf(std::move(text)));
                    book.sharedEnds.append(quint32(book.sharedText.size()));
                    if (book.sharedText.size() > limits_.text)
                        return fail(QStringLiteral("общие строки книги длиннее ") +
                                    QString::number(limits_.text) + QStringLiteral(" символов"));
                    if ((i & 0xFFF) == 0 && book.memory() > limits_.memory)
                        return fail(QStringLiteral("книге нужно больше ") +
                                    QString::number(limits_.memory >> 20) + QStringLiteral(" МБ памяти"));
                }
            }
        }
        if (!ended)
            return fail(QStringLiteral("книга повреждена: её общая часть обрывается"));
        // The first worksheet: where its BOUNDSHEET says, or else the first worksheet substream met.
        Records at(stream, firstWorksheet);
        Record bof;
        if (firstWorksheet > 0 && at.next(bof) && isBof(bof.type) && bof.u16(2) == kWorksheetKind) {
            sheetAt = firstWorksheet;
        } else {
            int depth = 0;
            while (records.next(r)) {
                if (!ticker.tick(r.offset))
                    return stop();
                if (isBof(r.type)) {
                    if (depth == 0 && r.u16(2) == kWorksheetKind) {
                        sheetAt = r.offset;
                        break;
                    }
                    if (depth == 0)
                        otherSheets = true;
                    ++depth;
                } else if (r.type == kEof && depth > 0) {
                    --depth;
                }
            }
        }
        if (sheetAt < 0)
            return fail(otherSheets
                            ? QStringLiteral("в книге нет рабочих листов (только листы диаграмм, макросов "
                                             "или модулей)")
                            : QStringLiteral("в книге нет листов"));
    } else if (kind == kWorksheetKind || (book.biff == 2 && kind == 0)) {
        sheetAt = 0; // a sheet file: the rules come with the sheet
    } else {
        return fail(QStringLiteral("в книге нет рабочих листов (это лист диаграммы, макросов или модуль)"));
    }

    // The sheet's cells.
    const bool biff2 = book.biff == 2;
    const qsizetype valueAt = biff2 ? 7 : 6;
    QString failure;
    auto cellFailure = [&](int row, int column, const QString& why) {
        failure = QStringLiteral("ячейка ") + cellName(column + 1, row + 1) + u' ' + why;
    };
    auto extent = [&](int row, int column) {
        book.lastRow = std::max(book.lastRow, row);
        book.lastColumn = std::max(book.lastColumn, column);
        if (column >= kXlsMaxSheetColumns) {
            failure = QStringLiteral("ячейка ") + cellName(column + 1, row + 1) +
                      QStringLiteral(" за пределами листа (в листе XLS не больше ") +
                      QString::number(kXlsMaxSheetColumns) + QStringLiteral(" столбцов и ") +
                      QString::number(kXlsMaxSheetRows) + QStringLiteral(" строк)");
            return false;
        }
        return true;
    };
    auto add = [&](int row, int column, XlsCell cell) {
        if (!extent(row, column))
            return false;
        if (book.cells.size() >= limits_.cells) {
            failure = QStringLiteral("в листе больше ") + QString::number(limits_.cells) +
                      QStringLiteral(" ячеек: книга повреждена");
            return false;
        }
        cell.row = quint16(row);
        cell.column = quint8(column);
        if (!book.cells.isEmpty()) {
            const XlsCell& last = book.cells.constLast();
            if (last.row > cell.row || (last.row == cell.row && last.column >= cell.column))
                book.ordered = false;
        }
        book.cells.append(cell);
        if ((book.cells.size() & 0xFFFF) == 0 && book.memory() > limits_.memory) {
            failure = QStringLiteral("книге нужно больше ") + QString::number(limits_.memory >> 20) +
                      QStringLiteral(" МБ памяти");
            return false;
        }
        return true;
    };
    auto addText = [&](int row, int column, QString text) {
        if (text.isEmpty())
            return extent(row, column);
        text = XlsxReader::withCrLf(std::move(text));
        XlsCell cell;
        cell.kind = XlsCell::Text;
        cell.number = double(book.texts.size());
        cell.length = quint32(text.size());
        book.texts.append(text);
        if (book.texts.size() > limits_.text) {
            failure = QStringLiteral("тексты листа длиннее ") + QString::number(limits_.text) +
                      QStringLiteral(" символов");
            return false;
        }
        return add(row, column, cell);
    };
    auto styleOf = [&](const Record& rec) -> quint16 {
        if (!biff2)
            return quint16(rec.u16(4));
        quint32 xf = rec.u8(4) & 0x3F;
        if (xf == 63)
            xf = book.ixfe;
        if (book.xfFormats.isEmpty() || xf >= quint32(book.xfFormats.size()))
            return quint16(kBiff2Format | (rec.u8(5) & 0x3F));
        return quint16(xf);
    };
    auto number = [&](const Record& rec, double value, quint16 style) {
        XlsCell cell;
        cell.number = value;
        cell.style = style;
        return add(int(rec.u16(0)), int(rec.u16(2)), cell);
    };
    auto flag = [&](const Record& rec, bool error, quint32 value) {
        XlsCell cell;
        cell.kind = error ? XlsCell::Error : XlsCell::Boolean;
        cell.length = value;
        return add(int(rec.u16(0)), int(rec.u16(2)), cell);
    };

    Records sheet(stream, sheetAt);
    sheet.next(r); // its BOF
    int depth = 0;
    bool ended = false;
    int pendingRow = -1; // the formula whose text result the next STRING record holds
    int pendingColumn = -1;
    bool stoppedInSheet = false;
    while (failure.isEmpty() && sheet.next(r)) {
        // The sheet's own EOF ends it before Stop is asked: a stop heard there would find every row read.
        if (r.type == kEof && depth == 0) {
            ended = true;
            break;
        }
        if (!ticker.tick(r.offset)) {
            stoppedInSheet = true;
            break;
        }
        if (isBof(r.type)) { // a chart inside the sheet, up to its own EOF
            ++depth;
            continue;
        }
        if (r.type == kEof) {
            --depth;
            continue;
        }
        if (depth > 0)
            continue;
        // A sheet file, and each sheet of a BIFF4 workbook, carries its own formats and code page.
        if ((sheetAt == 0 || book.biff < 5) && !common(r))
            return false;
        const int row = int(r.u16(0));
        const int column = int(r.u16(2));
        bool go = true;
        switch (r.type) {
        case kIxfe:
            book.ixfe = r.u16(0);
            break;
        case kBlank2:
        case kBlank:
            go = extent(row, column);
            break;
        case kMulBlank: {
            const int lastColumn = int(r.u16(r.size - 2));
            go = extent(row, std::max(column, lastColumn));
            break;
        }
        case kInteger2:
            go = number(r, double(r.u16(7)), styleOf(r));
            break;
        case kNumber2:
        case kNumber:
            go = number(r, r.f64(valueAt), styleOf(r));
            break;
        case kRk:
        case kRk2:
            go = number(r, rkValue(r.u32(6)), quint16(r.u16(4)));
            break;
        case kMulRk: {
            // (XF, RK) pairs from the first column on; the last column closes the record
            const qsizetype pairs = (r.size - 6) / 6;
            for (qsizetype i = 0; go && i < pairs; ++i) {
                XlsCell cell;
                cell.style = quint16(r.u16(4 + 6 * i));
                cell.number = rkValue(r.u32(6 + 6 * i));
                go = add(row, column + int(i), cell);
            }
            break;
        }
        case kLabel2: {
            Pieces p(r, 7);
            go = addText(row, column, book.byteText(p, p.u8()));
            break;
        }
        case kLabel:
        case kRString: {
            Pieces p(r, 6);
            go = addText(row, column, book.countedText(p, true));
            break;
        }
        case kLabelSst: {
            const quint32 index = r.u32(6);
            if (index >= quint32(book.sharedEnds.size())) {
                cellFailure(row, column,
                            QStringLiteral("ссылается на общую строку ") + QString::number(index) +
                                QStringLiteral(", а в книге их ") + QString::number(book.sharedEnds.size()));
                go = false;
                break;
            }
            const quint32 begin = index == 0 ? 0 : book.sharedEnds[index - 1];
            if (book.sharedEnds[index] == begin) {
                go = extent(row, column);
                break;
            }
            XlsCell cell;
            cell.kind = XlsCell::Shared;
            cell.length = index;
            go = add(row, column, cell);
            break;
        }
        case kBoolErr2:
        case kBoolErr:
            go = flag(r, r.u8(valueAt + 1) != 0, r.u8(valueAt));
            break;
        case kFormula:
        case kFormula3:
        case kFormula4: {
            pendingRow = -1;
            // A number, or a tagged result when its last two bytes are 0xFFFF: 0 a text (in the STRING
            // record that follows), 1 a boolean, 2 an error, 3 an empty text.
            if (r.u16(valueAt + 6) != 0xFFFF) {
                go = number(r, r.f64(valueAt), styleOf(r));
                break;
            }
            switch (r.u8(valueAt)) {
            case 0:
                pendingRow = row;
                pendingColumn = column;
                break;
            case 1:
                go = flag(r, false, r.u8(valueAt + 2));
                break;
            case 2:
                go = flag(r, true, r.u8(valueAt + 2));
                break;
            default:
                go = extent(row, column);
                break;
            }
            break;
        }
        case kString2:
        case kString: {
            if (pendingRow < 0)
                break;
            Pieces p(r, 0, sheet);
            const QString text = book.countedText(p, r.type == kString);
            go = addText(pendingRow, pendingColumn, text);
            pendingRow = -1;
            break;
        }
        default:
            break;
        }
        if (!go && failure.isEmpty())
            failure = QStringLiteral("книга повреждена");
    }
    if (!failure.isEmpty())
        return fail(failure);
    if (!ended && !stoppedInSheet)
        return fail(QStringLiteral("книга повреждена: лист обрывается, не дойдя до конца"));

    if (!book.ordered) // records out of order: sorted, the last of a cell's records wins
        std::stable_sort(book.cells.begin(), book.cells.end(), [](const XlsCell& a, const XlsCell& b) {
            return a.row != b.row ? a.row < b.row : a.column < b.column;
        });
    lastRow_ = book.lastRow + 1;
    lastColumn_ = book.lastColumn + 1;
    if (stoppedInSheet) {
        // The rows read before the stop are kept as a part of the sheet; the row the stop fell in may
        // lack cells and goes.
        stopped_ = true;
        const int last = book.cells.isEmpty() ? -1 : book.cells.constLast().row;
        while (!book.cells.isEmpty() && book.cells.constLast().row == last)
            book.cells.removeLast();
        lastRow_ = book.cells.isEmpty() ? 0 : book.cells.constLast().row + 1;
    }
    return true;
}

XlsReader::ReadResult XlsReader::readRows(const RowHandler& handler, ProgressSink& progress) {
    if (!book_) {
        if (error_.isEmpty())
            error_ = QStringLiteral("книга не открыта");
        return ReadResult::Failed;
    }
    const Book& book = *book_;
    // Whether each XF (and each BIFF2 format) shows dates, decided once.
    QList<bool> dateXf(book.xfFormats.size());
    for (qsizetype i = 0; i < dateXf.size(); ++i)
        dateXf[i] = book.styleIsDate(quint16(i));
    std::array<bool, 64> dateBiff2{};
    for (int i = 0; i < 64; ++i)
        dateBiff2[size_t(i)] = book.styleIsDate(quint16(kBiff2Format | i));

    ProgressTicker ticker(progress, book.cells.size(), 4096);
    Row row;
    const qsizetype count = book.cells.size();
    for (qsizetype i = 0; i < count;) {
        // A part kept on a stop (stopped_) is handed out whole: the stop was heard already.
        if (!ticker.tick(i) && !stopped_)
            return ReadResult::Stopped;
        const int number = book.cells[i].row;
        row.number = number + 1;
        row.columns.clear();
        row.texts.clear();
        for (; i < count && book.cells[i].row == number; ++i) {
            if (i + 1 < count && book.cells[i + 1].row == number &&
                book.cells[i + 1].column == book.cells[i].column)
                continue; // a later record of the same cell wins
            const XlsCell& cell = book.cells[i];
            QString text;
            switch (cell.kind) {
            case XlsCell::Number: {
                const bool date = (cell.style & kBiff2Format)
                                      ? dateBiff2[cell.style & 0x3F]
                                      : cell.style < dateXf.size() && dateXf[cell.style];
                text = XlsxReader::numberText(cell.number, date, book.date1904);
                break;
            }
            case XlsCell::Text:
                text = book.texts.mid(qsizetype(cell.number), cell.length);
                break;
            case XlsCell::Shared: {
                const quint32 begin = cell.length == 0 ? 0 : book.sharedEnds[cell.length - 1];
                text = book.sharedText.mid(begin, book.sharedEnds[cell.length] - begin);
                break;
            }
            case XlsCell::Boolean:
                text = XlsxReader::booleanText(cell.length != 0);
                break;
            case XlsCell::Error:
                text = errorCodeText(cell.length);
                break;
            }
            if (text.isEmpty())
                continue; // a number that is none (NaN, infinity): no value, as in XLSX
            row.columns.append(cell.column + 1);
            row.texts.append(std::move(text));
        }
        if (!row.columns.isEmpty() && !handler(row))
            return ReadResult::Stopped;
    }
    progress.setPercent(100);
    return stopped_ ? ReadResult::Stopped : ReadResult::Done;
}

bool isXlsFileName(const QString& path) {
    return path.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive);
}

QString xlsOpenErrorMessage(const QString& path, const QString& why) {
    return QStringLiteral("Ошибка открытия XLS файла ") + path + QStringLiteral(" (") + why +
           QStringLiteral(")!");
}

namespace {

// The first bytes of a file as text: UTF-16 when they begin with its byte-order mark, or when a third or
// more of their odd (or even) bytes are zero and none of the others (the high bytes of the separators,
// digits and line ends of a text saved as UTF-16 without the mark); else one character per byte (UTF-8 and
// single-byte code pages alike, enough to see control characters and markup).
QString headText(const QByteArray& head) {
    auto zerosFrom = [&](qsizetype from) {
        qsizetype zeros = 0;
        for (qsizetype i = from; i < head.size(); i += 2)
            zeros += head[i] == 0 ? 1 : 0;
        return zeros;
    };
    const qsizetype pairs = head.size() / 2;
    const qsizetype evenZeros = zerosFrom(0), oddZeros = zerosFrom(1);
    const bool lowFirst = pairs >= 2 && evenZeros == 0 && oddZeros * 3 >= pairs;
    const bool highFirst = pairs >= 2 && oddZeros == 0 && evenZeros * 3 >= pairs;
    std::optional<QStringConverter::Encoding> utf16;
    if (head.startsWith("\xFF\xFE") || (!head.startsWith("\xFE\xFF") && lowFirst))
        utf16 = QStringConverter::Utf16LE;
    else if (head.startsWith("\xFE\xFF") || highFirst)
        utf16 = QStringConverter::Utf16BE;
    if (!utf16)
        return QString::fromLatin1(head);
    QStringDecoder decoder(*utf16);
    QString text = decoder.decode(head.left(head.size() & ~qsizetype(1)));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

// What a file that is no workbook is, by its first bytes: a text table or a web page saved under ".xls"
// (in UTF-8, a single-byte code page or UTF-16).
QString notAWorkbookText(const QByteArray& head) {
    if (head.isEmpty())
        return QStringLiteral("файл пуст");
    const QString text = headText(head);
    for (QChar c : text)
        if (c.unicode() < 0x20 && c != u'\t' && c != u'\r' && c != u'\n')
            return {}; // binary: read as a book, and said to be a broken one
    const QString lower = text.toLower();
    if (lower.contains(QLatin1String("<html")) || lower.contains(QLatin1String("<table")) ||
        lower.contains(QLatin1String("<?xml")))
        return QStringLiteral("это не книга XLS, а страница HTML или XML под именем .xls: сохраните её в "
                              "программе для таблиц как книгу XLSX или XLS и повторите");
    return QStringLiteral(
        "это не книга XLS, а текстовый файл (таблица CSV?) под именем .xls: откройте его как "
        "таблицу CSV");
}

} // namespace

bool WorkbookReader::open(const QString& path) {
    NullProgress progress;
    return open(path, progress);
}

// The reading of an old binary workbook's sheet takes the gauge to this percent; handing its rows out the
// rest.
constexpr int kXlsOpenPercent = 90;

bool WorkbookReader::open(const QString& path, ProgressSink& progress) {
    xlsx_.reset();
    xls_.reset();
    error_.clear();
    xlsFile_ = isXlsFileName(path);
    QByteArray head;
    {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            head = file.read(4096);
    }
    ScaledProgress opening(progress, 0, kXlsOpenPercent);
    const bool zip = head.startsWith("PK");
    const bool compound = CompoundFile::hasSignature(head);
    if (XlsReader::isBareBiff(head) || (compound && xlsFile_)) {
        xlsFile_ = true;
        xls_ = std::make_unique<XlsReader>();
        return xls_->open(path, opening);
    }
    if (xlsFile_ && !zip) {
        const QString what = notAWorkbookText(head);
        if (!what.isEmpty() && QFile::exists(path)) {
            error_ = what;
            return false;
        }
        xls_ = std::make_unique<XlsReader>();
        return xls_->open(path, opening);
    }
    // An XLSX package whatever its name; an old binary workbook under another name goes on below.
    xlsFile_ = false;
    xlsx_ = std::make_unique<XlsxReader>();
    xlsx_->setSharedStringsByIndex(sharedByIndex_);
    if (xlsx_->open(path, progress))
        return true;
    if (!xlsx_->isLegacyXls())
        return false;
    xlsx_.reset();
    xlsFile_ = true;
    xls_ = std::make_unique<XlsReader>();
    if (xls_->open(path, opening))
        return true;
    if (xls_->stopped())
        return false;
    error_ = QStringLiteral("это книга старого формата XLS, и она не читается: ") + xls_->errorText();
    xls_.reset();
    return false;
}

QString WorkbookReader::errorText() const {
    return xls_ ? xls_->errorText() : xlsx_ ? xlsx_->errorText() : error_;
}

WorkbookReader::ReadResult WorkbookReader::readRows(const RowHandler& handler, ProgressSink& progress) {
    if (xls_) {
        ScaledProgress handing(progress, kXlsOpenPercent, 100);
        return xls_->readRows(handler, handing);
    }
    if (xlsx_)
        return xlsx_->readRows(handler, progress);
    return ReadResult::Failed;
}

int WorkbookReader::lastRow() const {
    return xls_ ? xls_->lastRow() : xlsx_ ? xlsx_->lastRow() : 0;
}

int WorkbookReader::lastColumn() const {
    return xls_ ? xls_->lastColumn() : xlsx_ ? xlsx_->lastColumn() : 0;
}

} // namespace gridora::app
