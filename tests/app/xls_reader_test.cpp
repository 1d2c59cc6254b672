#include "app/workspace.h"
#include "app/xls_reader.h"
#include "app/xlsx_exchange.h"
#include "csv_test_support.h"
#include "workspace_fixture.h"
#include "xlsx_workbooks.h"

#include <QFile>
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
    EXPECT_EQ(reader.lastColumn(), 8);
    EXPECT_EQ(rows[0].texts.first(), QStringLiteral("Название"));
    // Whole and fractional numbers, a date, a date with a time, a time; the empty G and H are left out.
    EXPECT_EQ(rows[1].columns, (QList<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(rows[1].texts,
              (QStringList{QStringLiteral("Товар «1» \"в кавычках\""), QStringLiteral("-34993"),
                           QStringLiteral("-99,63"), QStringLiteral("26.12.1999"),
                           QStringLiteral("01.01.2020 01:00:07"), QStringLiteral("07:01:13")}));
    // Lines inside a cell are joined by CR LF; a date with a time of midnight is a date alone.
    EXPECT_EQ(rows[3].texts.last(), QStringLiteral("строка 3\r\nвторая строка"));
    EXPECT_EQ(XlsReader::dateText("2024-02-29"), QStringLiteral("29.02.2024"));
    EXPECT_EQ(XlsReader::dateText("2024-02-29 00:00:00"), QStringLiteral("29.02.2024"));
    EXPECT_EQ(XlsReader::dateText("2024-02-29 10:00:01"), QStringLiteral("29.02.2024 10:00:01"));

    // A handler that says stop stops.
    int seen = 0;
    EXPECT_EQ(reader.readRows([&](const XlsxReader::Row&) { return ++seen < 3; }, progress),
              XlsxReader::ReadResult::Stopped);
    EXPECT_EQ(seen, 3);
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
