/*
 * Checks how the CSV parser reports text that stood in a cell outside its quotes and was dropped.
 * A table of small inputs goes through the in-memory, streamed and multi-threaded parses, which
 * must give the same cell count and first row. A separate test then loads a real file into a
 * workspace tab and follows the report to the single warning the user sees. The dropped text is
 * not an error: the parse and the load still succeed.
 */
#include "app/csv_file_load.h"
#include "app/csv_reader.h"
#include "app/file_text_io.h"
#include "app/workspace.h"
#include "csv_test_support.h"
#include "scripted_notifier.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>

using namespace gridora::app;

namespace {

// Counts cells, not characters or pieces of text. Rows are numbered from 1, header included, and
// firstDroppedRow is 0 when nothing was dropped.
struct DropCase {
    const char* name;
    const char* text;
    qsizetype droppedCells;
    int firstDroppedRow;
};

// The parse in memory, streamed a byte at a time (so every window boundary is met), and cut into blocks of
// a few bytes parsed on several threads reports the same.
class CsvDroppedText : public ::testing::TestWithParam<DropCase> {};

TEST_P(CsvDroppedText, CountsCellsWhoseTextOutsideTheQuotesWasDropped) {
    const DropCase& c = GetParam();
    const QByteArray bytes(c.text);
    NullProgress progress;
    Grid inMemory;
    CsvParseReport report;
    // This parse is the reference: its grid is compared with the parallel ones below, row by row.
    ASSERT_TRUE(parseCsvUtf8(bytes, ";", "\"", CsvLineEnds::Any, inMemory, progress, &report));
    EXPECT_EQ(report.droppedCells, c.droppedCells);
    EXPECT_EQ(report.firstDroppedRow, c.firstDroppedRow);

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    Grid streamed;
    CsvParseReport streamedReport;
    QString error;
    ASSERT_EQ(parseCsvStream(buffer, bytes.size(), CsvStreamEncoding::StrictUtf8, ";", "\"", streamed,
                             progress, error, 1, &streamedReport),
              CsvParseEnd::Done);
    EXPECT_EQ(streamedReport.droppedCells, c.droppedCells);
    EXPECT_EQ(streamedReport.firstDroppedRow, c.firstDroppedRow);

    // Blocks this small cut the input inside quoted parts, doubled quotes and CR LF pairs, where a
    // thread starting in the middle cannot tell from its own bytes whether it is inside quotes.
    for (const qsizetype block : {1, 4, 16}) {
        Grid parallel;
        CsvParseReport parallelReport;
        ASSERT_TRUE(parseCsvUtf8(bytes, ";", "\"", CsvLineEnds::Any, parallel, progress, &parallelReport,
                                 CsvParseThreads{3, block}));
        EXPECT_EQ(parallelReport.droppedCells, c.droppedCells) << "blocks of " << block;
        EXPECT_EQ(parallelReport.firstDroppedRow, c.firstDroppedRow) << "blocks of " << block;
        for (int r = 1; r < inMemory.rowCount(); ++r)
            EXPECT_EQ(parallel.rowTexts(r), inMemory.rowTexts(r)) << "blocks of " << block << ", row " << r;
    }
}

// In QuoteAfterText the x before "q" is lost in row 2, hence 1 and 2. Text lost on both sides of
// one quoted part is still one cell, while SeveralCells loses text in rows 2, 3 and 4 and reports
// 3 with first row 2. Blanks alone, an empty quoted part at the start of a cell and a quote that
// is not closed drop nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, CsvDroppedText,
    ::testing::Values(DropCase{"Clean", "\"a\";\"b\"\r\n1;\"x\"\"y\"\r\n", 0, 0},
                      DropCase{"QuoteAfterText", "a;b\r\nx\"q\";c\r\n", 1, 2},
                      DropCase{"TextAfterClosingQuote", "\"a\"tail;b\r\n", 1, 1},
                      DropCase{"BothSidesOneCell", "x\"a\"y;b\r\n", 1, 1},
                      DropCase{"SecondQuotedPart", "\"a\"\"\";\"a\" \"b\"\r\n", 1, 1},
                      DropCase{"BlanksAloneDoNotCount", "\"a\" ; \"b\"\r\n", 0, 0},
                      DropCase{"EmptyQuotedPartKeepsText", "\"\"abc;b\r\n", 0, 0},
                      DropCase{"UnclosedQuoteDropsNothing", "a;b\"c\r\n", 0, 0},
                      DropCase{"AtTheVeryEnd", "a;b\r\n\"c\"d", 1, 2},
                      DropCase{"SeveralCells", "h\r\nx\"a\"\r\ny\"b\"\r\n\"c\"z\r\n", 3, 2},
                      DropCase{"EmptyQuotedPartAfterText", "text before\"\"b\"q\";c\r\nd;e\r\nf;g\r\n", 1,
                               1}),
    [](const ::testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

// Inch marks in product titles: the dialect takes the first as an opening quote and the next as its
// closing one, so the table is loaded as the dialect says (two lines merge) and the user is told once.
TEST(CsvDroppedTextLoad, TheInchMarkTableLoadsAsTheDialectSaysAndWarnsOnce) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("inches.csv"));
    // The quote after 27 opens a quoted part that runs over a separator and a line break up to the
    // quote after 55. The cell keeps what lies between them, and both "Monitor 27" and " 4K" are
    // dropped.
    writeBytes(path, "ID;Name;Price\r\n1;Monitor 27\" LED;100\r\n2;TV 55\" 4K;200\r\n");
    Workspace ws;
    const int slot = ws.createBlankSheet();
    ScriptedNotifier notifier;
    NullProgress progress;
    ASSERT_TRUE(LoadCSVFileToStringGrid(ws, slot, path, kEncodingUtf8, QStringLiteral(";"),
                                        QStringLiteral("\""), progress, notifier));
    const Grid& grid = ws.sheet(slot).grid();
    EXPECT_EQ(grid.rowTexts(1), (QStringList{"ID", "Name", "Price"}));
    EXPECT_EQ(grid.rowTexts(2), (QStringList{"1", " LED;100\r\n2;TV 55", "200"}));
    EXPECT_EQ(ws.sheet(slot).path(), path);
    // Text was lost on both sides of the quoted part, yet it is one cell and one message.
    ASSERT_EQ(notifier.messages.size(), 1);
    EXPECT_EQ(notifier.messages[0].kind, MessageKind::Warning);
    EXPECT_EQ(
        notifier.messages[0].text,
        QStringLiteral("При загрузке файла ") + path +
            QStringLiteral(" отброшен текст, стоявший в ячейке вне ограничителей (ячеек: 1, первая в "
                           "строке 2).\r\nТак бывает, когда «Ограничитель ячеек» встречается внутри текста "
                           "ячейки, например знак дюйма в названии. Таблица загружена так, как велят "
                           "настройки CSV; чтобы сохранить этот текст, загрузите файл с другим "
                           "ограничителем ячеек."));

    // With no quote the same file loads whole and says nothing.
    ScriptedNotifier quiet;
    ASSERT_TRUE(LoadCSVFileToStringGrid(ws, slot, path, kEncodingUtf8, QStringLiteral(";"), QString(),
                                        progress, quiet));
    // The line break ends a row again, so the second product is back in row 3 and its inch mark is
    // ordinary text.
    EXPECT_EQ(ws.sheet(slot).grid().rowTexts(3), (QStringList{"2", "TV 55\" 4K", "200"}));
    EXPECT_TRUE(quiet.messages.isEmpty());
}

} // namespace
