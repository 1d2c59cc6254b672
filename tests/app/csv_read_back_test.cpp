/*
 * Checks the warning given before a CSV save whose settings would lose a cell. One test writes a
 * table in every dialect of the shared lists, loads the file again and compares the outcome with
 * what findCsvReadBackProblem predicted. The others fix the predicted cell and the wording of the
 * warning, then drive SaveCSVFileFromStringGrid with a scripted answer to see that the file and
 * the sheet's state follow that answer.
 */
#include "app/csv_file_load.h"
#include "app/csv_writer.h"
#include "app/file_text_io.h"
#include "app/grid_primitives.h"
#include "app/workspace.h"
#include "csv_read_back_matrix.h"
#include "csv_test_support.h"
#include "grid_fixture.h"
#include "scripted_notifier.h"
#include "workspace_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace gridora::app;

namespace {

using readback::kQuotes;
using readback::kSeparators;

// Cells that meet every separator and quote above: each alone, at either end of a text, doubled, and the
// kinds of text a product table holds.
Grid trickyTable() {
    QStringList cells = {"Чайник «Ёж»",
                         "1 990",
                         "12-34",
                         "<p class=\"x\">5\"</p>",
                         "строка\r\nдругая",
                         "",
                         "it's",
                         "12#",
                         "a**",
                         "№5",
                         "b",
                         "a1b"};
    for (const QString& s : kSeparators + kQuotes) {
        // A mark of white space alone gets no cells of its own; a space and a tab inside a text
        // come from "x y" and "x\ty" below.
        if (s.trimmed().isEmpty())
            continue;
        // The last form joins a digit to the first character of the mark: for "##" it is "1#",
        // which turns into "1###" once a closing quote follows it.
        cells << s << QStringLiteral("x") + s << s + QStringLiteral("x")
              << QStringLiteral("x") + s + QStringLiteral("y") << s + s << QStringLiteral("1") + s.left(1);
    }
    cells << "x y"
          << "x\ty"
          << "7"
          << "0";
    Grid grid;
    const int perRow = 5;
    grid.setRowCount(int(cells.size()) / perRow + 40);
    int r = 1;
    // Every cell once in each place of a row, so that each meets what stands before and after it.
    for (int shift = 0; shift < perRow; ++shift) {
        // A shift leaves out the cells that no longer fill a row, and another shift picks them up.
        // With 12 cells, shift 0 takes 0-4 and 5-9 and skips 10 and 11, while shift 2 takes 2-6
        // and 7-11.
        for (qsizetype i = shift; i + perRow <= cells.size(); i += perRow)
            grid.setRowTexts(r++, cells.mid(i, perRow));
    }
    // Rows shorter than perRow and a last row of a single cell have to come back as well.
    grid.setRowTexts(r++, {"last", "7"});
    grid.setRowTexts(r++, {"7"});
    return grid;
}

// Compares the results of GETLastRow and then the texts from row 1 on. It leaves rowCount out,
// because the two grids may hold different numbers of spare rows for the same cells.
bool sameCells(const Grid& a, const Grid& b) {
    const int lastRow = GETLastRow(a);
    if (GETLastRow(b) != lastRow)
        return false;
    for (int r = 1; r <= lastRow; ++r)
        if (a.rowTexts(r) != b.rowTexts(r))
            return false;
    return true;
}

// Every dialect of the matrix either gives back every cell or is warned about before it is written, and
// the warning is no false alarm: a dialect warned about does lose a cell of the table.
TEST(CsvReadBack, EveryDialectKeepsEveryCellOrWarnsBeforeWriting) {
    QTemporaryDir dir;
    const Grid original = trickyTable();
    NullProgress progress;
    RecordingNotifier notifier;
    int dialects = 0, kept = 0;
    for (const QString& sep : kSeparators)
        for (const QString& quote : kQuotes)
            for (int encoding : {kEncodingAnsi, kEncodingUtf8})
                for (bool bare : {false, true}) {
                    CsvSaveParams save;
                    save.encoding = encoding;
                    save.separator = sep;
                    save.container = quote;
                    save.selectiveNoContainers = bare;
                    const QString context = QStringLiteral("sep=[%1] quote=[%2] enc=%3 bare=%4")
                                                .arg(sep, quote)
                                                .arg(encoding)
                                                .arg(bare);
                    const QString path = dir.filePath(QStringLiteral("t.csv"));
                    QString error;
                    // Every dialect writes to the same path, so a failed write must end the test
                    // here; otherwise the load below would read the file of the previous dialect.
                    ASSERT_EQ(writeCsvFile(path, original, save, {}, progress, error),
                              CsvWriteResult::Written);
                    Grid loaded;
                    ASSERT_TRUE(
                        LoadCSVFileToaStringGrid(path, encoding, sep, quote, loaded, progress, notifier));
                    const bool lossless = sameCells(original, loaded);
                    // The prediction is given the grid and the settings, not the loaded cells, so
                    // the comparison below works both ways: a problem without a loss is a false
                    // alarm, and a loss without a problem is a silent one.
                    const std::optional<CsvReadBackProblem> problem = findCsvReadBackProblem(original, save);
                    EXPECT_EQ(problem.has_value(), !lossless) << context.toStdString();
                    ++dialects;
                    kept += lossless ? 1 : 0;
                }
    // 504 is 126 pairs of separator and quote, times two encodings, times two values of
    // selectiveNoContainers. Adding a mark to either list changes this number.
    EXPECT_EQ(dialects, 504);
    EXPECT_GT(kept, 0);
}

TEST(CsvReadBack, TheWarningNamesTheSettingAndTheFirstCell) {
    Grid grid = gridWithRows({{"id", "price"}, {"1", "12#"}, {"2", "5#"}});
    CsvSaveParams save;
    save.container = QStringLiteral("##");
    const std::optional<CsvReadBackProblem> problem = findCsvReadBackProblem(grid, save);
    ASSERT_TRUE(problem);
    // "12#" is written as ##12###. The reader closes the value at the first ## after 12 and drops
    // the # left over. "5#" in row 3 suffers the same, but the problem names the first such cell.
    EXPECT_EQ(problem->row, 2);
    EXPECT_EQ(problem->col, 2);
    EXPECT_EQ(
        readBackWarning(*problem),
        QStringLiteral("С выбранными настройками CSV ячейка (строка 2, столбец 2) не прочитается из файла "
                       "такой, как она есть: текст ячейки сливается с «Ограничитель ячеек» из нескольких "
                       "символов.\r\nИзмените настройки сохранения CSV или сохраните как есть.\r\n\r\n"
                       "Сохранить файл всё равно?"));

    save.container = QStringLiteral("\"");
    // Row 1 becomes "id"";""price" in the file. The quote that closes id and the one that begins
    // the separator read as a doubled quote, so the value runs on through price and the very first
    // cell is wrong.
    save.separator = QStringLiteral("\";\"");
    const std::optional<CsvReadBackProblem> merged = findCsvReadBackProblem(grid, save);
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->row, 1);
    EXPECT_EQ(merged->col, 1);
    EXPECT_EQ(merged->reason, QStringLiteral("«Разделитель ячеек» содержит «Ограничитель ячеек»"));

    save.separator = QStringLiteral(";");
    EXPECT_FALSE(findCsvReadBackProblem(grid, save));

    // After a separator the reader stands on its last character: "#" and the empty bare cell after it read
    // as the quote "##", which a quote further on closes.
    const Grid numbers = gridWithRows({{"1", "2"}, {"", "2", "", "7"}, {"x"}});
    save.separator = QStringLiteral("#");
    save.container = QStringLiteral("##");
    save.selectiveNoContainers = true;
    const std::optional<CsvReadBackProblem> joint = findCsvReadBackProblem(numbers, save);
    ASSERT_TRUE(joint);
    EXPECT_EQ(joint->row, 2);
    EXPECT_EQ(joint->col, 3);
    EXPECT_EQ(joint->reason,
              QStringLiteral(
                  "конец «Разделитель ячеек» вместе с началом ячейки читается как «Ограничитель ячеек»"));
    // Without a quote further on that opening quote never closes and reads as text: nothing is lost, and
    // nothing is said.
    EXPECT_FALSE(findCsvReadBackProblem(gridWithRows({{"1", "2"}, {"", "2", "", "7"}}), save));
}

// Each test starts with a sheet whose cell "12#" does not survive the quote "##", and with a file
// already at the path, so that an unwanted write shows up as changed bytes.
class CsvReadBackSave : public ::testing::Test {
protected:
    void SetUp() override {
        slot = ws.createBlankSheet();
        editCells(ws, slot, [](Grid& g) { g.setRowTexts(1, {"a", "12#"}); });
        params.container = QStringLiteral("##");
        path = dir.filePath(QStringLiteral("t.csv"));
        writeBytes(path, "old");
    }
    QTemporaryDir dir;
    Workspace ws;
    int slot = -1;
    CsvSaveParams params;
    QString path;
    NullProgress progress;
};

TEST_F(CsvReadBackSave, DecliningTheQuestionWritesNothing) {
    ScriptedNotifier notifier({MessageAnswer::No});
    EXPECT_FALSE(SaveCSVFileFromStringGrid(ws, slot, path, params, progress, notifier));
    ASSERT_EQ(notifier.messages.size(), 1);
    EXPECT_EQ(notifier.messages[0].kind, MessageKind::Warning);
    EXPECT_EQ(notifier.messages[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(readBytes(path), QByteArray("old"));
    // The sheet stays modified and without a path, so a declined save is not taken for a finished
    // one.
    EXPECT_TRUE(ws.sheet(slot).modified());
    EXPECT_TRUE(ws.sheet(slot).path().isEmpty());
}

TEST_F(CsvReadBackSave, SavingAnywayWritesTheFileAsTheDialectSays) {
    ScriptedNotifier notifier({MessageAnswer::Yes});
    EXPECT_TRUE(SaveCSVFileFromStringGrid(ws, slot, path, params, progress, notifier));
    EXPECT_EQ(notifier.messages.size(), 1);
    // The UTF-8 byte order mark comes first, then the cells in their quotes. The three # after 12
    // are the cell's own one and the closing quote, written as they are despite the warning.
    EXPECT_EQ(readBytes(path), QByteArray("\xEF\xBB\xBF##a##;##12###\r\n"));
    EXPECT_FALSE(ws.sheet(slot).modified());
}

} // namespace
