// Old binary workbooks built byte by byte in the test: each one breaks exactly one rule of the compound file
// or of the BIFF records (forged sizes, chains and indexes that no writing program makes), or is the
// smallest book that shows one rule. Real books of real writers are in xls_reader_test.cpp.
#include "app/compound_file.h"
#include "app/csv_file_load.h"
#include "app/grid_primitives.h"
#include "app/workspace.h"
#include "app/xls_reader.h"
#include "app/xlsx_exchange.h"
#include "csv_test_support.h"
#include "workbook_import_stops.h"
#include "workspace_fixture.h"

#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <QMap>
#include <QSet>

#include <algorithm>
#include <cstring>
#include <functional>

using namespace gridora::app;

namespace {

QByteArray u8(quint32 v) {
    return QByteArray(1, char(v & 0xFF));
}
QByteArray u16le(quint32 v) {
    return QByteArray(1, char(v & 0xFF)) + char((v >> 8) & 0xFF);
}
QByteArray u32le(quint32 v) {
    return u16le(v & 0xFFFF) + u16le(v >> 16);
}
QByteArray f64le(double v) {
    QByteArray out(8, Qt::Uninitialized);
    std::memcpy(out.data(), &v, 8);
    return out;
}
QByteArray record(quint16 type, const QByteArray& data) {
    return u16le(type) + u16le(quint32(data.size())) + data;
}

// BIFF8 pieces.
QByteArray bof8(quint32 kind) {
    return record(0x0809, u16le(0x0600) + u16le(kind) + u16le(0) + u16le(0) + u32le(0) + u32le(0));
}
QByteArray eof() {
    return record(0x000A, {});
}
QByteArray utf16(const QString& text) {
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}
QByteArray labelSst(int row, int column, quint32 index) {
    return record(0x00FD, u16le(row) + u16le(column) + u16le(0) + u32le(index));
}
QByteArray number8(int row, int column, double value) {
    return record(0x0203, u16le(row) + u16le(column) + u16le(0) + f64le(value));
}

// A sheet of a BIFF8 book: its BOUNDSHEET kind (0 worksheet, 2 chart), name, BOF kind and records.
struct Sheet8 {
    int boundKind = 0;
    QString name;
    QByteArray records; // between its BOF and EOF
    quint32 bofKind = 0x0010;
};

// A BIFF8 workbook stream: the globals (the sheets' BOUNDSHEETs, a shared string table) and the sheets.
QByteArray biff8Book(const QStringList& shared, const QList<Sheet8>& sheets) {
    QByteArray sst;
    if (!shared.isEmpty()) {
        QByteArray body = u32le(quint32(shared.size())) + u32le(quint32(shared.size()));
        for (const QString& s : shared)
            body += u16le(quint32(s.size())) + char(1) + utf16(s);
        // One record holds at most 8,224 bytes; the rest goes into CONTINUE records, each string piece
        // restarting with its flags byte.
        sst = record(0x00FC, body.left(8224));
        Q_ASSERT(body.size() <= 8224 || shared.size() == 1);
        for (qsizetype at = 8224; at < body.size(); at += 8222)
            sst += record(0x003C, QByteArray(1, char(1)) + body.mid(at, 8222));
    }
    auto globals = [&](const QList<quint32>& offsets) {
        QByteArray g = bof8(0x0005);
        for (qsizetype i = 0; i < sheets.size(); ++i) {
            const QString& name = sheets[i].name;
            g += record(0x0085, u32le(offsets.value(i)) + char(0) + char(sheets[i].boundKind) +
                                    u8(quint32(name.size())) + u8(1) + utf16(name));
        }
        return g + sst + eof();
    };
    QList<quint32> offsets;
    qsizetype at = globals({}).size();
    QByteArray bodies;
    for (const Sheet8& s : sheets) {
        offsets.append(quint32(at));
        const QByteArray body = bof8(s.bofKind) + s.records + eof();
        bodies += body;
        at += body.size();
    }
    return globals(offsets) + bodies;
}

// A compound file (version 3 with 512-byte sectors, or 4 with 4096-byte ones) holding one stream
// "Workbook", padded to 150 KB (in the allocation table's sectors, not the mini stream, and long enough
// for a DIFAT chain to come round), laid out as: allocation table sectors, one directory sector, the
// stream's sectors.
struct Compound {
    QByteArray bytes;
    qsizetype sectorSize = 512;
    quint32 directorySector = 0;
    quint32 firstStreamSector = 0;
    quint32 streamSectors = 0;

    qsizetype offsetOf(quint32 sector) const { return (qsizetype(sector) + 1) * sectorSize; }
    void setU32(qsizetype at, quint32 value) { bytes.replace(at, 4, u32le(value)); }
    // Allocation table sectors are the first ones, so entry n lies at sector n / (sectorSize / 4).
    void setFat(quint32 index, quint32 value) { setU32(offsetOf(0) + 4 * qsizetype(index), value); }
    // Appends a sector (not in the allocation table) and returns its number.
    quint32 appendSector(const QByteArray& content) {
        const quint32 sector = quint32(bytes.size() / sectorSize - 1);
        bytes += content.leftJustified(sectorSize, '\0', true);
        return sector;
    }
};

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFreeSector = 0xFFFFFFFF;

Compound compound(QByteArray stream, int shift = 9) {
    Compound c;
    c.sectorSize = qsizetype(1) << shift;
    const qsizetype perSector = c.sectorSize / 4;
    stream = stream.leftJustified(std::max<qsizetype>(stream.size(), 150 * 1024 + 100), '\0');
    const qsizetype size = stream.size();
    stream = stream.leftJustified((size + c.sectorSize - 1) / c.sectorSize * c.sectorSize, '\0');
    c.streamSectors = quint32(stream.size() / c.sectorSize);
    quint32 fatCount = 1;
    while (fatCount + 1 + c.streamSectors + 4 > fatCount * perSector) // room for a few appended sectors
        ++fatCount;
    c.directorySector = fatCount;
    c.firstStreamSector = fatCount + 1;
    QList<quint32> fat(fatCount, 0xFFFFFFFD);
    fat.append(kEndOfChain); // the directory
    for (quint32 i = 1; i < c.streamSectors; ++i)
        fat.append(c.firstStreamSector + i);
    fat.append(kEndOfChain);
    fat.resize(fatCount * perSector, kFreeSector);

    auto entry = [](const QString& name, int type, quint32 start, quint32 bytes, quint32 child) {
        QByteArray e = utf16(name) + QByteArray(2, '\0');
        const quint32 nameBytes = quint32(e.size());
        e = e.leftJustified(64, '\0') + u16le(nameBytes) + char(type) + char(1) + u32le(kFreeSector) +
            u32le(kFreeSector) + u32le(child);
        return e.leftJustified(0x74, '\0') + u32le(start) + u32le(bytes) + u32le(0);
    };
    const QByteArray directory =
        entry(QStringLiteral("Root Entry"), 5, kEndOfChain, 0, 1) +
        entry(QStringLiteral("Workbook"), 2, c.firstStreamSector, quint32(size), kFreeSector);

    QByteArray header = QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(16, '\0') +
                        u16le(0x3E) + u16le(shift == 12 ? 4 : 3) + u16le(0xFFFE) + u16le(quint32(shift)) +
                        u16le(6) + QByteArray(6, '\0') + u32le(0) + u32le(fatCount) +
                        u32le(c.directorySector) + u32le(0) + u32le(4096) + u32le(kEndOfChain) + u32le(0) +
                        u32le(kEndOfChain) + u32le(0);
    for (quint32 i = 0; i < 109; ++i)
        header += u32le(i < fatCount ? i : kFreeSector);
    c.bytes = header.leftJustified(c.sectorSize, '\0');
    for (quint32 value : std::as_const(fat))
        c.bytes += u32le(value);
    c.bytes += directory.leftJustified(c.sectorSize, '\0');
    c.bytes += stream;
    return c;
}

// The smallest book: one worksheet whose A1 is the shared string "Чайник" and B1 the number 3.5.
QByteArray smallBook() {
    return biff8Book({QStringLiteral("Чайник")},
                     {{0, QStringLiteral("Лист1"), labelSst(0, 0, 0) + number8(0, 1, 3.5)}});
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    writeBytes(path, bytes);
    return path;
}

using Cells = QMap<std::pair<int, int>, QString>; // (row, column), 1-based

// The cells an XlsReader gives for the bytes, or its error text under (0, 0).
Cells readBook(const QByteArray& bytes, QString* sheetName = nullptr) {
    XlsReader reader;
    Cells out;
    if (!reader.openData(bytes)) {
        out.insert({0, 0}, reader.errorText());
        return out;
    }
    if (sheetName)
        *sheetName = reader.sheetName();
    NullProgress progress;
    reader.readRows(
        [&](const XlsxReader::Row& row) {
            for (qsizetype i = 0; i < row.columns.size(); ++i)
                out.insert({row.number, row.columns[i]}, row.texts[i]);
            return true;
        },
        progress);
    return out;
}

const Cells kSmallBookCells{{{1, 1}, QStringLiteral("Чайник")}, {{1, 2}, QStringLiteral("3,5")}};

// A book whose stream passes 2 MB: 120,000 number cells.
QByteArray largeBook() {
    QByteArray cells;
    for (int i = 0; i < 120000; ++i)
        cells += number8(i / 2, i % 2, i);
    return compound(biff8Book({}, {{0, QStringLiteral("Лист1"), cells}})).bytes;
}

} // namespace

// Each forged compound file is refused with the reason, never read as a book: a DIFAT chain that comes
// back to itself, a directory chain that loops, a stream chain that ends before the stream's size. The
// same book in 4096-byte sectors (version 4) reads.
TEST(XlsCrafted, CompoundFileChainsAreFollowedOnlyAsFarAsTheyHold) {
    struct Case {
        const char* what;
        std::function<void(Compound&)> forge;
        QString error; // empty: the book reads
        int shift = 9;
    };
    const QList<Case> cases{
        {"untouched", [](Compound&) {}, {}},
        {"4096-byte sectors", [](Compound&) {}, {}, 12},
        {"a DIFAT sector naming itself as the next",
         [](Compound& c) {
             const quint32 sector = c.appendSector(QByteArray(c.sectorSize, char(0xFF)));
             c.setU32(c.offsetOf(sector) + c.sectorSize - 4, sector);
             c.setU32(0x44, sector);
             c.setU32(0x48, 1);
         },
         QStringLiteral("составной файл повреждён (цепочка таблицы размещения)")},
        {"a directory chain looping on its sector",
         [](Compound& c) { c.setFat(c.directorySector, c.directorySector); },
         QStringLiteral("составной файл повреждён (каталог не читается)")},
        {"a stream chain one sector short",
         [](Compound& c) { c.setFat(c.firstStreamSector + c.streamSectors - 2, kEndOfChain); },
         QStringLiteral("составной файл повреждён: поток «Workbook» обрывается")},
        {"a stream chain leaving the table", [](Compound& c) { c.setFat(c.firstStreamSector, 0x00FFFFFF); },
         QStringLiteral("составной файл повреждён: поток «Workbook» обрывается")},
        // A version-3 file's stream size is its lower 32 bits: writers leave junk in the upper half.
        {"junk in the upper half of a version-3 stream size",
         [](Compound& c) { c.setU32(c.offsetOf(c.directorySector) + 128 + 0x7C, 0xDEADBEEF); },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Compound file = compound(smallBook(), c.shift);
        c.forge(file);
        CompoundFile container;
        QByteArray stream;
        const bool read = container.open(file.bytes) &&
                          container.stream({QStringLiteral("Workbook"), QStringLiteral("Book")}, stream);
        EXPECT_EQ(read ? QString() : container.errorText(), c.error);
        const Cells expected = c.error.isEmpty() ? kSmallBookCells : Cells{{{0, 0}, c.error}};
        EXPECT_EQ(readBook(file.bytes), expected);
    }
}

// The indexes and places a BIFF8 record gives are checked against the book: the last shared string and
// the last column (IV) are read, one past them is refused naming the cell; a MULRK gives exactly its pairs;
// a chart sheet listed first is passed over, its name too.
TEST(XlsCrafted, RecordsAreReadWithinTheirBounds) {
    const QStringList shared{QStringLiteral("первая"), QStringLiteral("вторая")};
    auto sheet = [](const QByteArray& records) {
        return QList<Sheet8>{{0, QStringLiteral("Лист1"), records}};
    };
    auto rk = [](int value) { return u32le(quint32(value) << 2 | 2); };
    struct Case {
        const char* what;
        QByteArray stream;
        Cells cells;
        QString sheetName = QStringLiteral("Лист1");
    };
    const QList<Case> cases{
        {"the last shared string",
         biff8Book(shared, sheet(labelSst(0, 0, 1))),
         {{{1, 1}, QStringLiteral("вторая")}}},
        {"one past the last shared string",
         biff8Book(shared, sheet(labelSst(2, 1, 2))),
         {{{0, 0}, QStringLiteral("ячейка B3 ссылается на общую строку 2, а в книге их 2")}}},
        {"the last column", biff8Book(shared, sheet(number8(0, 255, 7))), {{{1, 256}, QStringLiteral("7")}}},
        {"one past the last column",
         biff8Book(shared, sheet(number8(0, 256, 7))),
         {{{0, 0},
           QStringLiteral("ячейка IW1 за пределами листа (в листе XLS не больше 256 столбцов и "
                          "65536 строк)")}}},
        {"a MULRK of three pairs",
         biff8Book(shared, sheet(number8(0, 5, 9) +
                                 record(0x00BD, u16le(0) + u16le(1) + u16le(0) + rk(10) + u16le(0) + rk(20) +
                                                    u16le(0) + rk(30) + u16le(3)))),
         {{{1, 2}, QStringLiteral("10")},
          {{1, 3}, QStringLiteral("20")},
          {{1, 4}, QStringLiteral("30")},
          {{1, 6}, QStringLiteral("9")}}},
        {"a chart sheet before the worksheet",
         biff8Book(shared, {{2, QStringLiteral("Диаграмма"), {}, 0x0020},
                            {0, QStringLiteral("Товары"), labelSst(0, 0, 0)}}),
         {{{1, 1}, QStringLiteral("первая")}},
         QStringLiteral("Товары")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString name;
        EXPECT_EQ(readBook(compound(c.stream).bytes, &name), c.cells);
        if (!c.cells.contains({0, 0})) {
            EXPECT_EQ(name, c.sheetName);
        }
    }
}

// Two records for one cell (forged, or a writer's second thoughts) give one cell, the later record's, in
// order or not; the texts counted for the import's bounds are that cell's only.
TEST(XlsCrafted, TwoRecordsForOneCellGiveTheLaterOne) {
    const QStringList shared{QStringLiteral("первая"), QStringLiteral("вторая длиннее")};
    struct Case {
        const char* what;
        QByteArray records;
        QString b1;
    };
    const QList<Case> cases{
        {"in order", number8(0, 0, 5) + number8(0, 1, 1) + labelSst(0, 1, 1),
         QStringLiteral("вторая длиннее")},
        {"after a later cell", number8(0, 1, 1) + number8(0, 3, 9) + labelSst(0, 1, 0),
         QStringLiteral("первая")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XlsReader reader;
        ASSERT_TRUE(
            reader.openData(compound(biff8Book(shared, {{0, QStringLiteral("Лист1"), c.records}})).bytes));
        EXPECT_EQ(reader.textCharacters(), c.b1.size());
        QList<XlsxReader::Row> rows;
        NullProgress progress;
        reader.readRows(
            [&](const XlsxReader::Row& row) {
                rows.append(row);
                return true;
            },
            progress);
        ASSERT_EQ(rows.size(), 1);
        const QList<int> columns = rows[0].columns;
        EXPECT_EQ(columns.size(), QSet<int>(columns.begin(), columns.end()).size());
        EXPECT_EQ(rows[0].texts.value(columns.indexOf(2)), c.b1);
    }
}

// A bare BIFF2, BIFF3 or BIFF4 sheet file carries its own rules before its cells: the code page of its
// texts, its number formats (a date shows as a date) and its password.
TEST(XlsCrafted, ABareSheetFileKeepsItsOwnRules) {
    const QByteArray cp1251 = QStringEncoder("windows-1251").encode(QStringLiteral("Чайник"));
    auto counted8 = [](const QByteArray& bytes) { return u8(quint32(bytes.size())) + bytes; };
    const double march15 = 45366; // 15.03.2024
    struct Case {
        int biff;
        QByteArray records;
    };
    const QByteArray codePage = record(0x0042, u16le(1251));
    const QList<Case> cases{
        {2, record(0x0009, u16le(0x0200) + u16le(0x0010)) + codePage + record(0x001E, counted8("General")) +
                record(0x001E, counted8("DD.MM.YYYY")) +
                record(0x0004, u16le(0) + u16le(0) + QByteArray(3, '\0') + counted8(cp1251)) +
                record(0x0003, u16le(0) + u16le(1) + QByteArray(1, '\0') + char(1) + QByteArray(1, '\0') +
                                   f64le(march15))},
        {3, record(0x0209, u16le(0x0300) + u16le(0x0010) + u16le(0)) + codePage +
                record(0x001E, counted8("General")) + record(0x001E, counted8("DD.MM.YYYY")) +
                record(0x0243, QByteArray(1, '\0') + char(0) + QByteArray(10, '\0')) +
                record(0x0243, QByteArray(1, '\0') + char(1) + QByteArray(10, '\0')) +
                record(0x0204, u16le(0) + u16le(0) + u16le(0) + u16le(quint32(cp1251.size())) + cp1251) +
                record(0x0203, u16le(0) + u16le(1) + u16le(1) + f64le(march15))},
        {4, record(0x0409, u16le(0x0400) + u16le(0x0010) + u16le(0)) + codePage +
                record(0x041E, u16le(0) + counted8("General")) +
                record(0x041E, u16le(0) + counted8("DD.MM.YYYY")) +
                record(0x0443, QByteArray(1, '\0') + char(0) + QByteArray(10, '\0')) +
                record(0x0443, QByteArray(1, '\0') + char(1) + QByteArray(10, '\0')) +
                record(0x0204, u16le(0) + u16le(0) + u16le(0) + u16le(quint32(cp1251.size())) + cp1251) +
                record(0x0203, u16le(0) + u16le(1) + u16le(1) + f64le(march15))},
    };
    const Cells expected{{{1, 1}, QStringLiteral("Чайник")}, {{1, 2}, QStringLiteral("15.03.2024")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.biff);
        EXPECT_EQ(readBook(c.records + eof()), expected);
        const QByteArray locked = c.records.left(c.records.indexOf(codePage)) + record(0x002F, u16le(0)) +
                                  c.records.mid(c.records.indexOf(codePage)) + eof();
        EXPECT_EQ(readBook(locked), (Cells{{{0, 0}, kWorkbookPasswordText}}));
    }
    // A BIFF4 workbook: a workspace of globals and then the sheet as its own stream, which carries its
    // code page and formats as a sheet file does.
    const QByteArray globals4 = record(0x0409, u16le(0x0400) + u16le(0x0100) + u16le(0)) + eof();
    EXPECT_EQ(readBook(globals4 + cases.last().records + eof()), expected);
}

// A compound file is read as an old binary workbook when it is named ".xls", whatever breaks in it: its
// own reason is said; under another name a compound file is said to be an old book first.
TEST(XlsCrafted, ACompoundFileNamedXlsIsReadAsAnOldBook) {
    QTemporaryDir dir;
    Compound broken = compound(smallBook());
    broken.setFat(broken.firstStreamSector + broken.streamSectors - 2, kEndOfChain);
    const QString why = QStringLiteral("составной файл повреждён: поток «Workbook» обрывается");
    WorkbookReader reader;
    EXPECT_FALSE(reader.open(writeFile(dir, QStringLiteral("книга.xls"), broken.bytes)));
    EXPECT_TRUE(reader.isXls());
    EXPECT_EQ(reader.errorText(), why);
    EXPECT_FALSE(reader.open(writeFile(dir, QStringLiteral("книга.xlsx"), broken.bytes)));
    EXPECT_TRUE(reader.isXls());
    EXPECT_EQ(reader.errorText(), QStringLiteral("это книга старого формата XLS, и она не читается: ") + why);
    ASSERT_TRUE(reader.open(writeFile(dir, QStringLiteral("целая.xls"), compound(smallBook()).bytes)));
}

// A text table saved under ".xls" is advised to be opened as a CSV table in every encoding it comes in.
TEST(XlsCrafted, ATextTableNamedXlsIsSaidToBeOne) {
    QTemporaryDir dir;
    const QString table = QStringLiteral("Артикул;Название;Цена\r\nA-1;Чайник;10\r\n");
    const QString latin = QStringLiteral("sku;name;price\r\nA-1;Kettle;10\r\n");
    auto utf16be = [](const QString& text) {
        QByteArray out;
        for (QChar c : text)
            out += u8(c.unicode() >> 8) + u8(c.unicode());
        return out;
    };
    const QList<std::pair<const char*, QByteArray>> cases{
        {"UTF-8", table.toUtf8()},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + table.toUtf8()},
        {"cp1251", QStringEncoder("windows-1251").encode(table)},
        {"UTF-16LE with its mark", "\xFF\xFE" + utf16(table)},
        {"UTF-16BE with its mark", "\xFE\xFF" + utf16be(table)},
        {"UTF-16LE of Latin letters without a mark", utf16(latin)},
        {"UTF-16BE of Latin letters without a mark", utf16be(latin)},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        WorkbookReader reader;
        EXPECT_FALSE(reader.open(writeFile(dir, QStringLiteral("прайс.xls"), bytes)));
        EXPECT_EQ(reader.errorText(), QStringLiteral("это не книга XLS, а текстовый файл (таблица CSV?) под "
                                                     "именем .xls: откройте его как таблицу CSV"));
    }
    WorkbookReader reader;
    EXPECT_FALSE(reader.open(writeFile(dir, QStringLiteral("страница.xls"),
                                       "\xFF\xFE" + utf16(QStringLiteral("<html><table><tr><td>1</td>")))));
    EXPECT_TRUE(reader.errorText().contains(QStringLiteral("страница HTML")))
        << reader.errorText().toStdString();
}

namespace {

// The one shared string of oneStringBook(): 1,024 characters.
const QString kOneStringBookText = QStringLiteral("Описание товара ").repeated(64);

// "бомба.xls" in `dir`: a small old binary book whose one shared string fills `cellCount` cells, three a
// row.
QString oneStringBook(const QTemporaryDir& dir, int cellCount) {
    QByteArray cells;
    for (int i = 0; i < cellCount; ++i)
        cells += labelSst(i / 3, i % 3, 0);
    return writeFile(dir, QStringLiteral("бомба.xls"),
                     compound(biff8Book({kOneStringBookText}, {{0, QStringLiteral("Лист1"), cells}})).bytes);
}

} // namespace

// An import hands a tab at most the characters and cells of its limits, a shared string counted at each
// cell that uses it: a small book whose one string fills many cells is refused before any row, naming
// the file and the bounds, and the tab keeps what it had.
TEST(XlsCrafted, ABookPastTheImportLimitsIsRefusedWholeAndLeavesTheTabAlone) {
    QTemporaryDir dir;
    const QString file = oneStringBook(dir, 300);
    const QString text = kOneStringBookText;
    Workspace workspace;
    NullProgress progress;
    const int slot = workspace.createBlankSheet();
    putCells(workspace, slot, [](Grid& g) { g.setCellAtColRow(1, 1, QStringLiteral("было")); });
    const bool modified = workspace.sheet(slot).modified();
    struct Case {
        const char* what;
        WorkbookImportLimits limits;
    };
    for (const Case& c : {Case{"characters", {300 * 1024 - 1, 1000}}, Case{"cells", {1 << 20, 299}}}) {
        SCOPED_TRACE(c.what);
        RecordingNotifier notifier;
        EXPECT_EQ(Xls_To_StringGrid(workspace, slot, file, progress, notifier, c.limits),
                  XlsxImportResult::Failed);
        EXPECT_EQ(notifier.messages, QStringList{xlsOpenErrorMessage(
                                         file, workbookTooLargeText(QStringLiteral("бомба.xls"), c.limits))});
        const Sheet& sheet = workspace.sheet(slot);
        EXPECT_EQ(sheet.grid().cellAtColRow(1, 1), QStringLiteral("было"));
        EXPECT_EQ(sheet.grid().cellAtColRow(1, 2), QString());
        EXPECT_EQ(sheet.modified(), modified);
        EXPECT_TRUE(sheet.partOfFile().isEmpty());
    }
    EXPECT_TRUE(workbookTooLargeText(QStringLiteral("бомба.xls"), {})
                    .contains(QStringLiteral("800\u00A0000\u00A0000 символов")));
    RecordingNotifier notifier;
    EXPECT_EQ(Xls_To_StringGrid(workspace, slot, file, progress, notifier, {300 * 1024, 300}),
              XlsxImportResult::Imported);
    EXPECT_EQ(workspace.sheet(slot).grid().cellAtColRow(3, 100), text);
}

// The texts of an old binary book are counted before its rows are handed out, a shared string at each
// cell that uses it, so a book past the bound is refused before a row of it is held: the gauge never
// enters the last tenth of the reading (81 % to 90 %), where the rows are handed out.
TEST(XlsCrafted, ABookPastTheBoundIsRefusedBeforeItsRowsAreHandedOut) {
    QTemporaryDir dir;
    const QString file = oneStringBook(dir, 60000);
    {
        XlsReader reader;
        ASSERT_TRUE(reader.open(file));
        EXPECT_EQ(reader.textCharacters(), 60000 * 1024);
    }
    Workspace workspace;
    const int slot = workspace.createBlankSheet();
    const WorkbookImportLimits limits{40'000'000, 1'000'000};
    RecordingProgress progress;
    RecordingNotifier notifier;
    EXPECT_EQ(Xls_To_StringGrid(workspace, slot, file, progress, notifier, limits), XlsxImportResult::Failed);
    EXPECT_EQ(notifier.messages, QStringList{xlsOpenErrorMessage(
                                     file, workbookTooLargeText(QStringLiteral("бомба.xls"), limits))});
    ASSERT_FALSE(progress.percents.isEmpty());
    EXPECT_LT(*std::max_element(progress.percents.begin(), progress.percents.end()), 81);
    EXPECT_TRUE(workspace.sheet(slot).grid().cellAtColRow(1, 1).isEmpty());
}

// Reading an old binary book reports its progress from its first block on (the file, the stream gathered
// from the compound file's sectors, the records) and hears Stop there: a stop while the book is read
// leaves the tab as it was.
TEST(XlsCrafted, ProgressAndStopRunFromTheStartOfTheReading) {
    QTemporaryDir dir;
    const QString file = writeFile(dir, QStringLiteral("большая.xls"), largeBook());
    {
        WorkbookReader reader;
        RecordingProgress progress;
        ASSERT_TRUE(reader.open(file, progress)) << reader.errorText().toStdString();
        const QList<int> opening = progress.percents;
        // The file's blocks, the gathering of the stream from its sectors, then the records.
        EXPECT_TRUE(std::any_of(opening.begin(), opening.end(), [](int p) { return p > 0 && p < 20; }));
        EXPECT_TRUE(std::any_of(opening.begin(), opening.end(), [](int p) { return p > 30 && p < 90; }));
        EXPECT_TRUE(std::is_sorted(opening.begin(), opening.end()));
        reader.readRows([](const XlsxReader::Row&) { return true; }, progress);
        EXPECT_TRUE(std::is_sorted(progress.percents.begin(), progress.percents.end()));
        EXPECT_EQ(progress.percents.constLast(), 100);
    }
    // Stopped, the book is not said to be a broken one, also under a name that is not ".xls".
    for (const QString& name : {QStringLiteral("большая.xls"), QStringLiteral("большая.xlsx")}) {
        SCOPED_TRACE(name.toStdString());
        WorkbookReader reader;
        RecordingProgress progress(0);
        EXPECT_FALSE(reader.open(writeFile(dir, name, largeBook()), progress));
        EXPECT_TRUE(reader.stopped());
        EXPECT_TRUE(reader.errorText().isEmpty()) << reader.errorText().toStdString();
    }
    Workspace workspace;
    const int slot = workspace.createBlankSheet();
    putCells(workspace, slot, [](Grid& g) { g.setCellAtColRow(1, 1, QStringLiteral("было")); });
    RecordingProgress progress(0);
    RecordingNotifier notifier;
    EXPECT_EQ(Xls_To_StringGrid(workspace, slot, file, progress, notifier), XlsxImportResult::Stopped);
    EXPECT_EQ(notifier.messages, QStringList{stoppedLoadMessage(file, 0)});
    EXPECT_EQ(workspace.sheet(slot).grid().cellAtColRow(1, 1), QStringLiteral("было"));
    EXPECT_EQ(workspace.sheet(slot).grid().cellAtColRow(1, 2), QString());
    EXPECT_TRUE(workspace.sheet(slot).partOfFile().isEmpty());
}

// A stop while the sheet's records are read keeps the rows read as a stopped CSV load keeps its rows: the
// tab holds the part, is named as a part of the file and bound to none, and the message says how many rows
// were read.
TEST(XlsCrafted, AStopAfterTheFirstRowsLeavesAPartNamedSo) {
    QTemporaryDir dir;
    const QString file = writeFile(dir, QStringLiteral("большая.xls"), largeBook());
    Workspace workspace;
    const int slot = workspace.createBlankSheet();
    RecordingProgress progress(50); // among the records of the sheet
    RecordingNotifier notifier;
    EXPECT_EQ(Xls_To_StringGrid(workspace, slot, file, progress, notifier), XlsxImportResult::Stopped);
    const Sheet& sheet = workspace.sheet(slot);
    const int rows = GETLastRow(sheet.grid());
    EXPECT_GT(rows, 1);
    EXPECT_LT(rows, 60000);
    for (const int row : {1, rows / 2, rows}) {
        EXPECT_EQ(sheet.grid().cellAtColRow(1, row), QString::number(2 * (row - 1)));
        EXPECT_EQ(sheet.grid().cellAtColRow(2, row), QString::number(2 * (row - 1) + 1));
    }
    EXPECT_EQ(sheet.grid().rowCount(), rows + 3);
    EXPECT_EQ(notifier.messages, QStringList{stoppedLoadMessage(file, rows)});
    EXPECT_EQ(sheet.partOfFile(), QStringLiteral("большая.xls"));
    EXPECT_TRUE(sheet.path().isEmpty());
    EXPECT_FALSE(sheet.modified());
}

// A stop keeps every row read before it, and one that comes once the sheet's records were all read (while
// its rows are handed out, from 81 % of the gauge on) is too late: the whole sheet is imported, and that is
// said. So a later stop never keeps fewer rows than an earlier one.
TEST(XlsCrafted, ALaterStopNeverKeepsFewerRows) {
    QTemporaryDir dir;
    expectLaterStopsKeepNoFewerRows(writeFile(dir, QStringLiteral("большая.xls"), largeBook()), 60000,
                                    {30, 45, 55, 70, 80, 82, 87, 95});
}

// A stop among the formatted empty cells a sheet begins with, before its first row with a value, leaves the
// tab as it was and says that no row was read.
TEST(XlsCrafted, AStopBeforeTheSheetsFirstRowLeavesTheTabAlone) {
    // 30,000 rows of 50 formatted empty cells (MULBLANK records, 3.4 MB), then one row with a value
    QByteArray cells;
    QByteArray blanks;
    for (int c = 0; c < 50; ++c)
        blanks += u16le(15);
    for (int row = 0; row < 30000; ++row)
        cells += record(0x00BE, u16le(row) + u16le(0) + blanks + u16le(49));
    cells += number8(30000, 0, 7);
    QTemporaryDir dir;
    const QString file = writeFile(dir, QStringLiteral("пустое начало.xls"),
                                   compound(biff8Book({}, {{0, QStringLiteral("Лист1"), cells}})).bytes);
    Workspace workspace;
    const int slot = workspace.createBlankSheet();
    putCells(workspace, slot, [](Grid& g) { g.setCellAtColRow(1, 1, QStringLiteral("было")); });
    RecordingProgress stopping(40); // the sheet's records take the gauge from 26 % to 81 %
    RecordingNotifier notifier;
    EXPECT_EQ(Xls_To_StringGrid(workspace, slot, file, stopping, notifier), XlsxImportResult::Stopped);
    EXPECT_EQ(notifier.messages, QStringList{stoppedLoadMessage(file, 0)});
    EXPECT_EQ(workspace.sheet(slot).grid().cellAtColRow(1, 1), QStringLiteral("было"));
    EXPECT_EQ(workspace.sheet(slot).grid().cellAtColRow(1, 2), QString());
    EXPECT_TRUE(workspace.sheet(slot).partOfFile().isEmpty());

    NullProgress progress;
    EXPECT_EQ(Xls_To_StringGrid(workspace, slot, file, progress, notifier), XlsxImportResult::Imported);
    EXPECT_EQ(workspace.sheet(slot).grid().cellAtColRow(1, 30001), QStringLiteral("7"));
}

// The reading asks for Stop once each megabyte of the book: here first at the sheet's EOF record, which
// lies just past the first one. A stop heard there finds every row read, so the whole sheet is imported
// and the stop is said to have come too late.
TEST(XlsCrafted, AStopAtTheSheetsEndFindsEveryRowRead) {
    const qsizetype firstCell = biff8Book({}, {{0, QStringLiteral("Лист1"), {}}}).size() - eof().size();
    const qsizetype cellRecord = number8(0, 0, 0).size();
    const int count = int(((qint64(1) << 20) - firstCell + cellRecord - 1) / cellRecord);
    QByteArray cells;
    for (int i = 0; i < count; ++i)
        cells += number8(i / 2, i % 2, i);
    QTemporaryDir dir;
    const QString file = writeFile(dir, QStringLiteral("до конца.xls"),
                                   compound(biff8Book({}, {{0, QStringLiteral("Лист1"), cells}})).bytes);
    Workspace workspace;
    const int slot = workspace.createBlankSheet();
    RecordingProgress progress(50); // the reports before the sheet's end stay below 30 %
    RecordingNotifier notifier;
    EXPECT_EQ(Xls_To_StringGrid(workspace, slot, file, progress, notifier), XlsxImportResult::Imported);
    const int rows = (count + 1) / 2;
    EXPECT_EQ(GETLastRow(workspace.sheet(slot).grid()), rows);
    EXPECT_EQ(workspace.sheet(slot).grid().cellAtColRow((count - 1) % 2 + 1, rows),
              QString::number(count - 1));
    EXPECT_EQ(notifier.messages, QStringList{lateStopMessage(rows)});
    EXPECT_TRUE(workspace.sheet(slot).partOfFile().isEmpty());
}
