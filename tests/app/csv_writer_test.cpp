/*
 * Checks the CSV writer from single cells up to saving a workspace tab. The table-driven cases and
 * the prefix test compare exact bytes written into memory through writeCsvGrid; the large-table
 * tests then hold writeCsvFile to those same bytes and to leaving the old file alone when space
 * runs out. The CsvSaveFile tests go through SaveCSVFileFromStringGrid and look at the file, the
 * user's message and the tab's path and modified flag together. A failed or stopped save must
 * leave all of the old state in place.
 */
#include "app/csv_file_load.h"
#include "app/csv_writer.h"
#include "app/workspace.h"
#include "csv_test_support.h"
#include "file_size_limit.h"
#include "grid_fixture.h"
#include "text/cp1251_codec.h"
#include "workspace_fixture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace gridora::app;

namespace {

// Returns the bytes the writer puts into a memory buffer. It uses EXPECT because ASSERT cannot be
// used in a function that returns a value; after a failure the caller still gets whatever was
// written.
QByteArray written(const Grid& grid, const CsvSaveParams& params, QByteArrayView prefix = {}) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    NullProgress progress;
    QString error;
    EXPECT_EQ(writeCsvGrid(grid, params, prefix, buffer, progress, error), CsvWriteResult::Written);
    return buffer.data();
}

// Base dialect for the cases: the apostrophe as quote keeps the expected strings free of escapes,
// and no BOM is written unless a case turns it on.
CsvSaveParams apostrophe(bool numbersBare = false) {
    CsvSaveParams p;
    p.container = QStringLiteral("'");
    p.selectiveNoContainers = numbersBare;
    p.writeBOM = false;
    return p;
}

struct WriteCase {
    const char* name;
    QList<QStringList> rows;
    CsvSaveParams params;
    QByteArray expected;
};

// GoogleTest finds this by argument type and prints the case name in failure output instead of
// dumping the structure's bytes.
void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.name;
}

class CsvWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(CsvWrite, WritesTheDialect) {
    const WriteCase& c = GetParam();
    Grid grid;
    // At least 33 rows, so short cases leave unused rows below the text. The writer must stop at
    // the last used row: with no rows given, 32 blank ones remain and the expected output is still
    // empty.
    grid.setRowCount(std::max<int>(33, int(c.rows.size()) + 1));
    for (int r = 0; r < c.rows.size(); ++r)
        grid.setRowTexts(r + 1, c.rows[r]);
    EXPECT_EQ(written(grid, c.params), c.expected) << c.name;
}

// Takes the parameters by value, so each case changes its own copy and can be written as one
// expression inside the table.
CsvSaveParams with(CsvSaveParams p, const std::function<void(CsvSaveParams&)>& change) {
    change(p);
    return p;
}

// Blank cells and rows are dropped only at the end: {"a", "", "b", "", ""} gives 'a';'';'b', while
// three blank rows between "a" and "b" stay as three bare line ends. With bare numbers on, a cell
// goes unquoted only if it passes the integer ID test and holds neither the separator nor the
// quote: "1 2" is bare with ";" but quoted when the separator is a space.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, CsvWrite,
    ::testing::Values(
        WriteCase{"blank_cells", {{"a", "", "b", "", ""}}, apostrophe(), "'a';'';'b'\r\n"},
        WriteCase{"trimmed", {{" x ", "   ", "\t\u00A0y\r\n"}}, apostrophe(), "'x';'';'y'\r\n"},
        WriteCase{"only_spaces_is_blank", {{"a", "   "}}, apostrophe(), "'a'\r\n"},
        WriteCase{"quote_doubled", {{"it's"}}, apostrophe(), "'it''s'\r\n"},
        WriteCase{"double_quote_default",
                  {{"say \"hi\"", "a;b"}},
                  with(apostrophe(), [](auto& p) { p.container = "\""; }),
                  "\"say \"\"hi\"\"\";\"a;b\"\r\n"},
        WriteCase{"numbers_bare",
                  {{"123", "12-34", "1_000", "", "1 2", "12.5", "1,5", "-x-1"}},
                  apostrophe(true),
                  "123;12-34;1_000;;1 2;'12.5';'1,5';'-x-1'\r\n"},
        WriteCase{"numbers_bare_but_separator_inside",
                  {{"1 2", "3"}},
                  with(apostrophe(true), [](auto& p) { p.separator = " "; }),
                  "'1 2' 3\r\n"},
        WriteCase{"numbers_bare_but_quote_inside",
                  {{"1-2", "3"}},
                  with(apostrophe(true), [](auto& p) { p.container = "-"; }),
                  "-1--2-;3\r\n"},
        WriteCase{"blank_rows_inside",
                  {{"a"}, {}, {""}, {"   "}, {"b"}},
                  apostrophe(),
                  "'a'\r\n\r\n\r\n\r\n'b'\r\n"},
        WriteCase{"empty_table", {}, apostrophe(), ""},
        WriteCase{"empty_separator_is_semicolon",
                  {{"a", "b"}},
                  with(apostrophe(), [](auto& p) { p.separator = ""; }),
                  "'a';'b'\r\n"},
        WriteCase{"multi_character_separator_and_quote",
                  {{"a##b", "c"}},
                  with(apostrophe(),
                       [](auto& p) {
                           // The quote is doubled as a whole string: a##b becomes a####b and, once
                           // wrapped, ##a####b##.
                           p.separator = "||";
                           p.container = "##";
                       }),
                  "##a####b##||##c##\r\n"},
        WriteCase{
            "empty_quote", {{"a", "b"}}, with(apostrophe(), [](auto& p) { p.container = ""; }), "a;b\r\n"},
        WriteCase{"line_break_inside_cell", {{"one\r\ntwo"}}, apostrophe(), "'one\r\ntwo'\r\n"},
        WriteCase{
            "bom", {{"a"}}, with(apostrophe(), [](auto& p) { p.writeBOM = true; }), "\xEF\xBB\xBF'a'\r\n"},
        WriteCase{"bom_only_for_empty_table",
                  {},
                  with(apostrophe(), [](auto& p) { p.writeBOM = true; }),
                  "\xEF\xBB\xBF"},
        WriteCase{"ansi",
                  {{"Ёж", "中"}},
                  with(apostrophe(), [](auto& p) { p.encoding = 2; }),
                  gridora::text::encodeAnsi(u"'Ёж';'?'\r\n")},
        WriteCase{"automatic_is_ansi_without_bom",
                  {{"я"}},
                  with(apostrophe(),
                       [](auto& p) {
                           // Encoding 1 writes a single byte per letter here, and the BOM is left
                           // out although it is asked for.
                           p.encoding = 1;
                           p.writeBOM = true;
                       }),
                  "'\xFF'\r\n"},
        WriteCase{"lone_surrogate_as_replacement",
                  {{QString(QChar(0xD800)) + "x"}},
                  apostrophe(),
                  "'\xEF\xBF\xBDx'\r\n"}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

TEST(CsvWriter, IntegerIdValues) {
    // Digits, spaces, hyphens and underscores pass in any mix, even with no digit at all, and so
    // does the empty string.
    for (const char* yes : {"", "0", "123", "1 2", "12-34", "1_000", "---"})
        EXPECT_TRUE(IsINTEGERIDValue(QString::fromUtf8(yes))) << yes;
    // A dot, comma, letter, plus or tab is enough to fail, and so is a digit outside ASCII.
    for (const char* no : {"12.5", "1,5", "-x-1", "١", "+1", "1\t2"})
        EXPECT_FALSE(IsINTEGERIDValue(QString::fromUtf8(no))) << no;
}

TEST(CsvWriter, PrefixStandsBeforeTheFirstLineOrAlone) {
    const Grid grid = gridWithRows({{"a"}});
    EXPECT_EQ(written(grid, apostrophe(), "[B]"), QByteArray("[B]'a'\r\n"));
    // A prefix with no rows still gets its line end, whereas an empty table without a prefix
    // writes nothing.
    EXPECT_EQ(written(Grid(), apostrophe(), "[B]"), QByteArray("[B]\r\n"));
}

// A table of several write blocks with the cells a save meets: Cyrillic text, quotes, separators, line
// breaks, numbers, blanks around and after the text.
Grid generatedTable(int rows) {
    Grid grid;
    grid.setRowCount(rows + 1);
    for (int r = 1; r <= rows; ++r) {
        const QString n = QString::number(r);
        QStringList cells{n,
                          QStringLiteral("Товар №") + n + QStringLiteral(" «синий»"),
                          QStringLiteral("  с пробелами  "),
                          QStringLiteral("say \"hi\"; twice ") + n,
                          QStringLiteral("две\nстроки"),
                          QString(r % 7, u'ж'),
                          QStringLiteral("12-34 ") + n,
                          QStringLiteral("<p>Описание товара ") + n + QStringLiteral(" для витрины.</p>")};
        if (r % 3 == 0)
            cells.append({QString(), QStringLiteral("   ")}); // blank tail, not written
        grid.setRowTexts(r, cells);
    }
    return grid;
}

// Into a file the rows go out through the writer thread in blocks; the bytes are exactly those of the
// writer that writes into a device on its own thread.
TEST(CsvWriter, FileWriteMatchesTheDeviceWriteByteForByte) {
    const Grid grid = generatedTable(60000);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.csv"));
    CsvSaveParams ansiBare;
    ansiBare.encoding = 1;
    ansiBare.selectiveNoContainers = true;
    // The second pass writes over the file of the first, so it also covers replacing a large
    // existing file.
    for (const CsvSaveParams& params : {CsvSaveParams(), ansiBare}) {
        SCOPED_TRACE(params.encoding);
        NullProgress progress;
        QString error;
        ASSERT_EQ(writeCsvFile(path, grid, params, "[B]", progress, error), CsvWriteResult::Written)
            << error.toStdString();
        const QByteArray expected = written(grid, params, "[B]");
        // 8 << 20 is 8388608 bytes. This guards the test itself: a table that shrank could fit
        // into too few blocks to exercise the hand-over between threads.
        EXPECT_GT(expected.size(), 8 << 20);
        // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of data.
        EXPECT_TRUE(readBytes(path) == expected);
    }
}

// The disk fills up after some blocks have been written and more are waiting: the save fails with the
// reason and the old file stays as it was.
TEST(CsvWriter, AFileThatFillsUpInTheMiddleKeepsTheOldOne) {
    const Grid grid = generatedTable(60000);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.csv"));
    writeBytes(path, "old\r\n");
    NullProgress progress;
    QString error;
    // Starts as Written, so the Failed expected below can come only from the call. It is declared
    // outside the block because the limit applies only inside it.
    CsvWriteResult result = CsvWriteResult::Written;
    {
        // 6 << 20 is 6291456 bytes. The same table with the same default parameters takes more
        // than 8 MiB in the test above, so the limit is met partway through.
        FileSizeLimit limit(6 << 20);
        ASSERT_TRUE(limit.active());
        result = writeCsvFile(path, grid, CsvSaveParams(), {}, progress, error);
    }
    EXPECT_EQ(result, CsvWriteResult::Failed);
    EXPECT_EQ(error, QStringLiteral("файл слишком большой"));
    EXPECT_EQ(readBytes(path), QByteArray("old\r\n"));
    // Hidden files are listed too, so a leftover temporary file with a leading dot would also be
    // caught.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.csv"});
}

// Gives each test a fresh workspace with one unsaved tab holding "a" and "b" in row 1, a folder of
// its own and an empty message list.
class CsvSaveFile : public ::testing::Test {
protected:
    void SetUp() override {
        slot = ws.createBlankSheet();
        editCells(ws, slot, [](Grid& g) { g.setRowTexts(1, {"a", "b"}); });
    }
    QTemporaryDir dir;
    Workspace ws;
    int slot = -1;
    RecordingNotifier notifier;
};

TEST_F(CsvSaveFile, SaveBindsTheTabAndCreatesFolders) {
    // Neither folder exists yet, and the path is passed with spaces around it; the file must still
    // appear under the trimmed path.
    const QString path = dir.filePath(QStringLiteral("new/folder/out.csv"));
    NullProgress progress;
    ASSERT_TRUE(SaveCSVFileFromStringGrid(ws, slot, QStringLiteral("  ") + path + QStringLiteral(" "),
                                          CsvSaveParams(), progress, notifier));
    EXPECT_EQ(readBytes(path), QByteArray("\xEF\xBB\xBF\"a\";\"b\"\r\n"));
    EXPECT_EQ(ws.sheet(slot).path(), QDir::toNativeSeparators(path));
    EXPECT_FALSE(ws.sheet(slot).modified());
    EXPECT_TRUE(notifier.messages.isEmpty());
}

TEST_F(CsvSaveFile, FailedSaveKeepsTheOldFileAndSaysSo) {
    // The target is a folder: nothing can be renamed over it.
    const QString path = dir.filePath(QStringLiteral("taken.csv"));
    QDir().mkpath(path);
    NullProgress progress;
    EXPECT_FALSE(SaveCSVFileFromStringGrid(ws, slot, path, CsvSaveParams(), progress, notifier));
    // ASSERT, because messages[0] is read next and must exist.
    ASSERT_EQ(notifier.messages.size(), 1);
    EXPECT_EQ(
        notifier.messages[0],
        QStringLiteral("Не удалось сохранить файл ") + path +
            QStringLiteral("!\r\n(Файл слишком большой / кончилось место на диске / вы открыли файл с таким "
                           "именем в сторонней программе, что заблокировало запись в него)\r\nПричина: на "
                           "месте файла находится папка."));
    // The tab must not take the path of a file that was never written, and the modified flag must
    // stay so the edits still count as unsaved.
    EXPECT_TRUE(ws.sheet(slot).modified());
    EXPECT_TRUE(ws.sheet(slot).path().isEmpty());
    EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST_F(CsvSaveFile, StoppedSaveWritesNothingAndSaysSo) {
    editCells(ws, slot, [](Grid& grid) {
        // Rows 1 to 5000 plus the unused row 0.
        grid.setRowCount(5001);
        for (int r = 1; r <= 5000; ++r)
            grid.setRowTexts(r, {QString::number(r)});
    });
    const QString path = dir.filePath(QStringLiteral("old.csv"));
    writeBytes(path, "old contents\r\n");
    // Raises its stop flag at the second progress report, so the save is already under way; the
    // table has to be long enough for the writer to report twice before it is done.
    StoppingProgress progress(2);
    EXPECT_FALSE(SaveCSVFileFromStringGrid(ws, slot, path, CsvSaveParams(), progress, notifier));
    EXPECT_EQ(
        notifier.messages,
        QStringList{QStringLiteral("Сохранение в файл ") + path +
                    QStringLiteral(" остановлено.\r\nФайл не записан (прежний файл не изменен), изменения "
                                   "остались во вкладке.")});
    EXPECT_EQ(readBytes(path), QByteArray("old contents\r\n"));
    EXPECT_TRUE(ws.sheet(slot).modified());
    EXPECT_TRUE(ws.sheet(slot).path().isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"old.csv"});
}

TEST_F(CsvSaveFile, ReplacesAnExistingFileWhole) {
    const QString path = dir.filePath(QStringLiteral("x.csv"));
    // 100000 old bytes against 9 new ones: if the file were overwritten in place without being
    // cut, the rest of the old contents would show.
    writeBytes(path, QByteArray(100000, 'z'));
    NullProgress progress;
    ASSERT_TRUE(SaveCSVFileFromStringGrid(ws, slot, path, apostrophe(), progress, notifier));
    EXPECT_EQ(readBytes(path), QByteArray("'a';'b'\r\n"));
}

// A disk that fills up while a table or an own table file is saved over an existing file: the file stays
// whole, the tab stays modified and unbound, and the message says why.
TEST_F(CsvSaveFile, SaveOnAFullDiskKeepsTheFileAndTheTabModified) {
    editCells(ws, slot, [](Grid& grid) {
        for (int r = 1; r <= 3; ++r)
            grid.setRowTexts(r, {QStringLiteral("строка %1").arg(r), QStringLiteral("x")});
    });
    ws.editColours(slot, [](ColourMarks& marks) {
        marks.setCode(2, 1, 3);
        return true;
    });
    // Both names go through the same tab. This works because a failed save leaves it modified and
    // unbound, so the second pass starts from the same state as the first.
    for (const char* name : {"table.csv", "table.grdp"}) {
        SCOPED_TRACE(name);
        // Without this the message of the first pass would still be there and the count of 1 would
        // fail in the second.
        notifier.messages.clear();
        const QString path = dir.filePath(QString::fromUtf8(name));
        const QByteArray old(28 * 1024, 'o');
        // Must come before the limit is set, since these 28672 bytes are far above it.
        writeBytes(path, old);
        NullProgress progress;
        bool saved = true;
        {
            // 20 bytes cannot hold even the first CSV row: the BOM takes 3, the quoted "строка 1"
            // 16, the separator 1, the quoted "x" 3 and the line end 2, which makes 25.
            FileSizeLimit limit(20);
            ASSERT_TRUE(limit.active());
            saved = SaveCSVFileFromStringGrid(ws, slot, path, CsvSaveParams(), progress, notifier);
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(readBytes(path), old);
        EXPECT_TRUE(ws.sheet(slot).modified());
        EXPECT_TRUE(ws.sheet(slot).path().isEmpty());
        ASSERT_EQ(notifier.messages.size(), 1);
        EXPECT_TRUE(notifier.messages[0].endsWith(QStringLiteral("\r\nПричина: файл слишком большой.")))
            << notifier.messages[0].toStdString();
        // Both names are allowed because table.csv from the first pass is still in the folder
        // during the second.
        for (const QString& file : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
            EXPECT_TRUE(file == u"table.csv" || file == u"table.grdp") << file.toStdString(); // no temporary
    }
}

} // namespace
