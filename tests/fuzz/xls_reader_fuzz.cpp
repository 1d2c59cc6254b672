// The XLS reader over whole files and over workbook streams the fuzzer lays out. An input that begins as a
// compound file or as a bare BIFF sheet file is read as the file; any other input is a workbook stream
// after one byte that says how it is wrapped in a compound file made here (in ordinary sectors or in the
// mini stream, under "Workbook" or "Book"), so the fuzzer reaches the BIFF records without first having to
// build a valid container. Whatever the bytes, the reader ends with rows in order inside the sheet's limits
// or with a Russian error text, within its bounds (made small here).
#include "fuzz_support.h"

#include "app/compound_file.h"
#include "app/progress.h"
#include "app/xls_reader.h"

#include <QList>
#include <QtEndian>

using gridora::app::XlsReader;

namespace {

constexpr quint32 kEnd = 0xFFFFFFFE;
constexpr quint32 kFree = 0xFFFFFFFF;

void put32(QByteArray& out, qsizetype at, quint32 value) {
    qToLittleEndian(value, out.data() + at);
}

// A compound file of 512-byte sectors holding one stream (at most 127 sectors of it in ordinary sectors).
QByteArray compound(QByteArray stream, bool mini, bool book) {
    QList<QByteArray> sectors;
    QList<quint32> fat;
    auto chain = [&](const QByteArray& blob) {
        const quint32 start = quint32(sectors.size());
        const qsizetype count = std::max<qsizetype>(1, (blob.size() + 511) / 512);
        for (qsizetype i = 0; i < count; ++i) {
            sectors.append(blob.mid(i * 512, 512).leftJustified(512, '\0'));
            fat.append(i + 1 < count ? quint32(start + i + 1) : kEnd);
        }
        return start;
    };
    quint32 rootStart = kEnd, rootSize = 0, miniFatStart = kEnd, miniFatCount = 0, streamStart = 0;
    if (mini && stream.size() < 4096) {
        const qsizetype count = std::max<qsizetype>(1, (stream.size() + 63) / 64);
        QByteArray miniFat(512, '\xFF');
        for (qsizetype i = 0; i < count; ++i)
            put32(miniFat, 4 * i, i + 1 < count ? quint32(i + 1) : kEnd);
        const QByteArray ministream = stream.leftJustified(count * 64, '\0');
        rootStart = chain(ministream);
        rootSize = quint32(ministream.size());
        miniFatStart = chain(miniFat);
        miniFatCount = 1;
    } else {
        stream = stream.leftJustified(4096, '\0');
        streamStart = chain(stream);
    }
    QByteArray directory(512, '\0');
    auto entry = [&](int index, const QString& name, int type, quint32 start, quint32 size, quint32 child) {
        const qsizetype at = index * 128;
        for (qsizetype i = 0; i < name.size(); ++i)
            qToLittleEndian(quint16(name[i].unicode()), directory.data() + at + 2 * i);
        qToLittleEndian(quint16(2 * (name.size() + 1)), directory.data() + at + 0x40);
        directory[at + 0x42] = char(type);
        put32(directory, at + 0x44, kFree);
        put32(directory, at + 0x48, kFree);
        put32(directory, at + 0x4C, child);
        put32(directory, at + 0x74, start);
        put32(directory, at + 0x78, size);
    };
    entry(0, QStringLiteral("Root Entry"), 5, rootStart, rootSize, 1);
    entry(1, book ? QStringLiteral("Book") : QStringLiteral("Workbook"), 2, streamStart,
          quint32(stream.size()), kFree);
    const quint32 directoryStart = chain(directory);
    const quint32 fatSector = quint32(sectors.size());
    fat.append(0xFFFFFFFD);
    if (fat.size() > 128)
        return {};
    QByteArray fatBytes(512, '\xFF');
    for (qsizetype i = 0; i < fat.size(); ++i)
        put32(fatBytes, 4 * i, fat[i]);
    QByteArray header(512, '\0');
    header.replace(0, 8, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    qToLittleEndian(quint16(0x3E), header.data() + 0x18);
    qToLittleEndian(quint16(3), header.data() + 0x1A);
    qToLittleEndian(quint16(0xFFFE), header.data() + 0x1C);
    qToLittleEndian(quint16(9), header.data() + 0x1E);
    qToLittleEndian(quint16(6), header.data() + 0x20);
    put32(header, 0x2C, 1);
    put32(header, 0x30, directoryStart);
    put32(header, 0x38, 4096);
    put32(header, 0x3C, miniFatStart);
    put32(header, 0x40, miniFatCount);
    put32(header, 0x44, kEnd);
    for (int i = 0; i < 109; ++i)
        put32(header, 0x4C + 4 * i, i == 0 ? fatSector : kFree);
    QByteArray out = header;
    for (const QByteArray& s : std::as_const(sectors))
        out += s;
    return out + fatBytes;
}

int fuzzXlsReader(const uint8_t* data, size_t size) {
    QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    if (!gridora::app::CompoundFile::hasSignature(input) && !XlsReader::isBareBiff(input)) {
        const quint8 how = input.isEmpty() ? 0 : quint8(input[0]);
        input = compound(input.mid(1), how & 1, how & 2);
    }
    XlsReader reader;
    XlsReader::Limits limits;
    limits.cells = 200000;
    limits.text = 4 << 20;
    limits.memory = 48 << 20;
    reader.setLimits(limits);
    if (!reader.openData(input)) {
        FUZZ_CHECK(russian(reader.errorText()));
        return 0;
    }
    FUZZ_CHECK(reader.memoryUsed() <= 2 * limits.memory);
    gridora::app::NullProgress progress;
    bool ordered = true;
    int lastRow = 0;
    const auto result = reader.readRows(
        [&](const XlsReader::Row& row) {
            ordered = ordered && row.number > lastRow && row.number <= gridora::app::kXlsMaxSheetRows &&
                      row.columns.size() == row.texts.size() && !row.columns.isEmpty();
            lastRow = row.number;
            for (qsizetype i = 0; i < row.columns.size(); ++i)
                ordered = ordered && row.columns[i] >= 1 &&
                          row.columns[i] <= gridora::app::kXlsMaxSheetColumns &&
                          (i == 0 || row.columns[i - 1] < row.columns[i]) && !row.texts[i].isEmpty() &&
                          row.number <= reader.lastRow() && row.columns[i] <= reader.lastColumn();
            return true;
        },
        progress);
    FUZZ_CHECK(ordered);
    FUZZ_CHECK(result == XlsReader::ReadResult::Done);
    FUZZ_CHECK(reader.lastRow() <= gridora::app::kXlsMaxSheetRows);
    FUZZ_CHECK(reader.lastColumn() <= gridora::app::kXlsMaxSheetColumns);
    return 0;
}

} // namespace

GRIDORA_FUZZ_TARGET(xls_reader, fuzzXlsReader)
