#include "address_sanitizer.h"
#include "app/csv_file_load.h"
#include "app/grid_primitives.h"
#include "app/tabs.h"
#include "app/workspace.h"
#include "app/xlsx_exchange.h"
#include "app/xlsx_reader.h"
#include "csv_test_support.h"
#include "file_size_limit.h"
#include "workbook_import_stops.h"
#include "workspace_fixture.h"
#include "xlsx_workbooks.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

using namespace gridora::app;

namespace {

struct ExpectedCell {
    int col;
    int row;
    QString text;
};

// The sheet make_workbooks.py "mixed" writes, as the grid must show it; F3's formula has a cached value
// only once a program that computes formulas saved the workbook.
QList<ExpectedCell> mixedSheetCells(const QString& formulaValue) {
    return {
        {1, 1, QStringLiteral("Название")},
        {2, 1, QStringLiteral("Цена")},
        {3, 1, QString()}, // an empty column between named ones
        {4, 1, QStringLiteral("Дата")},
        {5, 1, QStringLiteral("Есть")},
        {6, 1, QStringLiteral("Описание")},
        {1, 2, QStringLiteral("Чайник «Ёлка»")},
        {2, 2, QStringLiteral("3,5")},
        {4, 2, QStringLiteral("15.03.2024")},
        {5, 2, QStringLiteral("ИСТИНА")},
        {6, 2, QStringLiteral("строка1\r\nстрока2")},
        {1, 3, QStringLiteral("Kettle")},
        {2, 3, QStringLiteral("1200")},
        {4, 3, QStringLiteral("15.03.2024 13:45:30")},
        {5, 3, QStringLiteral("ЛОЖЬ")},
        {6, 3, formulaValue},
        {1, 4, QString()}, // an empty row
        {1, 5, QStringLiteral("последняя")},
        {2, 5, QStringLiteral("-0,25")},
        {4, 5, QStringLiteral("12345678,9")},
        {8, 7, QString()}, // the styled empty cell that ends the used range
    };
}

class XlsxImport : public ::testing::Test {
protected:
    void SetUp() override { slot = workspace.createBlankSheet(); }
    const Grid& grid() const { return workspace.sheet(slot).grid(); }

    Workspace workspace;
    RecordingNotifier notifier;
    NullProgress progress;
    int slot = -1;
};

void expectCells(const Grid& grid, const QList<ExpectedCell>& cells, const std::string& what) {
    for (const ExpectedCell& c : cells)
        EXPECT_EQ(grid.cellAtColRow(c.col, c.row), c.text) << what << " [" << c.col << ", " << c.row << "]";
}

} // namespace

TEST_F(XlsxImport, FirstSheetOfAWorkbookWrittenByOpenpyxl) {
    const QString file = xlsx_workbooks::made(QStringLiteral("mixed"));
    ASSERT_FALSE(file.isEmpty());
    EXPECT_EQ(Xls_To_StringGrid(workspace, slot, file, progress, notifier), XlsxImportResult::Imported);
    EXPECT_TRUE(notifier.messages.isEmpty()) << notifier.messages.join(" | ").toStdString();
    // Used range A1:H7: the numbering column and 8 columns; the numbering row, 7 rows and two empty rows.
    EXPECT_EQ(grid().colCount(), 9);
    EXPECT_EQ(grid().rowCount(), 10);
    expectCells(grid(), mixedSheetCells(QString()), "openpyxl");
    EXPECT_EQ(GETLastRow(grid()), 5);
    const Sheet& sheet = workspace.sheet(slot);
    EXPECT_TRUE(sheet.modified());
    EXPECT_TRUE(sheet.path().isEmpty()); // saving asks for a name
    EXPECT_FALSE(sheet.undoAvailable());
    for (int r = 1; r < grid().rowCount(); ++r) // the second sheet stays out
        for (int c = 1; c < grid().colCount(); ++c)
            EXPECT_NE(grid().cellAtColRow(c, r), QStringLiteral("не тот лист"));
}

TEST_F(XlsxImport, SharedStringsAndCachedFormulaValuesOfAWorkbookSavedByLibreOffice) {
    const QString source = xlsx_workbooks::made(QStringLiteral("mixed"));
    ASSERT_FALSE(source.isEmpty());
    const QString file = xlsx_workbooks::savedByLibreOffice(source);
    if (file.isEmpty() && !HasFailure())
        GTEST_SKIP()
            << "LibreOffice (soffice) is not installed: scripts/deps --tests installs libreoffice-calc-nogui";
    ASSERT_FALSE(file.isEmpty());
    XlsxReader reader;
    ASSERT_TRUE(reader.open(file)) << reader.errorText().toStdString();
    EXPECT_GT(reader.sharedStringCount(), 5); // LibreOffice keeps its texts in the shared strings
    EXPECT_EQ(reader.sheetName(), QStringLiteral("Товары"));

    EXPECT_EQ(Xls_To_StringGrid(workspace, slot, file, progress, notifier), XlsxImportResult::Imported);
    EXPECT_TRUE(notifier.messages.isEmpty()) << notifier.messages.join(" | ").toStdString();
    EXPECT_EQ(grid().colCount(), 9);
    EXPECT_EQ(grid().rowCount(), 10);
    expectCells(grid(), mixedSheetCells(QStringLiteral("7")), "LibreOffice");
}

TEST_F(XlsxImport, InlineStringsAndCachedFormulasOfAStreamingWriter) {
    const QString file = xlsx_workbooks::made(QStringLiteral("inline"));
    ASSERT_FALSE(file.isEmpty());
    EXPECT_EQ(Xls_To_StringGrid(workspace, slot, file, progress, notifier), XlsxImportResult::Imported);
    expectCells(grid(),
                {{1, 1, QStringLiteral("Артикул")},
                 {2, 1, QStringLiteral("Сумма")},
                 {3, 1, QStringLiteral("Текст")},
                 {1, 2, QStringLiteral("АБВ-1")},
                 {2, 2, QStringLiteral("3")},
                 {3, 2, QStringLiteral("цена")},
                 {4, 2, QStringLiteral("ИСТИНА")},
                 {1, 4, QStringLiteral("0,1")}},
                "XlsxWriter");
    EXPECT_EQ(grid().colCount(), 5);
    EXPECT_EQ(grid().rowCount(), 7);
}

TEST_F(XlsxImport, AFileThatIsNoWorkbookIsSaidAndLeavesTheTabAlone) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("not.xlsx"));
    writeBytes(file, "Название;Цена\r\nЧайник;3,5\r\n");
    putCells(workspace, slot, [](Grid& g) { g.setCellAtColRow(1, 1, QStringLiteral("было")); });
    EXPECT_EQ(Xls_To_StringGrid(workspace, slot, file, progress, notifier), XlsxImportResult::Failed);
    ASSERT_EQ(notifier.messages.size(), 1);
    EXPECT_TRUE(notifier.messages[0].startsWith(kXlsxOpenErrorPrefix)) << notifier.messages[0].toStdString();
    EXPECT_TRUE(notifier.messages[0].endsWith(QStringLiteral(")!")));
    EXPECT_EQ(grid().cellAtColRow(1, 1), QStringLiteral("было"));
    EXPECT_FALSE(workspace.sheet(slot).modified());
}

TEST_F(XlsxImport, ABrokenSheetKeepsTheRowsReadAndBindsTheTabToNoFile) {
    const QString source = xlsx_workbooks::made(QStringLiteral("mixed"));
    ASSERT_FALSE(source.isEmpty());
    // The same package with its first sheet cut off in the middle of the third row.
    const QString broken = QDir(xlsx_workbooks::folder()).filePath(QStringLiteral("broken.xlsx"));
    QString output;
    ASSERT_TRUE(xlsx_workbooks::run(
        xlsx_workbooks::python(),
        {QStringLiteral("-c"),
         QStringLiteral("import sys, zipfile\n"
                        "src = zipfile.ZipFile(sys.argv[1]); dst = zipfile.ZipFile(sys.argv[2], 'w')\n"
                        "for item in src.infolist():\n"
                        "    data = src.read(item.filename)\n"
                        "    if item.filename == 'xl/worksheets/sheet1.xml':\n"
                        "        data = data[:data.index(b'<row r=\"3\"') + 40]\n"
                        "    dst.writestr(item, data)\n"
                        "dst.close()\n"),
         source, broken},
        output))
        << output.toStdString();
    EXPECT_EQ(Xls_To_StringGrid(workspace, slot, broken, progress, notifier), XlsxImportResult::Failed);
    ASSERT_EQ(notifier.messages.size(), 1);
    EXPECT_TRUE(notifier.messages[0].startsWith(kXlsxOpenErrorPrefix));
    EXPECT_EQ(grid().cellAtColRow(1, 2), QStringLiteral("Чайник «Ёлка»"));
    const Sheet& sheet = workspace.sheet(slot);
    EXPECT_TRUE(sheet.path().isEmpty());
    EXPECT_EQ(sheet.partOfFile(), QStringLiteral("broken.xlsx"));
}

TEST_F(XlsxImport, ABusyTabIsNotTouched) {
    const QString file = xlsx_workbooks::made(QStringLiteral("inline"));
    BusyGuard run = workspace.tryMarkBusy(slot);
    EXPECT_EQ(Xls_To_StringGrid(workspace, slot, file, progress, notifier), XlsxImportResult::Busy);
    EXPECT_EQ(notifier.messages, QStringList{kTableBusyMessage});
    EXPECT_TRUE(grid().cellAtColRow(1, 1).isEmpty());
}

TEST(XlsxReaderParts, CellReferencesAndDates) {
    struct Ref {
        const char* text;
        bool ok;
        int col, row;
    };
    for (const Ref& r :
         {Ref{"A1", true, 1, 1}, Ref{"Z9", true, 26, 9}, Ref{"AA10", true, 27, 10},
          Ref{"XFD1048576", true, 16384, 1048576}, Ref{"b12", true, 2, 12}, Ref{"A", false, 0, 0},
          Ref{"12", false, 0, 0}, Ref{"A0", false, 0, 0}, Ref{"", false, 0, 0}}) {
        int col = 0, row = 0;
        EXPECT_EQ(XlsxReader::parseCellReference(QString::fromLatin1(r.text), col, row), r.ok) << r.text;
        if (r.ok) {
            EXPECT_EQ(col, r.col) << r.text;
            EXPECT_EQ(row, r.row) << r.text;
        }
    }
    struct Date {
        double serial;
        bool date1904;
        const char* text;
    };
    for (const Date& d :
         {Date{1, false, "01.01.1900"}, Date{59, false, "28.02.1900"}, Date{61, false, "01.03.1900"},
          Date{45366, false, "15.03.2024"}, Date{45366.5, false, "15.03.2024 12:00:00"},
          Date{0.75, false, "18:00:00"}, Date{45366.99999999, false, "16.03.2024"},
          Date{0, true, "01.01.1904"}, Date{1, true, "02.01.1904"}}) {
        EXPECT_EQ(XlsxReader::dateText(d.serial, d.date1904), QString::fromLatin1(d.text)) << d.serial;
    }
}

// 200,000 rows, each with a text of its own: the reader keeps the shared strings in one buffer, so what
// they cost is their own bytes plus an offset and a length each, whatever their number.
TEST(XlsxLargeWorkbook, TwoHundredThousandRowsOfSharedStrings) {
    const int rows = 200000;
    const QString file = xlsx_workbooks::made(QStringLiteral("big"), {QString::number(rows)});
    ASSERT_FALSE(file.isEmpty());
    XlsxReader reader;
    ASSERT_TRUE(reader.open(file)) << reader.errorText().toStdString();
    ASSERT_EQ(reader.sharedStringCount(), rows + 1);
    qint64 textBytes = 0;
    for (int i = 1; i < rows; ++i)
        textBytes += QStringLiteral("Товар номер %1 с длинным названием").arg(i).toUtf8().size();
    textBytes += QStringLiteral("НазваниеНомер").toUtf8().size();
    // one offset and one length each
    EXPECT_LE(reader.sharedStringMemory(), textBytes + 2 * qint64(rows + 1) * qint64(sizeof(quint32)) + 4096);

    Workspace workspace;
    RecordingNotifier notifier;
    NullProgress progress;
    const int slot = workspace.createBlankSheet();
    QElapsedTimer timer;
    timer.start();
    ASSERT_EQ(Xls_To_StringGrid(workspace, slot, file, progress, notifier), XlsxImportResult::Imported);
    std::printf("[ info ] %d-row workbook imported in %lld ms\n", rows, qint64(timer.elapsed()));
    const Grid& grid = workspace.sheet(slot).grid();
    EXPECT_EQ(grid.rowCount(), rows + 3);
    EXPECT_EQ(grid.colCount(), 3);
    EXPECT_EQ(grid.cellAtColRow(1, 1), QStringLiteral("Название"));
    EXPECT_EQ(grid.cellAtColRow(1, rows), QStringLiteral("Товар номер %1 с длинным названием").arg(rows - 1));
    EXPECT_EQ(grid.cellAtColRow(2, rows), QString::number(rows - 1));
    EXPECT_EQ(grid.cellAtColRow(2, 1001), QStringLiteral("1000"));

    // Stopped half-way, the rows read so far stay as a stopped CSV load leaves its rows: the tab is named
    // as a part of the file and bound to none, and the message says how many rows of the sheet were read.
    const int second = workspace.createBlankSheet();
    RecordingProgress stopping(50);
    ASSERT_EQ(Xls_To_StringGrid(workspace, second, file, stopping, notifier), XlsxImportResult::Stopped);
    const Sheet& stopped = workspace.sheet(second);
    const Grid& part = stopped.grid();
    const int read = GETLastRow(part);
    EXPECT_GT(read, 1);
    EXPECT_LT(read, rows);
    EXPECT_EQ(part.cellAtColRow(1, 2), QStringLiteral("Товар номер 1 с длинным названием"));
    EXPECT_EQ(part.cellAtColRow(1, read), QStringLiteral("Товар номер %1 с длинным названием").arg(read - 1));
    EXPECT_EQ(part.rowCount(), read + 3);
    EXPECT_EQ(notifier.messages, QStringList{stoppedLoadMessage(file, read)});
    EXPECT_EQ(tabCaption(stopped),
              QStringLiteral("Unnamed.csv (часть файла %1)").arg(QFileInfo(file).fileName()));
    EXPECT_TRUE(stopped.path().isEmpty());
    EXPECT_FALSE(stopped.modified());

    // Stopped while the rows read are built into the table (the gauge's last tenth), every row has been read:
    // the stop is too late, the tab holds the whole sheet rather than the first rows built, and that is said.
    const int late = workspace.createBlankSheet();
    RecordingNotifier lateSaid;
    RecordingProgress building(90);
    ASSERT_EQ(Xls_To_StringGrid(workspace, late, file, building, lateSaid), XlsxImportResult::Imported);
    EXPECT_TRUE(building.stopped());
    EXPECT_EQ(workspace.sheet(late).grid().rowCount(), rows + 3);
    EXPECT_EQ(workspace.sheet(late).grid().cellAtColRow(1, rows),
              QStringLiteral("Товар номер %1 с длинным названием").arg(rows - 1));
    EXPECT_TRUE(workspace.sheet(late).partOfFile().isEmpty());
    EXPECT_EQ(lateSaid.messages, QStringList{lateStopMessage(rows)});

    // Stopped before the first row, the tab stays as it was, and that is said too.
    const int third = workspace.createBlankSheet();
    RecordingNotifier said;
    RecordingProgress early(0);
    ASSERT_EQ(Xls_To_StringGrid(workspace, third, file, early, said), XlsxImportResult::Stopped);
    EXPECT_EQ(said.messages, QStringList{stoppedLoadMessage(file, 0)});
    EXPECT_TRUE(workspace.sheet(third).grid().cellAtColRow(1, 1).isEmpty());
    EXPECT_TRUE(workspace.sheet(third).partOfFile().isEmpty());
}

// The gauge moves from the first block of the shared strings on, then through the sheet's rows, in
// order, and Stop is heard while the shared strings are read.
TEST(XlsxLargeWorkbook, ProgressAndStopRunFromTheSharedStringsOn) {
    const QString file = xlsx_workbooks::made(QStringLiteral("big"), {QString::number(200000)});
    ASSERT_FALSE(file.isEmpty());
    XlsxReader reader;
    RecordingProgress progress;
    ASSERT_TRUE(reader.open(file, progress)) << reader.errorText().toStdString();
    const QList<int> opening = progress.percents;
    ASSERT_GE(opening.size(), 4); // the shared strings are more than a few blocks
    EXPECT_GT(opening.constLast(), 10);
    EXPECT_LT(opening.constLast(), 90);
    EXPECT_TRUE(std::is_sorted(opening.begin(), opening.end()));
    reader.readRows([](const XlsxReader::Row&) { return true; }, progress);
    EXPECT_TRUE(std::is_sorted(progress.percents.begin(), progress.percents.end()));
    EXPECT_GT(progress.percents.size(), opening.size() + 4);
    EXPECT_EQ(progress.percents.constLast(), 100);

    XlsxReader stopped;
    RecordingProgress stopping(opening[1]);
    EXPECT_FALSE(stopped.open(file, stopping));
    EXPECT_TRUE(stopped.stopped());
    EXPECT_TRUE(stopped.errorText().isEmpty()) << stopped.errorText().toStdString();
    EXPECT_LT(stopping.percents.constLast(), opening.constLast());
}

TEST(XlsxExport, AWorkbookThatOtherProgramsReadBack) {
    Grid table(6, 40);
    table.setCellAtColRow(1, 1, QStringLiteral("Название"));
    table.setCellAtColRow(2, 1, QStringLiteral("Описание"));
    table.setCellAtColRow(4, 1, QStringLiteral("Цена"));
    table.setCellAtColRow(1, 2, QStringLiteral("Чайник «Ёлка» & <b>"));
    table.setCellAtColRow(2, 2, QStringLiteral("строка1\r\nстрока2"));
    table.setCellAtColRow(4, 2, QStringLiteral("3,5"));
    table.setCellAtColRow(1, 4, QStringLiteral("после пустой строки"));
    table.setCellAtColRow(2, 4, QString(40000, u'ж'));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("таблица.xlsx"));
    NullProgress progress;
    const XlsxExportResult result = writeTableToXlsx(table, path, progress);
    ASSERT_TRUE(result.written) << result.error.toStdString();
    EXPECT_EQ(result.shortenedCells, 1);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("таблица.xlsx")});

    // openpyxl reads it: the sheet's name and every cell as a text.
    QString output;
    ASSERT_TRUE(xlsx_workbooks::run(
        xlsx_workbooks::python(),
        {QStringLiteral("-c"),
         QStringLiteral(
             "import json, sys, openpyxl\n"
             "wb = openpyxl.load_workbook(sys.argv[1])\n"
             "ws = wb.worksheets[0]\n"
             "cells = {c.coordinate: c.value for row in ws.iter_rows() for c in row if c.value is not None}\n"
             "sys.stdout.write(json.dumps({'name': ws.title, 'cells': cells}))\n"),
         path},
        output))
        << output.toStdString();
    const QJsonObject read = QJsonDocument::fromJson(output.toUtf8()).object();
    EXPECT_EQ(read.value(QStringLiteral("name")).toString(), kXlsxSheetName);
    const QJsonObject cells = read.value(QStringLiteral("cells")).toObject();
    EXPECT_EQ(cells.size(), 8);
    EXPECT_EQ(cells.value(QStringLiteral("A2")).toString(), QStringLiteral("Чайник «Ёлка» & <b>"));
    EXPECT_EQ(cells.value(QStringLiteral("D2")).toString(), QStringLiteral("3,5"));
    EXPECT_EQ(cells.value(QStringLiteral("A4")).toString(), QStringLiteral("после пустой строки"));
    EXPECT_EQ(cells.value(QStringLiteral("B4")).toString().size(), kXlsxCellTextMax);

    // And our own reader brings the same table back (line breaks as CR LF again).
    Workspace workspace;
    RecordingNotifier notifier;
    const int slot = workspace.createBlankSheet();
    ASSERT_EQ(Xls_To_StringGrid(workspace, slot, path, progress, notifier), XlsxImportResult::Imported);
    const Grid& back = workspace.sheet(slot).grid();
    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 4; ++c)
            EXPECT_EQ(back.cellAtColRow(c, r), table.cellAtColRow(c, r)) << c << ", " << r;
    EXPECT_EQ(back.cellAtColRow(1, 4), QStringLiteral("после пустой строки"));
}

TEST(XlsxExport, AStoppedOrEmptyExport) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.xlsx"));
    writeBytes(path, "earlier");
    Grid table(3, 400);
    for (int r = 1; r < 400; ++r)
        table.setCellAtColRow(1, r, QString::number(r));
    StoppingProgress stopping(1);
    const XlsxExportResult stopped = writeTableToXlsx(table, path, stopping);
    EXPECT_TRUE(stopped.stopped);
    EXPECT_FALSE(stopped.written);
    EXPECT_EQ(readBytes(path), QByteArray("earlier")); // the earlier file stays whole
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    NullProgress progress;
    const XlsxExportResult empty = writeTableToXlsx(Grid(), path, progress);
    ASSERT_TRUE(empty.written) << empty.error.toStdString();
    XlsxReader reader;
    ASSERT_TRUE(reader.open(path));
    EXPECT_EQ(reader.sheetName(), kXlsxSheetName);
    int rowsRead = 0;
    EXPECT_EQ(reader.readRows([&](const XlsxReader::Row&) { return ++rowsRead, true; }, progress),
              XlsxReader::ReadResult::Done);
    EXPECT_EQ(rowsRead, 0);
}

// A file size limit at several sizes, from below the workbook's own size to just below its sheet's XML:
// each export fails as a whole and says why, the earlier workbook stays byte-identical and nothing else is
// left in the folder. libxlsxwriter's temporary files pass the limit first when it lies between the two.
TEST(XlsxExport, AFileSizeLimitFailsTheWholeExport) {
    Grid table(6, 3002);
    for (int r = 1; r <= 3001; ++r)
        for (int c = 1; c <= 5; ++c)
            table.setCellAtColRow(
                c, r, QStringLiteral("Товар %1, свойство %2: чайник электрический").arg(r).arg(c));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("книга.xlsx"));
    NullProgress progress;
    const XlsxExportResult first = writeTableToXlsx(table, path, progress);
    ASSERT_TRUE(first.written) << first.error.toStdString();
    const QByteArray earlier = readBytes(path);
    QString output;
    ASSERT_TRUE(xlsx_workbooks::run(
        xlsx_workbooks::python(),
        {QStringLiteral("-c"),
         QStringLiteral(
             "import sys, zipfile\n"
             "print(zipfile.ZipFile(sys.argv[1]).getinfo('xl/worksheets/sheet1.xml').file_size)\n"),
         path},
        output))
        << output.toStdString();
    const qint64 workbookSize = earlier.size();
    const qint64 sheetSize = output.trimmed().toLongLong();
    ASSERT_GT(sheetSize, 2 * workbookSize);

    table.setCellAtColRow(1, 1, QStringLiteral("другая книга"));
    for (const qint64 limitBytes :
         {qint64(8192), workbookSize / 2, (workbookSize + sheetSize) / 2, sheetSize - 4096}) {
        SCOPED_TRACE(limitBytes);
        XlsxExportResult result;
        {
            FileSizeLimit limit{rlim_t(limitBytes)};
            ASSERT_TRUE(limit.active());
            result = writeTableToXlsx(table, path, progress);
        }
        EXPECT_FALSE(result.written);
        EXPECT_FALSE(result.stopped);
        EXPECT_TRUE(result.error.contains(QRegularExpression(QStringLiteral("[а-я]{4}"))))
            << result.error.toStdString();
        EXPECT_EQ(readBytes(path), earlier);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("книга.xlsx")});
    }
    // Without the limit the same export goes through.
    const XlsxExportResult again = writeTableToXlsx(table, path, progress);
    ASSERT_TRUE(again.written) << again.error.toStdString();
    XlsxReader reader;
    ASSERT_TRUE(reader.open(path));
    int rows = 0;
    EXPECT_EQ(reader.readRows([&](const XlsxReader::Row&) { return ++rows, true; }, progress),
              XlsxReader::ReadResult::Done);
    EXPECT_EQ(rows, 3001);
}

// The same onto a nearly full disk: a small tmpfs (mounted when the tests run as root, skipped otherwise)
// with 64 KB to just under the sheet's XML left free. Each export fails, the earlier workbook is
// byte-identical and the disk holds nothing new.
TEST(XlsxExport, ANearlyFullDiskFailsTheWholeExport) {
    QTemporaryDir mountPoint;
    ASSERT_TRUE(mountPoint.isValid());
    if (geteuid() != 0 ||
        mount("tmpfs", QFile::encodeName(mountPoint.path()).constData(), "tmpfs", 0, "size=8m") != 0)
        GTEST_SKIP() << "a tmpfs cannot be mounted here (needs root); the file size limit test stands in";
    struct Unmount {
        QByteArray path;
        ~Unmount() { umount2(path.constData(), MNT_DETACH); }
    } unmount{QFile::encodeName(mountPoint.path())};

    Grid table(6, 3002);
    for (int r = 1; r <= 3001; ++r)
        for (int c = 1; c <= 5; ++c)
            table.setCellAtColRow(c, r, QStringLiteral("Товар %1, свойство %2: утюг паровой").arg(r).arg(c));
    const QString path = QDir(mountPoint.path()).filePath(QStringLiteral("книга.xlsx"));
    NullProgress progress;
    const XlsxExportResult first = writeTableToXlsx(table, path, progress);
    ASSERT_TRUE(first.written) << first.error.toStdString();
    const QByteArray earlier = readBytes(path);
    table.setCellAtColRow(1, 1, QStringLiteral("другая книга"));
    const QString filler = QDir(mountPoint.path()).filePath(QStringLiteral("filler"));
    for (const qint64 freeBytes :
         {qint64(64) << 10, qint64(256) << 10, qint64(576) << 10, qint64(1024) << 10, qint64(1536) << 10}) {
        SCOPED_TRACE(freeBytes);
        QFile::remove(filler);
        struct statvfs disk {};
        ASSERT_EQ(statvfs(QFile::encodeName(mountPoint.path()).constData(), &disk), 0);
        const qint64 available = qint64(disk.f_bavail) * qint64(disk.f_frsize);
        ASSERT_GT(available, freeBytes);
        {
            QFile fill(filler);
            ASSERT_TRUE(fill.open(QIODevice::WriteOnly));
            const QByteArray block(64 << 10, 'x');
            for (qint64 left = available - freeBytes; left > 0; left -= block.size())
                ASSERT_EQ(fill.write(block.constData(), std::min<qint64>(left, block.size())),
                          std::min<qint64>(left, block.size()));
            ASSERT_TRUE(fill.flush());
        }
        const XlsxExportResult result = writeTableToXlsx(table, path, progress);
        EXPECT_FALSE(result.written);
        EXPECT_TRUE(result.error.contains(QRegularExpression(QStringLiteral("[а-я]{4}"))))
            << result.error.toStdString();
        EXPECT_EQ(readBytes(path), earlier);
        EXPECT_EQ(QDir(mountPoint.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  (QStringList{QStringLiteral("filler"), QStringLiteral("книга.xlsx")}));
    }
}

namespace {

// The "mixed" workbook as LibreOffice saves it, its parts replaced by what `making` (Python that sees
// `args`, the `ns` of SpreadsheetML and `count`, the number of LibreOffice's shared strings) puts into the
// dict `replaced` under their names. Empty without LibreOffice.
QString mixedBookWith(const QString& name, const QString& making, const QStringList& args) {
    const QString source = xlsx_workbooks::savedByLibreOffice(xlsx_workbooks::made(QStringLiteral("mixed")));
    if (source.isEmpty())
        return {};
    const QString out = QDir(xlsx_workbooks::folder()).filePath(name);
    QString output;
    EXPECT_TRUE(xlsx_workbooks::run(
        xlsx_workbooks::python(),
        QStringList{QStringLiteral("-c"),
                    QStringLiteral("import sys, zipfile\n"
                                   "src = zipfile.ZipFile(sys.argv[1])\n"
                                   "dst = zipfile.ZipFile(sys.argv[2], 'w', zipfile.ZIP_DEFLATED)\n"
                                   "args = sys.argv[3:]\n"
                                   "ns = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'\n"
                                   "count = src.read('xl/sharedStrings.xml').count(b'<si')\n"
                                   "replaced = {}\n") +
                        making +
                        QStringLiteral("for item in src.infolist():\n"
                                       "    dst.writestr(item.filename, replaced.get(item.filename, "
                                       "src.read(item.filename)))\n"
                                       "dst.close()\n"),
                    source, out} +
            args,
        output))
        << output.toStdString();
    return out;
}

// The "mixed" workbook with its first sheet replaced by `rows` rows of `columns` cells, each the shared
// string `index` ("count": one past the last one, "last": the last one). Empty without LibreOffice.
QString sheetOfSharedString(const QString& name, int rows, int columns, const QString& index) {
    return mixedBookWith(
        name,
        QStringLiteral(
            "rows, columns, index = int(args[0]), int(args[1]), args[2]\n"
            "index = str(count if index == 'count' else count - 1 if index == 'last' else int(index))\n"
            "cells = lambda r: ''.join('<c r=\"%s%d\" t=\"s\"><v>%s</v></c>' % (chr(65 + c), r, index)\n"
            "                          for c in range(columns))\n"
            "replaced['xl/worksheets/sheet1.xml'] = ('<worksheet xmlns=\"%s\"><sheetData>' % ns + ''.join(\n"
            "    '<row r=\"%d\">%s</row>' % (r, cells(r)) for r in range(1, rows + 1)) +\n"
            "    '</sheetData></worksheet>').encode()\n"),
        {QString::number(rows), QString::number(columns), index});
}

} // namespace

// A cell may name the last shared string; one past it is refused naming the cell and the count.
TEST(XlsxReaderParts, ASharedStringIndexIsCheckedAgainstTheStrings) {
    const QString lastFile = sheetOfSharedString(QStringLiteral("last.xlsx"), 1, 1, QStringLiteral("last"));
    if (lastFile.isEmpty() && !HasFailure())
        GTEST_SKIP()
            << "LibreOffice (soffice) is not installed: scripts/deps --tests installs libreoffice-calc-nogui";
    XlsxReader last;
    ASSERT_TRUE(last.open(lastFile));
    QStringList texts;
    NullProgress progress;
    EXPECT_EQ(last.readRows(
                  [&](const XlsxReader::Row& row) {
                      texts += row.texts;
                      return true;
                  },
                  progress),
              XlsxReader::ReadResult::Done);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_FALSE(texts[0].isEmpty());

    XlsxReader past;
    ASSERT_TRUE(past.open(sheetOfSharedString(QStringLiteral("past.xlsx"), 1, 1, QStringLiteral("count"))));
    const int count = past.sharedStringCount();
    EXPECT_EQ(past.readRows([](const XlsxReader::Row&) { return true; }, progress),
              XlsxReader::ReadResult::Failed);
    EXPECT_EQ(past.errorText(),
              QStringLiteral("ячейка A1 ссылается на общую строку %1, а в xl/sharedStrings.xml "
                             "их %1")
                  .arg(count));
}

// One shared string used in 40 cells counts 40 times against the import's limits: one character or one
// cell less than the sheet hands over refuses the workbook, naming it and the bounds, the tab left as it
// was; the exact limits take it.
TEST_F(XlsxImport, ASharedStringCountsAtEachUseAgainstTheImportLimits) {
    const QString file = sheetOfSharedString(QStringLiteral("repeated.xlsx"), 10, 4, QStringLiteral("0"));
    if (file.isEmpty() && !HasFailure())
        GTEST_SKIP()
            << "LibreOffice (soffice) is not installed: scripts/deps --tests installs libreoffice-calc-nogui";
    XlsxReader reader;
    ASSERT_TRUE(reader.open(file));
    QString shared;
    reader.readRows(
        [&](const XlsxReader::Row& row) {
            shared = row.texts.value(0);
            return false;
        },
        progress);
    ASSERT_FALSE(shared.isEmpty());
    const qint64 characters = 40 * shared.size();
    putCells(workspace, slot, [](Grid& g) { g.setCellAtColRow(1, 1, QStringLiteral("было")); });
    const bool modified = workspace.sheet(slot).modified();
    for (const WorkbookImportLimits limits :
         {WorkbookImportLimits{characters - 1, 40}, WorkbookImportLimits{characters, 39}}) {
        RecordingNotifier said;
        EXPECT_EQ(Xls_To_StringGrid(workspace, slot, file, progress, said, limits), XlsxImportResult::Failed);
        EXPECT_EQ(said.messages, QStringList{kXlsxOpenErrorPrefix +
                                             workbookTooLargeText(QStringLiteral("repeated.xlsx"), limits) +
                                             QStringLiteral(")!")});
        EXPECT_EQ(grid().cellAtColRow(1, 1), QStringLiteral("было"));
        EXPECT_EQ(grid().cellAtColRow(2, 1), QString());
        EXPECT_EQ(workspace.sheet(slot).modified(), modified);
        EXPECT_TRUE(workspace.sheet(slot).partOfFile().isEmpty());
    }
    EXPECT_EQ(Xls_To_StringGrid(workspace, slot, file, progress, notifier, {characters, 40}),
              XlsxImportResult::Imported);
    EXPECT_EQ(grid().cellAtColRow(4, 10), shared);
}

namespace {

// The "mixed" workbook with one shared string of `length` characters that every cell of its first sheet,
// `rows` rows of 256 columns, uses. Empty without LibreOffice.
QString sharedStringBomb(const QString& name, int length, int rows) {
    return mixedBookWith(
        name,
        QStringLiteral(
            "length, rows = int(args[0]), int(args[1])\n"
            "replaced['xl/sharedStrings.xml'] = ('<sst xmlns=\"%s\" count=\"1\" "
            "uniqueCount=\"1\"><si><t>%s</t>'\n"
            "                                    '</si></sst>' % (ns, 'x' * length)).encode()\n"
            "row = '<row>' + '<c t=\"s\"><v>0</v></c>' * 256 + '</row>'\n"
            "replaced['xl/worksheets/sheet1.xml'] = ('<worksheet xmlns=\"%s\"><sheetData>%s</sheetData>'\n"
            "                                        '</worksheet>' % (ns, row * rows)).encode()\n"),
        {QString::number(length), QString::number(rows)});
}

// The peak of the process's resident memory in KB since the last reset (0 where it cannot be read).
qint64 peakResidentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// Resets the peak of resident memory to the present use; false where the system does not allow it.
bool resetPeakResident() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

} // namespace

// One shared string of 65,535 characters used by 204,800 cells stands for 13 billion characters: the
// workbook is refused by the count of the cells read, before the table is built, with the shared string
// and the cells' indexes taken from memory rather than the bound's 800 million characters. The gauge
// moved before the refusal, and the tab keeps what it had.
TEST_F(XlsxImport, ASharedStringBombIsRefusedBeforeTheTableIsBuilt) {
    const QString file = sharedStringBomb(QStringLiteral("bomb.xlsx"), 65535, 800);
    if (file.isEmpty() && !HasFailure())
        GTEST_SKIP()
            << "LibreOffice (soffice) is not installed: scripts/deps installs libreoffice-calc-nogui";
    ASSERT_TRUE(QFileInfo(file).size() > 0);
    putCells(workspace, slot, [](Grid& g) { g.setCellAtColRow(1, 1, QStringLiteral("было")); });
    const bool measured = resetPeakResident();
    const qint64 before = peakResidentKb();
    RecordingProgress gauge;
    EXPECT_EQ(Xls_To_StringGrid(workspace, slot, file, gauge, notifier), XlsxImportResult::Failed);
    const qint64 grownMb = (peakResidentKb() - before) / 1024;
    EXPECT_EQ(notifier.messages,
              QStringList{kXlsxOpenErrorPrefix + workbookTooLargeText(QStringLiteral("bomb.xlsx"), {}) +
                          QStringLiteral(")!")});
    EXPECT_TRUE(std::any_of(gauge.percents.begin(), gauge.percents.end(), [](int p) { return p > 0; }));
    EXPECT_EQ(grid().cellAtColRow(1, 1), QStringLiteral("было"));
    EXPECT_EQ(grid().cellAtColRow(2, 1), QString());
    EXPECT_TRUE(workspace.sheet(slot).partOfFile().isEmpty());
    // The bound's worth of cells would be 800 MB and more; what the refusal took is a fraction of it.
    if (measured && before > 0) {
        EXPECT_LT(grownMb, 200);
    }
    std::printf("[ info ] the bomb's refusal grew the peak memory by %lld MB\n", grownMb);
}

// Each stop keeps every row read before it, and one that comes once the last row was read (while the
// shared strings are put into the rows) is too late: the whole sheet is imported, and that is said. So a
// later stop never keeps fewer rows than an earlier one.
TEST(XlsxLargeWorkbook, ALaterStopNeverKeepsFewerRows) {
    const int rows = 40000;
    const QString file = xlsx_workbooks::made(QStringLiteral("big"), {QString::number(rows)});
    ASSERT_FALSE(file.isEmpty());
    expectLaterStopsKeepNoFewerRows(file, rows, {5, 30, 55, 80, 88, 91, 95, 99});
}

// A stop among the styled empty cells a sheet begins with, before its first row with a value, leaves the
// tab as it was and says that no row was read.
TEST_F(XlsxImport, AStopBeforeTheSheetsFirstRowLeavesTheTabAlone) {
    const QString file = mixedBookWith(
        QStringLiteral("blank_first.xlsx"),
        QStringLiteral(
            "blank = lambda r: '<row r=\"%d\">%s</row>' % (r, ''.join(\n"
            "    '<c r=\"%s%d\" s=\"1\"/>' % (chr(65 + c), r) for c in range(20)))\n"
            "replaced['xl/worksheets/sheet1.xml'] = ('<worksheet xmlns=\"%s\"><sheetData>' % ns +\n"
            "    ''.join(blank(r) for r in range(1, 20001)) +\n"
            "    '<row r=\"20001\"><c r=\"A20001\" t=\"inlineStr\"><is><t>первая</t></is></c></row>'\n"
            "    '</sheetData></worksheet>').encode()\n"),
        {});
    if (file.isEmpty() && !HasFailure())
        GTEST_SKIP()
            << "LibreOffice (soffice) is not installed: scripts/deps --tests installs libreoffice-calc-nogui";
    putCells(workspace, slot, [](Grid& g) { g.setCellAtColRow(1, 1, QStringLiteral("было")); });
    RecordingProgress stopping(40); // the empty cells fill the sheet's first 99 %
    EXPECT_EQ(Xls_To_StringGrid(workspace, slot, file, stopping, notifier), XlsxImportResult::Stopped);
    EXPECT_EQ(notifier.messages, QStringList{stoppedLoadMessage(file, 0)});
    EXPECT_EQ(grid().cellAtColRow(1, 1), QStringLiteral("было"));
    EXPECT_EQ(grid().cellAtColRow(1, 2), QString());
    EXPECT_TRUE(workspace.sheet(slot).partOfFile().isEmpty());

    RecordingNotifier said;
    EXPECT_EQ(Xls_To_StringGrid(workspace, slot, file, progress, said), XlsxImportResult::Imported);
    EXPECT_EQ(grid().cellAtColRow(1, 20001), QStringLiteral("первая"));
}

// The gauge moves and Stop is heard inside one long text, of the sheet or of the shared strings, not only
// once the parser hands the whole text over: a stop asked for at 40 % ends the reading within a block of
// it, the rows before the text kept.
TEST_F(XlsxImport, StopIsHeardInsideALongText) {
    const int length = 8'000'000;
    struct Case {
        const char* what;
        QString file;
        int rowsKept;
    };
    const Case cases[] = {
        {"a text of the sheet",
         mixedBookWith(
             QStringLiteral("long_inline.xlsx"),
             QStringLiteral("cell = lambda r, text: '<row r=\"%d\"><c r=\"A%d\" t=\"inlineStr\"><is>"
                            "<t>%s</t></is></c></row>' % (r, r, text)\n"
                            "replaced['xl/worksheets/sheet1.xml'] = ('<worksheet xmlns=\"%s\">"
                            "<sheetData>' % ns + cell(1, 'начало') + cell(2, 'x' * int(args[0])) +\n"
                            "    cell(3, 'конец') + '</sheetData></worksheet>').encode()\n"),
             {QString::number(length)}),
         1},
        {"a shared string", sharedStringBomb(QStringLiteral("long_shared.xlsx"), length, 1), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.file.isEmpty() && !HasFailure())
            GTEST_SKIP() << "LibreOffice (soffice) is not installed: scripts/deps --tests installs "
                            "libreoffice-calc-nogui";
        const int tab = workspace.createBlankSheet();
        RecordingProgress stopping(40);
        RecordingNotifier said;
        EXPECT_EQ(Xls_To_StringGrid(workspace, tab, c.file, stopping, said), XlsxImportResult::Stopped);
        EXPECT_EQ(said.messages, QStringList{stoppedLoadMessage(c.file, c.rowsKept)});
        // A block of the 8 MB text is 3 % of the gauge; the reading takes it to 90 %.
        const auto& percents = stopping.percents;
        EXPECT_TRUE(std::any_of(percents.begin(), percents.end(), [](int p) { return p > 10 && p <= 40; }));
        EXPECT_FALSE(std::any_of(percents.begin(), percents.end(), [](int p) { return p > 50 && p < 90; }));
    }
}

// A sheet of long texts of their own (inline strings, 80 million characters) goes into the tab with its
// texts held once: the import's peak grows by about the tab's 80 MB, not by twice that.
TEST_F(XlsxImport, ASheetOfLongTextsIsHeldOnce) {
    const int rows = 200, length = 400'000;
    const QString file = mixedBookWith(
        QStringLiteral("long_texts.xlsx"),
        QStringLiteral(
            "rows, length = int(args[0]), int(args[1])\n"
            "cell = lambda r: '<row r=\"%d\"><c r=\"A%d\" t=\"inlineStr\"><is><t>%s</t></is></c></row>' % (\n"
            "    r, r, chr(97 + r % 26) * length)\n"
            "replaced['xl/worksheets/sheet1.xml'] = ('<worksheet xmlns=\"%s\"><sheetData>' % ns +\n"
            "    ''.join(cell(r) for r in range(1, rows + 1)) + '</sheetData></worksheet>').encode()\n"),
        {QString::number(rows), QString::number(length)});
    if (file.isEmpty() && !HasFailure())
        GTEST_SKIP()
            << "LibreOffice (soffice) is not installed: scripts/deps --tests installs libreoffice-calc-nogui";
    const bool measured = resetPeakResident();
    const qint64 before = peakResidentKb();
    EXPECT_EQ(Xls_To_StringGrid(workspace, slot, file, progress, notifier), XlsxImportResult::Imported);
    const qint64 grownMb = (peakResidentKb() - before) / 1024;
    EXPECT_EQ(GETLastRow(grid()), rows);
    EXPECT_EQ(grid().cellAtColRow(1, rows), QString(length, QChar(u'a' + rows % 26)));
    const qint64 textMb = qint64(rows) * length >> 20;
    if (measured && before > 0 && !kUnderAddressSanitizer) { // its quarantine keeps freed buffers
        EXPECT_LT(grownMb, textMb * 3 / 2);
    }
    std::printf("[ info ] %lld MB of texts grew the peak memory by %lld MB\n", textMb, grownMb);
}

namespace {

// A sink that says stop from its `steps`-th question on, and counts the questions.
class StopAfterSteps final : public ProgressSink {
public:
    explicit StopAfterSteps(int steps) : steps_(steps) {}
    void setPercent(int) override {}
    bool stopped() const override { return ++asked_ >= steps_; }

private:
    int steps_;
    mutable int asked_ = 0;
};

// make_workbooks.py "farcolumn": one number, the row's own, in the sheet's last column (XFD) of each row.
QString farColumnBook(int rows) {
    return xlsx_workbooks::made(QStringLiteral("farcolumn"), {QString::number(rows)});
}

} // namespace

// One value in the sheet's last column on each of 13,000 rows stands for 213 million cells of a tab, past
// the bound: the sheet is refused as soon as the count passes it, nothing of it kept, and the rows read
// until then take the bytes of their values, not a tab's 64 KB a row (800 MB by the time the count passes
// the bound).
TEST_F(XlsxImport, ASheetOfFarOffCellsIsRefusedBeforeItsRowsAreBuilt) {
    const QString file = farColumnBook(13000);
    ASSERT_FALSE(file.isEmpty());
    putCells(workspace, slot, [](Grid& g) { g.setCellAtColRow(1, 1, QStringLiteral("было")); });
    const bool measured = resetPeakResident();
    const qint64 before = peakResidentKb();
    EXPECT_EQ(Xls_To_StringGrid(workspace, slot, file, progress, notifier), XlsxImportResult::Failed);
    const qint64 grownMb = (peakResidentKb() - before) / 1024;
    EXPECT_EQ(notifier.messages,
              QStringList{kXlsxOpenErrorPrefix + workbookTooLargeText(QFileInfo(file).fileName(), {}) +
                          QStringLiteral(")!")});
    EXPECT_EQ(grid().cellAtColRow(1, 1), QStringLiteral("было"));
    EXPECT_EQ(grid().cellAtColRow(1, 2), QString());
    EXPECT_TRUE(workspace.sheet(slot).partOfFile().isEmpty());
    if (measured && before > 0 && !kUnderAddressSanitizer) {
        EXPECT_LT(grownMb, 100);
    }
    std::printf("[ info ] the far-off cells' refusal grew the peak memory by %lld MB\n", grownMb);
}

// Rows whose values lie far out wait until the sheet is read and go into the tab then, with the same
// cells as the rows that go in as they are read: texts of their own, shared strings, numbers, in their
// columns, the rows in their places among the others.
TEST_F(XlsxImport, RowsOfFarOffCellsGoIntoTheTabWhole) {
    const QString file = mixedBookWith(
        QStringLiteral("far_rows.xlsx"),
        QStringLiteral(
            "replaced['xl/sharedStrings.xml'] = ('<sst xmlns=\"%s\" count=\"2\" uniqueCount=\"2\">'\n"
            "    '<si><t>общая</t></si><si><t>вторая</t></si></sst>' % ns).encode()\n"
            "own = lambda ref, text: '<c r=\"%s\" t=\"inlineStr\"><is><t>%s</t></is></c>' % (ref, text)\n"
            "shared = lambda ref, i: '<c r=\"%s\" t=\"s\"><v>%d</v></c>' % (ref, i)\n"
            "rows = ['<row r=\"1\">' + own('A1', 'начало') + shared('C1', 0) + '</row>',\n"
            "        '<row r=\"2\">' + own('B2', 'б') + shared('CZ2', 1) + own('XFC2', 'предпоследний') +\n"
            "            shared('XFD2', 0) + '</row>',\n"
            "        '<row r=\"4\"><c r=\"XFD4\"><v>4.5</v></c></row>',\n"
            "        '<row r=\"5\">' + own('A5', 'близко') + own('BT5', 'на границе') + '</row>',\n"
            "        '<row r=\"6\">' + shared('A6', 1) + own('BU6', 'за ней') + '</row>']\n"
            "replaced['xl/worksheets/sheet1.xml'] = ('<worksheet xmlns=\"%s\"><sheetData>%s</sheetData>'\n"
            "                                        '</worksheet>' % (ns, ''.join(rows))).encode()\n"),
        {});
    if (file.isEmpty() && !HasFailure())
        GTEST_SKIP()
            << "LibreOffice (soffice) is not installed: scripts/deps --tests installs libreoffice-calc-nogui";
    EXPECT_EQ(Xls_To_StringGrid(workspace, slot, file, progress, notifier), XlsxImportResult::Imported);
    EXPECT_TRUE(notifier.messages.isEmpty()) << notifier.messages.join(" | ").toStdString();
    EXPECT_EQ(grid().colCount(), 16385);
    EXPECT_EQ(grid().rowCount(), 9);
    const QList<QStringList> rows = gridRows(grid(), 6);
    auto expectRow = [&](int row, const QList<std::pair<int, QString>>& cells) {
        SCOPED_TRACE(row);
        QStringList expected(cells.isEmpty() ? 0 : cells.constLast().first);
        for (const auto& [column, text] : cells)
            expected[column - 1] = text;
        EXPECT_EQ(rows.value(row - 1), expected);
    };
    expectRow(1, {{1, QStringLiteral("начало")}, {3, QStringLiteral("общая")}});
    expectRow(2, {{2, QStringLiteral("б")},
                  {104, QStringLiteral("вторая")},
                  {16383, QStringLiteral("предпоследний")},
                  {16384, QStringLiteral("общая")}});
    expectRow(3, {});
    expectRow(4, {{16384, QStringLiteral("4,5")}});
    expectRow(5, {{1, QStringLiteral("близко")}, {72, QStringLiteral("на границе")}});
    expectRow(6, {{1, QStringLiteral("вторая")}, {73, QStringLiteral("за ней")}});
}

// A stop is heard at the next row, not only at the next block of the sheet's XML (a block holds thousands
// of rows, each of which a caller may take long over): a sink that says stop from its n-th question on
// has fewer than n rows handed out.
TEST(XlsxLargeWorkbook, StopIsHeardAtTheNextRow) {
    const QString file = farColumnBook(13000);
    ASSERT_FALSE(file.isEmpty());
    XlsxReader reader;
    ASSERT_TRUE(reader.open(file));
    for (const int steps : {1, 3, 40}) {
        SCOPED_TRACE(steps);
        StopAfterSteps stopping(steps);
        int handed = 0;
        EXPECT_EQ(reader.readRows(
                      [&](const XlsxReader::Row&) {
                          ++handed;
                          return true;
                      },
                      stopping),
                  XlsxReader::ReadResult::Stopped);
        EXPECT_LT(handed, steps);
    }
}

// Stop asked while a sheet of far-off cells is read keeps the rows read before it, each in its place.
TEST_F(XlsxImport, AStopAmongFarOffRowsKeepsThoseRead) {
    const QString file = farColumnBook(13000);
    ASSERT_FALSE(file.isEmpty());
    StopAfterSteps stopping(30);
    EXPECT_EQ(Xls_To_StringGrid(workspace, slot, file, stopping, notifier), XlsxImportResult::Stopped);
    const int kept = GETLastRow(grid());
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, 30);
    EXPECT_EQ(notifier.messages, QStringList{stoppedLoadMessage(file, kept)});
    EXPECT_EQ(grid().cellAtColRow(16384, kept), QString::number(kept));
    EXPECT_EQ(grid().cellAtColRow(16383, kept), QString());
    EXPECT_EQ(workspace.sheet(slot).partOfFile(), QFileInfo(file).fileName());
}

// Rows of far-off cells cost a tab 64 KB each, so a stop does not wait while thousands of them read
// before it are put in: once 32 MB of them are in (512 such rows), a stop ends the import there, the
// rows after them left out and the part named as such. A stop while the sheet is read and one while its
// rows are put in keep the same rows: a later stop never keeps fewer.
TEST(XlsxLargeWorkbook, AStopIsHeardOnceAShareOfTheFarOffRowsIsIn) {
    const int rows = 3000; // 49 million cells of a tab: within the bounds
    const QString file = farColumnBook(rows);
    ASSERT_FALSE(file.isEmpty());
    StopAfterSteps whileRead(1000);   // the gauge's questions: one a row
    RecordingProgress whilePutIn(90); // the sheet is read at 90 %
    int kept = 0;
    for (ProgressSink* stopping : std::initializer_list<ProgressSink*>{&whileRead, &whilePutIn}) {
        const char* when = stopping == &whileRead ? "while read" : "while put in";
        SCOPED_TRACE(when);
        Workspace workspace;
        const int slot = workspace.createBlankSheet();
        RecordingNotifier notifier;
        EXPECT_EQ(Xls_To_StringGrid(workspace, slot, file, *stopping, notifier), XlsxImportResult::Stopped);
        const Grid& grid = workspace.sheet(slot).grid();
        const int rowsKept = GETLastRow(grid);
        std::printf("[ info ] a stop %s kept %d of %d rows\n", when, rowsKept, rows);
        EXPECT_GE(rowsKept, 512);
        EXPECT_LE(rowsKept, 560);
        EXPECT_GE(rowsKept, kept);
        kept = rowsKept;
        EXPECT_EQ(notifier.messages, QStringList{stoppedLoadMessage(file, rowsKept)});
        EXPECT_EQ(grid.cellAtColRow(16384, rowsKept), QString::number(rowsKept));
        EXPECT_EQ(grid.rowCount(), rowsKept + 3);
        EXPECT_EQ(workspace.sheet(slot).partOfFile(), QFileInfo(file).fileName());
    }
}
