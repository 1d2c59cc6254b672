#include "app/xls_formula_cells.h"

#include "app/xlsx_reader.h"
#include "text/number_format.h"

#include <QFile>
#include <QList>
#include <cstring>

namespace gridora::app {

namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr qint64 kLargestFile = qint64(256) * 1024 * 1024;

// Little-endian reads that give 0 past the end, so a cut or forged file reads as zeros, never out of bounds.
quint32 u8At(const QByteArray& d, qsizetype at) {
    return at >= 0 && at < d.size() ? quint8(d[at]) : 0;
}
quint32 u16At(const QByteArray& d, qsizetype at) {
    return u8At(d, at) | (u8At(d, at + 1) << 8);
}
quint32 u32At(const QByteArray& d, qsizetype at) {
    return u16At(d, at) | (u16At(d, at + 2) << 16);
}

// The streams of a compound file (the container of an .xls workbook).
class CompoundFile {
public:
    explicit CompoundFile(QByteArray file) : file_(std::move(file)) {}

    bool open() {
        if (!file_.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)))
            return false;
        const quint32 shift = u16At(file_, 0x1E);
        if (shift != 9 && shift != 12)
            return false;
        sectorSize_ = qsizetype(1) << shift;
        miniCutoff_ = u32At(file_, 0x38);
        // The sectors of the allocation table: 109 in the header, the rest in a chain of DIFAT sectors.
        QList<quint32> fatSectors;
        const qsizetype sectorCount = file_.size() / sectorSize_;
        for (int i = 0; i < 109; ++i)
            fatSectors.append(u32At(file_, 0x4C + 4 * i));
        quint32 difat = u32At(file_, 0x44);
        for (qsizetype guard = 0;
             difat < kEndOfChain && guard < sectorCount && fatSectors.size() <= sectorCount; ++guard) {
            const qsizetype at = offsetOf(difat);
            const qsizetype perSector = sectorSize_ / 4 - 1;
            for (qsizetype i = 0; i < perSector; ++i)
                fatSectors.append(u32At(file_, at + 4 * i));
            difat = u32At(file_, at + 4 * perSector);
        }
        // A real table has an entry per sector of the file: a forged one listing sectors again stops there.
        for (quint32 sector : std::as_const(fatSectors)) {
            if (fat_.size() > sectorCount)
                break;
            if (sector >= kEndOfChain || qsizetype(sector) >= sectorCount)
                continue;
            const qsizetype at = offsetOf(sector);
            for (qsizetype i = 0; i < sectorSize_ / 4; ++i)
                fat_.append(u32At(file_, at + 4 * i));
        }
        directory_ = chain(fat_, u32At(file_, 0x30), -1, sectorSize_, false);
        return !directory_.isEmpty();
    }

    // The stream of a directory entry of that name (the first found), empty when none.
    QByteArray stream(const QString& name) {
        QByteArray root;
        for (qsizetype at = 0; at + 128 <= directory_.size(); at += 128) {
            const int type = int(u8At(directory_, at + 0x42));
            const quint32 start = u32At(directory_, at + 0x74);
            const qsizetype size = qsizetype(u32At(directory_, at + 0x78));
            if (type == 5 && root.isEmpty()) {
                root = chain(fat_, start, size, sectorSize_, false);
                continue;
            }
            const qsizetype nameUnits = qMin<qsizetype>(u16At(directory_, at + 0x40), 64) / 2 - 1;
            QString entry;
            for (qsizetype i = 0; i < nameUnits; ++i)
                entry.append(QChar(char16_t(u16At(directory_, at + 2 * i))));
            if (type != 2 || entry.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            if (quint32(size) >= miniCutoff_)
                return chain(fat_, start, size, sectorSize_, false);
            // A small stream lives in 64-byte sectors of the root entry's mini stream.
            const QByteArray miniFatBytes = chain(fat_, u32At(file_, 0x3C), -1, sectorSize_, false);
            QList<quint32> miniFat;
            for (qsizetype i = 0; i + 4 <= miniFatBytes.size(); i += 4)
                miniFat.append(u32At(miniFatBytes, i));
            miniStream_ = root;
            return chain(miniFat, start, size, 64, true);
        }
        return {};
    }

private:
    qsizetype offsetOf(quint32 sector) const { return (qsizetype(sector) + 1) * sectorSize_; }

    // The sectors of a chain joined, cut to `size` when it is not -1; a chain that loops ends.
    QByteArray chain(const QList<quint32>& table, quint32 start, qsizetype size, qsizetype unit, bool mini) {
        QByteArray out;
        const QByteArray& source = mini ? miniStream_ : file_;
        for (qsizetype guard = 0;
             start < kEndOfChain && qsizetype(start) < table.size() && guard <= table.size(); ++guard) {
            const qsizetype at = mini ? qsizetype(start) * unit : offsetOf(start);
            if (at < 0 || at + unit > source.size())
                break;
            out.append(source.constData() + at, unit);
            if (size >= 0 && out.size() >= size)
                break;
            start = table[start];
        }
        if (size >= 0 && out.size() > size)
            out.truncate(size);
        return out;
    }

    QByteArray file_;
    QByteArray miniStream_;
    qsizetype sectorSize_ = 512;
    quint32 miniCutoff_ = 4096;
    QList<quint32> fat_;
    QByteArray directory_;
};

QString errorCode(quint32 code) {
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
    default:
        return QStringLiteral("#N/A");
    }
}

QString booleanText(quint32 value) {
    return value ? QStringLiteral("ИСТИНА") : QStringLiteral("ЛОЖЬ");
}

// A BIFF8 string of `count` characters starting with its flags byte at `at`: Latin-1 or UTF-16.
QString unicodeString(const QByteArray& d, qsizetype at, quint32 count) {
    const bool wide = u8At(d, at) & 1;
    QString out;
    qsizetype p = at + 1;
    for (quint32 i = 0; i < count && p < d.size(); ++i) {
        out.append(QChar(char16_t(wide ? u16At(d, p) : u8At(d, p))));
        p += wide ? 2 : 1;
    }
    return out;
}

QString crLf(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
}

} // namespace

QHash<quint64, QString> readXlsFormulaCells(const QString& path, bool date1904) {
    QHash<quint64, QString> cells;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestFile)
        return cells;
    CompoundFile compound(file.readAll());
    if (!compound.open())
        return cells;
    QByteArray book = compound.stream(QStringLiteral("Workbook"));
    if (book.isEmpty())
        return cells;

    // The workbook globals: number formats, cell formats and the first sheet's place.
    QHash<quint32, QString> customFormats;
    QList<quint32> xfFormats;
    qsizetype sheetAt = -1;
    qsizetype at = 0;
    while (at + 4 <= book.size()) {
        const quint32 type = u16At(book, at);
        const qsizetype length = u16At(book, at + 2);
        const qsizetype data = at + 4;
        if (type == 0x041E) // FORMAT
            customFormats.insert(u16At(book, data), unicodeString(book, data + 4, u16At(book, data + 2)));
        else if (type == 0x00E0) // XF
            xfFormats.append(u16At(book, data + 2));
        else if (type == 0x0085 && sheetAt < 0) // BOUNDSHEET
            sheetAt = qsizetype(u32At(book, data));
        else if (type == 0x000A) // EOF of the globals
            break;
        at = data + length;
    }
    if (sheetAt <= 0 || sheetAt >= book.size())
        return cells;
    const auto isDate = [&](quint32 xf) {
        if (xf >= quint32(xfFormats.size()))
            return false;
        const quint32 format = xfFormats[xf];
        return XlsxReader::numberFormatIsDate(int(format), customFormats.value(format));
    };

    quint64 pendingString = 0; // the cell whose formula text the next STRING record holds
    bool stringPending = false;
    at = sheetAt;
    while (at + 4 <= book.size()) {
        const quint32 type = u16At(book, at);
        const qsizetype length = u16At(book, at + 2);
        const qsizetype data = at + 4;
        at = data + length;
        if (type == 0x000A) // EOF of the sheet
            break;
        if (type == 0x0207 && stringPending) { // STRING: a formula's text result
            stringPending = false;
            cells.insert(pendingString, crLf(unicodeString(book, data + 2, u16At(book, data))));
            continue;
        }
        if (type != 0x0006 && type != 0x0205)
            continue;
        const quint64 key = xlsFormulaCellKey(int(u16At(book, data)), int(u16At(book, data + 2)));
        const quint32 xf = u16At(book, data + 4);
        if (type == 0x0205) { // BOOLERR
            const quint32 value = u8At(book, data + 6);
            cells.insert(key, u8At(book, data + 7) ? errorCode(value) : booleanText(value));
            continue;
        }
        // FORMULA: a number, or a tagged result when its last two bytes are 0xFFFF.
        const qsizetype result = data + 6;
        if (u16At(book, result + 6) == 0xFFFF) {
            switch (u8At(book, result)) {
            case 0:
                pendingString = key;
                stringPending = true;
                break;
            case 1:
                cells.insert(key, booleanText(u8At(book, result + 2)));
                break;
            case 2:
                cells.insert(key, errorCode(u8At(book, result + 2)));
                break;
            default:
                break;
            }
            continue;
        }
        double number = 0;
        if (result + 8 <= book.size())
            std::memcpy(&number, book.constData() + result, sizeof number);
        cells.insert(key, isDate(xf) && number >= 0 && number < 2958466
                              ? XlsxReader::dateText(number, date1904)
                              : text::writeNumber(number));
    }
    return cells;
}

} // namespace gridora::app
