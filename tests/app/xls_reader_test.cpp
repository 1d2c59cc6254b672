#include "app/workspace.h"
#include "app/xls_formula_cells.h"
#include "app/xls_reader.h"
#include "app/xlsx_exchange.h"
#include "csv_test_support.h"
#include "workspace_fixture.h"
#include "xlsx_workbooks.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace gridora::app;

namespace {

// The sheet of make_workbooks.py "typed" saved by LibreOffice as an old binary workbook; empty (and the test
// skipped by the caller) when LibreOffice is not installed.
QString typedXls(int rows) {
    const QString made = xlsx_workbooks::made(QStringLiteral("typed"), {QString::number(rows)});
    return made.isEmpty() ? QString() : xlsx_workbooks::convertedByLibreOffice(made, QStringLiteral("xls"));
}

} // namespace

TEST(XlsReader, CellsReadAsTheWorkbookReaderOfXlsxGivesThem) {
    const QString xls = typedXls(40);
    if (xls.isEmpty() && !::testing::Test::HasFailure())
        GTEST_SKIP()
            << "LibreOffice (soffice) is not installed: scripts/deps installs libreoffice-calc-nogui";
    ASSERT_FALSE(xls.isEmpty());
    WorkbookReader reader;
    ASSERT_TRUE(reader.open(xls)) << reader.errorText().toStdString();
    QList<XlsxReader::Row> rows;
    NullProgress progress;
    ASSERT_EQ(reader.readRows(
                  [&](const XlsxReader::Row& row) {
                      rows.append(row);
                      return true;
                  },
                  progress),
              XlsxReader::ReadResult::Done);
    ASSERT_EQ(rows.size(), 40);
    EXPECT_EQ(reader.lastRow(), 40);
    EXPECT_EQ(reader.lastColumn(), 9);
    EXPECT_EQ(rows[0].texts.first(), QStringLiteral("Название"));
    // Whole and fractional numbers, a date, a date with a time, a time; the empty G and H are left out.
    EXPECT_EQ(rows[1].columns, (QList<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(rows[1].texts,
              (QStringList{QStringLiteral("Товар «1» \"в кавычках\""), QStringLiteral("-34993"),
                           QStringLiteral("-99,63"), QStringLiteral("26.12.1999"),
                           QStringLiteral("01.01.2020 01:00:07"), QStringLiteral("07:01:13")}));
    // Lines inside a cell are joined by CR LF; a date with a time of midnight is a date alone.
    EXPECT_EQ(rows[3].texts.last(), QStringLiteral("строка 3\r\nвторая строка"));
    EXPECT_EQ(rows[2].texts.last(), QStringLiteral("Товар!")); // a text formula's result
    EXPECT_EQ(XlsReader::dateText("2024-02-29"), QStringLiteral("29.02.2024"));
    EXPECT_EQ(XlsReader::dateText("2024-02-29 00:00:00"), QStringLiteral("29.02.2024"));
    EXPECT_EQ(XlsReader::dateText("2024-02-29 10:00:01"), QStringLiteral("29.02.2024 10:00:01"));

    // The same book under an ".xlsx" name is read as what it is.
    QTemporaryDir dir;
    const QString renamed = dir.filePath(QStringLiteral("выгрузка.xlsx"));
    ASSERT_TRUE(QFile::copy(xls, renamed));
    WorkbookReader misnamed;
    ASSERT_TRUE(misnamed.open(renamed)) << misnamed.errorText().toStdString();
    int misnamedRows = 0;
    EXPECT_EQ(misnamed.readRows(
                  [&](const XlsxReader::Row& row) {
                      EXPECT_EQ(row.texts, rows[misnamedRows].texts);
                      return ++misnamedRows > 0;
                  },
                  progress),
              XlsxReader::ReadResult::Done);
    EXPECT_EQ(misnamedRows, 40);

    // A handler that says stop stops.
    int seen = 0;
    EXPECT_EQ(reader.readRows([&](const XlsxReader::Row&) { return ++seen < 3; }, progress),
              XlsxReader::ReadResult::Stopped);
    EXPECT_EQ(seen, 3);
}

// Formula results, booleans and dates of the "mixed" sheet, saved by LibreOffice as .xls (where it writes
// booleans as formulas) and as .xlsx: the two read the same.
TEST(XlsReader, FormulaResultsAndBooleansReadAsFromTheSameSheetSavedAsXlsx) {
    auto cells = [](const QString& path) {
        WorkbookReader reader;
        EXPECT_TRUE(reader.open(path)) << reader.errorText().toStdString();
        QMap<std::pair<int, int>, QString> out;
        NullProgress progress;
        reader.readRows(
            [&](const XlsxReader::Row& row) {
                for (int i = 0; i < row.columns.size(); ++i)
                    if (!row.texts[i].isEmpty())
                        out.insert({row.number, row.columns[i]}, row.texts[i]);
                return true;
            },
            progress);
        return out;
    };
    QMap<std::pair<int, int>, QString> fromXls;
    // error cells, then the mixed sheet
    for (const QString& mode : {QStringLiteral("errors"), QStringLiteral("mixed")}) {
        SCOPED_TRACE(mode.toStdString());
        const QString made = xlsx_workbooks::made(mode);
        ASSERT_FALSE(made.isEmpty());
        const QString xls = xlsx_workbooks::convertedByLibreOffice(made, QStringLiteral("xls"));
        if (xls.isEmpty() && !::testing::Test::HasFailure())
            GTEST_SKIP() << "LibreOffice (soffice) is not installed";
        ASSERT_FALSE(xls.isEmpty());
        const QString xlsx = xlsx_workbooks::convertedByLibreOffice(xls, QStringLiteral("xlsx"));
        ASSERT_FALSE(xlsx.isEmpty());
        fromXls = cells(xls);
        // LibreOffice writes the error cells of an XLSX it saves as "#N/A": those compare with the book made.
        EXPECT_EQ(fromXls, cells(mode == QStringLiteral("errors") ? made : xlsx));
        EXPECT_FALSE(fromXls.isEmpty());
    }
    EXPECT_EQ(fromXls.value({2, 5}), QStringLiteral("ИСТИНА"));
    EXPECT_EQ(fromXls.value({3, 5}), QStringLiteral("ЛОЖЬ"));
    EXPECT_EQ(fromXls.value({3, 6}), QStringLiteral("7")); // =B2*2
    EXPECT_EQ(fromXls.value({3, 4}), QStringLiteral("15.03.2024 13:45:30"));
}

// The record scan reads cut and damaged workbooks without reading past what it holds (the sanitizer pass
// watches this one).
TEST(XlsReader, TheRecordScanSurvivesCutAndDamagedWorkbooks) {
    const QString xls = typedXls(40);
    if (xls.isEmpty() && !::testing::Test::HasFailure())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    ASSERT_FALSE(xls.isEmpty());
    QFile source(xls);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray whole = source.readAll();
    EXPECT_EQ(readXlsFormulaCells(xls, false).value(xlsFormulaCellKey(2, 8)), QStringLiteral("Товар!"));
    QTemporaryDir dir;
    const QString damaged = dir.filePath(QStringLiteral("d.xls"));
    quint32 seed = 12345;
    for (int round = 0; round < 200; ++round) {
        QByteArray bytes = whole.left(round % 2 ? whole.size() : qsizetype(whole.size()) * round / 200);
        for (int flip = 0; flip < 8 && !bytes.isEmpty(); ++flip) {
            seed = seed * 1103515245u + 12345u;
            bytes[qsizetype(seed % quint32(bytes.size()))] = char(seed >> 24);
        }
        QFile out(damaged);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        out.close();
        readXlsFormulaCells(damaged, round % 3 == 0); // any result, no fault
    }
}

TEST(XlsReader, FilesThatAreNoWorkbooksAreSaid) {
    QTemporaryDir dir;
    const QString fake = dir.filePath(QStringLiteral("старая.xls"));
    QFile file(fake);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Название;Цена\r\n");
    file.close();
    XlsReader reader;
    EXPECT_FALSE(reader.open(fake));
    EXPECT_FALSE(reader.errorText().isEmpty());
    EXPECT_FALSE(reader.open(dir.filePath(QStringLiteral("нет.xls"))));
    EXPECT_FALSE(reader.errorText().isEmpty());
    NullProgress progress;
    EXPECT_EQ(reader.readRows([](const XlsxReader::Row&) { return true; }, progress),
              XlsxReader::ReadResult::Failed);
    EXPECT_TRUE(isXlsFileName(QStringLiteral("/a/B.XLS")));
    EXPECT_FALSE(isXlsFileName(QStringLiteral("/a/b.xlsx")));
}

// "Импортировать XLSX" takes an old binary workbook too: the tab gets the same table as from the same sheet
// saved as XLSX.
TEST(XlsReader, ImportGivesTheTableOfTheSameSheetSavedAsXlsx) {
    const QString xls = typedXls(300);
    if (xls.isEmpty() && !::testing::Test::HasFailure())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    ASSERT_FALSE(xls.isEmpty());
    const QString xlsx = xlsx_workbooks::convertedByLibreOffice(xls, QStringLiteral("xlsx"));
    ASSERT_FALSE(xlsx.isEmpty());
    Workspace workspace;
    RecordingNotifier notifier;
    NullProgress progress;
    const int fromXls = workspace.createBlankSheet();
    const int fromXlsx = workspace.createBlankSheet();
    ASSERT_EQ(Xls_To_StringGrid(workspace, fromXls, xls, progress, notifier), XlsxImportResult::Imported);
    ASSERT_EQ(Xls_To_StringGrid(workspace, fromXlsx, xlsx, progress, notifier), XlsxImportResult::Imported);
    EXPECT_TRUE(notifier.messages.isEmpty()) << notifier.messages.join(" | ").toStdString();
    const Grid& a = workspace.sheet(fromXls).grid();
    const Grid& b = workspace.sheet(fromXlsx).grid();
    ASSERT_EQ(a.rowCount(), b.rowCount());
    ASSERT_EQ(a.colCount(), b.colCount());
    for (int r = 1; r < a.rowCount(); ++r)
        ASSERT_EQ(a.rowTexts(r), b.rowTexts(r)) << "row " << r;
    EXPECT_EQ(a.cellAtColRow(3, 2), QStringLiteral("-99,63"));
    EXPECT_TRUE(workspace.sheet(fromXls).modified());
}
