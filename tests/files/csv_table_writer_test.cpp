/*
 * Checks the bytes a CsvTable leaves on disk and the table that comes back from them. Each test
 * builds its rows, saves them into a temporary folder of its own and reads the file back, raw or
 * through the loader. A ScriptedNotifier collects the messages, which separates a write the file
 * system refused from a table or path turned down in silence.
 */
#include "files/csv_table_writer.h"
#include "files/csv_tables.h"
#include "files_test_support.h"
#include "scripted_notifier.h"

#include <QDir>
#include <QFileInfo>

using namespace gridora::files;

TEST(CsvTableWriter, RowsAsTheFileToolsWriteThem) {
    FilesFolder folder;
    ScriptedNotifier notifier;
    CsvTable table;
    table.appendRow(CsvRow::fromTexts({"a\"b", "", "c d ", "12"}));
    // The empty last cell still costs its separator, so this row becomes "x"; and its width of two
    // survives in the file.
    table.appendRow(CsvRow::fromTexts({"x", ""}));
    table.appendRow(CsvRow::fromTexts({"Строка\r\nдве"}));
    const QString path = folder.path("sub/dir/out.csv");
    ASSERT_TRUE(saveCsvTable(table, path, ";", "\"", false, notifier));
    // Quotes doubled, non-empty cells quoted, empty cells as nothing, rows joined by CR LF, no final break,
    // UTF-8 without a byte-order mark; missing folders created.
    EXPECT_EQ(FilesFolder::read(path), u8("\"a\"\"b\";;\"c d \";\"12\"\r\n\"x\";\r\n\"Строка\r\nдве\""));
    EXPECT_TRUE(notifier.messages.isEmpty());
}

TEST(CsvTableWriter, EmptyTablesAndPathsWithoutFolder) {
    FilesFolder folder;
    ScriptedNotifier notifier;
    CsvTables tables;
    // One empty cell is written as nothing, so neither table has text to save. The main table then
    // refuses and makes no file, while the result table succeeds with a file of zero bytes.
    tables.t_MainCSV.appendRow(CsvRow::fromTexts({""}));
    tables.t_ResultCSV.appendRow(CsvRow::fromTexts({""}));
    EXPECT_FALSE(tables.SaveMainCSV(folder.path("m.csv"), 3, ";", "\"", notifier));
    EXPECT_FALSE(QFile::exists(folder.path("m.csv")));
    EXPECT_TRUE(tables.SaveResultCSV(folder.path("r.csv"), 3, ";", "\"", notifier));
    EXPECT_EQ(FilesFolder::read(folder.path("r.csv")), QByteArray());
    // A bare name without a folder is refused, again without a message.
    EXPECT_FALSE(tables.SaveResultCSV("plain.csv", 3, ";", "\"", notifier));
    EXPECT_TRUE(notifier.messages.isEmpty());
}

TEST(CsvTableWriter, ReadBackGivesTheSameTable) {
    FilesFolder folder;
    ScriptedNotifier notifier;
    CsvTables tables;
    // The cells carry what quoting must protect: a separator, quotes and a line break. The rows
    // differ in length, three cells against two, so loading may neither pad nor trim them.
    tables.t_MainCSV.appendRow(CsvRow::fromTexts({"h1", "h;2", ""}));
    tables.t_MainCSV.appendRow(CsvRow::fromTexts({"\"q\"", "a\r\nb"}));
    const QString path = folder.path("round.csv");
    ASSERT_TRUE(tables.SaveMainCSV(path, 2, ";", "\"", notifier));
    CsvTables back;
    back.LoadMainCSV(path, 3, ";", "\"");
    EXPECT_EQ(tableTexts(back.t_MainCSV), tableTexts(tables.t_MainCSV));
}

TEST(CsvTableWriter, FailedWriteSpeaksAndLeavesWhatWasThere) {
    FilesFolder folder;
    ScriptedNotifier notifier;
    CsvTable table;
    table.appendRow(CsvRow::fromTexts({"new"}));
    // A folder in the way of the file, and a file in the way of the folder.
    QDir(folder.folder()).mkdir("taken.csv");
    folder.write("plain", "old");
    for (const QString& path : {folder.path("taken.csv"), folder.path("plain/x.csv")}) {
        // Cleared on each pass, so the single message counted below belongs to this path alone.
        notifier.messages.clear();
        EXPECT_FALSE(saveCsvTable(table, path, ";", "\"", false, notifier)) << path.toStdString();
        ASSERT_EQ(notifier.messages.size(), 1);
        EXPECT_FALSE(notifier.messages[0].text.isEmpty());
    }
    EXPECT_TRUE(QFileInfo(folder.path("taken.csv")).isDir());
    EXPECT_EQ(FilesFolder::read(folder.path("plain")), "old");
}

TEST(CsvTableWriter, SaveStrToNewFileWritesUtf8WithoutMark) {
    FilesFolder folder;
    ScriptedNotifier notifier;
    ASSERT_TRUE(SaveStrToNewFile("ёж", folder.path("s.txt"), notifier));
    EXPECT_EQ(FilesFolder::read(folder.path("s.txt")), u8("ёж"));
}
