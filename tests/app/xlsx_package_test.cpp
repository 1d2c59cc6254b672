// The XLSX reader against packages laid out as the format allows but not as the common writers do, and
// against workbooks made to break it: each is written by the test (openpyxl, or by hand in
// make_workbooks.py where the layout is the point).
#include "address_sanitizer.h"
#include "app/workspace.h"
#include "app/xlsx_exchange.h"
#include "app/xlsx_reader.h"
#include "csv_test_support.h"
#include "xlsx_workbooks.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace gridora::app;

namespace {

// The result is the path of a workbook made for the named layout. The tests stop on an empty path
// before a reader sees it, so a generator that gave nothing is not mistaken for a reader's
// refusal.
QString package(const QString& layout) {
    return xlsx_workbooks::made(QStringLiteral("package"), {layout});
}

QString oleFile(const QString& stream) {
    return xlsx_workbooks::made(QStringLiteral("ole"), {stream});
}

// Both numbers count from 1, as in the sheet itself: {2, 1, ...} is cell B1 and {1, 2, ...} is A2.
struct Cell {
    int col;
    int row;
    QString text;
};

// The cells of the first worksheet, as the reader gives them.
QList<Cell> readCells(XlsxReader& reader, QString& error) {
    // Rows handed over before a failure stay in the list, and error is written only on failure, so
    // the caller passes an empty string and tests it afterwards.
    QList<Cell> cells;
    NullProgress progress;
    const auto result = reader.readRows(
        [&](const XlsxReader::Row& row) {
            // columns and texts run in parallel: index i in both belongs to one cell. The column
            // number comes from the row, not from i, so a gap between cells would not shift the
            // ones after it.
            for (qsizetype i = 0; i < row.columns.size(); ++i)
                cells.append({row.columns[i], row.number, row.texts[i]});
            return true;
        },
        progress);
    if (result != XlsxReader::ReadResult::Done)
        error = reader.errorText();
    return cells;
}

// Looks for two English fragments only, case-sensitively. It is not a test for Latin letters,
// since proper messages contain "ZIP", "XLS" and "sharedStrings.xml".
bool hasLatinWords(const QString& text) {
    return text.contains(QStringLiteral("Not a zip")) || text.contains(QStringLiteral("archive"));
}

} // namespace

// Packages a reader must follow as the format defines them.
TEST(XlsxPackage, LayoutsTheFormatAllows) {
    struct Case {
        const char* what;
        QString file;
        QString sheetName;
        QList<Cell> cells;
    };
    // A1 and B1, shared by the three cases whose packages differ in layout but hold the same
    // strings.
    const QList<Cell> twoStrings{{1, 1, QStringLiteral("Чайник")}, {2, 1, QStringLiteral("Утюг")}};
    // The date in A2 shows which date system was applied: the 1904 and 1900 systems lie 1462 days
    // apart, so the serial for 07.07.2013 would come out as 06.07.2009 if the 1904 setting were
    // lost.
    const QList<Case> cases{
        {"a 1904 workbook with a second workbookPr in its extensions", package(QStringLiteral("x15")),
         QStringLiteral("Лист"), twoStrings + QList<Cell>{{1, 2, QStringLiteral("07.07.2013")}}},
        {"pretty-printed strings: only the <t> texts, preserved spaces kept, phonetic runs left out",
         package(QStringLiteral("indented")),
         QStringLiteral("Лист"),
         {{1, 1, QStringLiteral("Чайник")},
          {2, 1, QStringLiteral("Утюг новый")},
          {3, 1, QStringLiteral("  два  пробела  ")},
          {4, 1, QStringLiteral("встроенный")}}},
        {"the shared strings stored as xl/SharedStrings.xml", package(QStringLiteral("renamed")),
         QStringLiteral("Лист"), twoStrings},
        {"the workbook under book/main.xml, named by the package relation", package(QStringLiteral("folder")),
         QStringLiteral("Лист"), twoStrings},
        {"a chart sheet as the first tab (openpyxl)",
         xlsx_workbooks::made(QStringLiteral("chartfirst")),
         QStringLiteral("Данные"),
         {{1, 1, QStringLiteral("Товар")},
          {2, 1, QStringLiteral("Цена")},
          {1, 2, QStringLiteral("Чайник")},
          {2, 2, QStringLiteral("10")},
          {1, 3, QStringLiteral("Утюг")},
          {2, 3, QStringLiteral("20")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.file.isEmpty());
        XlsxReader reader;
        ASSERT_TRUE(reader.open(c.file)) << reader.errorText().toStdString();
        EXPECT_EQ(reader.sheetName(), c.sheetName);
        QString error;
        const QList<Cell> cells = readCells(reader, error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        // Must stop the test on a mismatch, because the loop below indexes both lists by the same
        // i. Comparing by position also fixes the order: row by row, left to right.
        ASSERT_EQ(cells.size(), c.cells.size());
        for (qsizetype i = 0; i < cells.size(); ++i) {
            EXPECT_EQ(cells[i].col, c.cells[i].col) << i;
            EXPECT_EQ(cells[i].row, c.cells[i].row) << i;
            EXPECT_EQ(cells[i].text, c.cells[i].text) << i;
        }
    }
}

// Files that are no readable workbook: each is named for what it is, in Russian, through the import
// command too, and the tab keeps what it had.
TEST(XlsxPackage, WhatIsNoReadableWorkbookIsNamed) {
    // Removes text.xlsx with itself, so it has to outlive the loop that opens the file.
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("text.xlsx"));
    writeBytes(text, "Название;Цена\r\n");
    struct Case {
        const char* what;
        QString file;
        bool opens; // the package opens; the sheet's reading fails
        QString said;
    };
    // The last two cases sit one step past the format's limits: XFD is column 16384, so XFE is
    // 16385, and the last row is 1048576. Those errors appear only once rows are read, hence opens
    // is true.
    const QList<Case> cases{
        {"a password-protected workbook", oleFile(QStringLiteral("EncryptedPackage")), false,
         QStringLiteral("защищена паролем")},
        {"an old XLS book", oleFile(QStringLiteral("Workbook")), false,
         QStringLiteral("старого формата XLS")},
        {"a text file", text, false, QStringLiteral("не является архивом ZIP")},
        {"a shared string whose part is missing", package(QStringLiteral("nostrings")), false,
         QStringLiteral("sharedStrings.xml (общие строки)")},
        {"a cell past the last column", package(QStringLiteral("outside")), true,
         QStringLiteral("ячейка XFE2 за пределами листа")},
        {"a row past the last row", package(QStringLiteral("outsiderow")), true,
         QStringLiteral("строка 1048577 за пределами листа")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.file.isEmpty());
        XlsxReader reader;
        QString error;
        // Either branch leaves the message in error, so the checks below serve both a failed open
        // and a failed read.
        if (reader.open(c.file)) {
            EXPECT_TRUE(c.opens);
            readCells(reader, error);
        } else {
            EXPECT_FALSE(c.opens);
            error = reader.errorText();
        }
        EXPECT_TRUE(error.contains(c.said)) << error.toStdString();
        EXPECT_FALSE(hasLatinWords(error)) << error.toStdString();
        // Only the old-book case has capital "XLS" in its expected text, so the flag must be set
        // there and clear for the other files.
        EXPECT_EQ(reader.isLegacyXls(), c.said.contains(QStringLiteral("XLS")));

        Workspace workspace;
        RecordingNotifier notifier;
        NullProgress progress;
        const int slot = workspace.createBlankSheet();
        // Taken before the import, as the baseline for the width check after it fails.
        const int columns = workspace.sheet(slot).grid().colCount();
        EXPECT_EQ(Xls_To_StringGrid(workspace, slot, c.file, progress, notifier), XlsxImportResult::Failed);
        // Exactly one message: silence and a repeated report both fail, and messages[0] below is
        // safe to index.
        ASSERT_EQ(notifier.messages.size(), 1);
        EXPECT_TRUE(notifier.messages[0].contains(c.said)) << notifier.messages[0].toStdString();
        EXPECT_LE(workspace.sheet(slot).grid().colCount(), columns); // no grid of the sheet's full width
    }
}

// Shared strings that inflate 1000:1 (0.6 MB to 600 MB): refused with a message at the reader's bounds,
// in a child process whose address space is limited so that taking them whole could not pass unnoticed.
TEST(XlsxPackage, AnInflatingWorkbookIsRefusedUnderAMemoryLimit) {
    const QString file = package(QStringLiteral("inflating"));
    ASSERT_FALSE(file.isEmpty());
    // Below 2 MiB on disk, so a refusal has to come from the inflated size and not from the size
    // of the file.
    ASSERT_LT(QFileInfo(file).size(), 2 << 20);

    // fork copies unwritten stdio buffers, so they are emptied first lest the child print the same
    // output again.
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child leaves only through _exit and answers by its exit code, since a gtest failure
    // recorded here would stay in its own copy of memory.
    if (child == 0) {
        if (!kUnderAddressSanitizer) { // the sanitizer reserves more address space than this
            // Set after the fork, so the limit of 768 MiB binds the child alone and the remaining
            // tests keep their address space.
            rlimit limit{rlim_t(768) << 20, rlim_t(768) << 20};
            setrlimit(RLIMIT_AS, &limit);
        }
        Workspace workspace;
        RecordingNotifier notifier;
        NullProgress progress;
        const int slot = workspace.createBlankSheet();
        const XlsxImportResult result = Xls_To_StringGrid(workspace, slot, file, progress, notifier);
        const bool said = result == XlsxImportResult::Failed && notifier.messages.size() == 1 &&
                          notifier.messages[0].contains(QStringLiteral("длиннее"));
        std::fprintf(stderr, "%s\n", qPrintable(notifier.messages.join(QStringLiteral(" | "))));
        std::fflush(stderr);
        // _exit skips the exit handlers and the flushing of stdio inherited from the test runner,
        // which is why stderr is flushed by hand just above.
        _exit(said ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Separates a crash, such as an abort on an uncaught std::bad_alloc, from an orderly exit with
    // code 1, which means the wrong result or message.
    ASSERT_TRUE(WIFEXITED(status)) << "the import ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // Each bound on its own, made small.
    struct Case {
        const char* what;
        XlsxReader::Limits limits;
        QString said;
    };
    // Each starts from the default limits and has one bound lowered, so the three different
    // messages for the same file show which bound stopped the reading.
    XlsxReader::Limits part, total, text;
    // 1 << 20 bytes is the "1 МБ" of the expected message, and 2 << 20 below is its "2 МБ"; the
    // text bound of 1000 counts characters.
    part.sharedStrings = 1 << 20;
    total.total = 2 << 20;
    text.text = 1000;
    for (const Case& c :
         {Case{"a part", part, QStringLiteral("разворачивается больше чем в 1 МБ")},
          Case{"the whole package", total, QStringLiteral("книга разворачивается больше чем в 2 МБ")},
          Case{"one text", text, QStringLiteral("длиннее 1000 символов")}}) {
        SCOPED_TRACE(c.what);
        XlsxReader reader;
        // Has to precede open, which already reads the shared strings and is the call expected to
        // fail.
        reader.setLimits(c.limits);
        EXPECT_FALSE(reader.open(file));
        EXPECT_TRUE(reader.errorText().contains(c.said)) << reader.errorText().toStdString();
        // Checked after the refusal: what the reader holds for strings stays under 4 MiB, although
        // the part would inflate to hundreds.
        EXPECT_LT(reader.sharedStringMemory(), 4 << 20);
    }
}
