/*
 * Tests the comparison that writes out the rows of additional CSV files whose key is not found in
 * the main file, the first of the list. Most tests write small files, call compare() and check the
 * outcome, the bytes of the result file and the messages shown. One test drives the same step on
 * tables in memory. A key is either a pair of column numbers or a list of header names, and a bar
 * separates alternatives.
 */
#include "files/csv_compare.h"
#include "files/csv_tables.h"
#include "files_test_support.h"
#include "scripted_notifier.h"
#include "text/cp1251_codec.h"

#include <QDir>

using namespace gridora::files;
using gridora::app::CsvLoadParams;
using gridora::app::CsvSaveParams;

namespace {

// What one run left behind. An empty result can mean an empty file or none at all;
// outcome.resultPath tells which.
struct CompareRun {
    CsvCompareOutcome outcome;
    QByteArray result;
    QStringList messages;
};

CompareRun compare(const QStringList& files, const QString& key, const FilesFolder& folder,
                   const CsvSaveParams& save = {}) {
    // The notifier has no answers prepared, so a message that asks a question fails the test;
    // plain Ok messages are only recorded.
    ScriptedNotifier notifier;
    gridora::app::NullProgress progress;
    CompareRun run;
    run.outcome =
        CompareCSVFiles(files.join("\r\n"), CsvLoadParams{}, save, key, folder.folder(), progress, notifier);
    if (!run.outcome.resultPath.isEmpty())
        run.result = FilesFolder::read(run.outcome.resultPath);
    run.messages = notifier.texts();
    return run;
}

} // namespace

TEST(CsvCompare, RowsMissingFromTheMainFile) {
    FilesFolder folder;
    const QString main = folder.write("main.csv", "key;name\r\nA;one\r\nB;two\r\n");
    const QString more =
        folder.write("more.csv", "key;name\r\nB;again\r\n C ;three\r\nc;четыре\r\n;empty key");
    const CompareRun run = compare({main, more}, "1-1", folder);
    EXPECT_EQ(run.outcome.resultPath, QDir(folder.folder()).filePath("main_Result1.csv"));
    // B is found in the main file and dropped. " C " and "c" are both taken although they are the
    // same key: added rows are not compared with each other.
    EXPECT_EQ(run.outcome.writtenRows, 3);
    // No header; rows unchanged; a row with an empty key is always taken.
    EXPECT_EQ(run.result, u8("\" C \";\"three\"\r\n\"c\";\"четыре\"\r\n;\"empty key\""));
    EXPECT_TRUE(run.messages.isEmpty());
    // The next run takes the next free name.
    EXPECT_EQ(compare({main, more}, "1-1", folder).outcome.resultPath,
              QDir(folder.folder()).filePath("main_Result2.csv"));
}

TEST(CsvCompare, ThreeFilesEachComparedWithTheMainOnly) {
    FilesFolder folder;
    const QString main = folder.write("main.csv", "Артикул;Имя\r\nA1;x\r\nB2;y\r\n;z");
    // Keys by header name: the second file has its key in another column and another letter case; the
    // third resolves only the {ENTRY} item. A main row with an empty key matches nothing.
    const QString second = folder.write("second.csv", "Цена;артикул\r\n10;a1\r\n20;C3\r\n30;C3");
    const QString third = folder.write("third.csv", "арт\r\nb2\r\nc3\r\nD4\r\n\r\n");
    const CompareRun run = compare({main, second, third}, "артикул{EXACT}|арт{ENTRY}", folder);
    // Two rows come from each additional file. "a1" and "b2" match the main file in spite of their
    // case, "c3" is taken although second.csv already gave C3, and the blank line at the end of
    // third.csv adds nothing.
    EXPECT_EQ(run.outcome.writtenRows, 4);
    EXPECT_EQ(run.result, u8("\"20\";\"C3\"\r\n\"30\";\"C3\"\r\n\"c3\"\r\n\"D4\""));
}

TEST(CsvCompare, AnyKeyPairFindsAPartner) {
    FilesFolder folder;
    const QString main = folder.write("m.csv", "a;b\r\n1;x\r\n2;y");
    const QString add = folder.write("a.csv", "a;b\r\n1;q\r\n9;y\r\n9;q\r\n2");
    // One matching pair is enough to drop a row: "1;q" and the short row "2" match by the first
    // column, "9;y" by the second. Only "9;q" matches by neither.
    const CompareRun run = compare({main, add}, "1-1|2-2", folder);
    EXPECT_EQ(run.result, u8("\"9\";\"q\""));
    EXPECT_EQ(run.outcome.writtenRows, 1);
}

TEST(CsvCompare, SaveSeparatorAndQuote) {
    FilesFolder folder;
    const QString main = folder.write("m.csv", "k\r\n1");
    const QString add = folder.write("a.csv", "k;v\r\n2;it's");
    CsvSaveParams save;
    save.separator = "\t";
    save.container = "'";
    // A quote character inside a cell is doubled, and that holds for the chosen one too: "it's"
    // becomes 'it''s'.
    EXPECT_EQ(compare({main, add}, "1-1", folder, save).result, "'2'\t'it''s'");
}

TEST(CsvCompare, ListFilterAndTooFewFiles) {
    FilesFolder folder;
    const QString main = folder.write("m.csv", "k\r\n1");
    // The missing file, the blank line and the folder are left out, which leaves one usable file.
    // The run then ends with a message and writes no result.
    const CompareRun run = compare({main, folder.path("gone.csv"), "  ", folder.folder()}, "1-1", folder);
    EXPECT_TRUE(run.outcome.resultPath.isEmpty());
    EXPECT_EQ(run.messages, QStringList{kTwoFilesNeededMessage});
    // Lines are trimmed. A web address is kept without a check that it exists, and its scheme may
    // be in capitals.
    EXPECT_EQ(usableCompareLines(" " + main + " \r\nHTTP://x/y.csv\n\r\n" + folder.path("no.csv")),
              (QStringList{main, "HTTP://x/y.csv"}));
}

TEST(CsvCompare, KeyResolvingForNoFileStillWritesAndWarns) {
    FilesFolder folder;
    const QString main = folder.write("m.csv", "k\r\n1");
    const QString a = folder.write("a.csv", "other\r\n2");
    const QString b = folder.write("b.csv", "k\r\n3");
    const CompareRun run = compare({main, a, b}, "k{EXACT}", folder);
    // No row of a.csv is taken, as its key column cannot be found; otherwise its row would count
    // as missing from the main file. It is reported instead, and b.csv is still compared.
    EXPECT_EQ(run.outcome.writtenRows, 1);
    EXPECT_EQ(run.outcome.filesWithoutKey, QStringList{a});
    EXPECT_EQ(run.messages, QStringList{filesWithoutKeyMessage({a})});
    const CompareRun none = compare({main, a}, "k{EXACT}", folder);
    EXPECT_EQ(none.outcome.writtenRows, 0);
    // Even with no row to write, a result file is made, and it is empty.
    EXPECT_FALSE(none.outcome.resultPath.isEmpty());
    EXPECT_EQ(none.result, QByteArray());
    EXPECT_EQ(none.messages, QStringList{filesWithoutKeyMessage({a})});
}

TEST(CsvCompare, MainLineOfAnAddressAndMainWithoutFolder) {
    FilesFolder folder;
    const QString add = folder.write("a.csv", "k\r\n3");
    const QString home = qEnvironmentVariable("HOME");
    // An address has no folder to put the result in, so it goes to a folder under HOME. HOME is
    // pointed at the test's folder for this run only and put back before the checks, because it
    // holds for the whole process.
    qputenv("HOME", folder.folder().toUtf8());
    const CompareRun run = compare({"https://example.invalid/p.csv", add}, "1-1", folder);
    qputenv("HOME", home.toUtf8());
    // Nothing is downloaded: the main table is empty and every row is taken.
    EXPECT_EQ(run.outcome.resultPath, folder.folder() + "/Content/MergedCSVFiles/ResultFile_Result1.csv");
    EXPECT_EQ(run.result, "\"3\"");
}

TEST(CsvCompare, StoppedRunWritesNothing) {
    FilesFolder folder;
    // The files are large so that the run is still at work when the stop comes.
    QByteArray big = "k;v\r\n";
    for (int i = 0; i < 200000; ++i)
        big += QByteArray::number(i) + ";xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\r\n";
    const QString main = folder.write("m.csv", big);
    const QString add = folder.write("a.csv", big);
    ScriptedNotifier notifier;
    StopAfter progress(3);
    const CsvCompareOutcome outcome = CompareCSVFiles(main + "\n" + add, CsvLoadParams{}, CsvSaveParams{},
                                                      "1-1", folder.folder(), progress, notifier);
    EXPECT_TRUE(outcome.stopped);
    EXPECT_TRUE(outcome.resultPath.isEmpty());
    // The pattern covers every numbered result name, so a partly written result would be found
    // too.
    EXPECT_EQ(QDir(folder.folder()).entryList({"*_Result*"}, QDir::Files), QStringList{});
}

TEST(CsvCompare, InMemoryStepMatchesTheStreamingRun) {
    CsvTables tables;
    tables.t_MainCSV.appendRow(CsvRow::fromTexts({"key", "name"}));
    tables.t_MainCSV.appendRow(CsvRow::fromTexts({"A", "x"}));
    tables.t_MainCSV.appendRow(CsvRow::fromTexts({"B", "y"}));
    // The key is column 1 in the main table and column 2 here, so it has to be looked up by header
    // in each table.
    tables.t_AdditionalCSV.appendRow(CsvRow::fromTexts({"name", "key", "price"}));
    tables.t_AdditionalCSV.appendRow(CsvRow::fromTexts({"q", "b"}));
    tables.t_AdditionalCSV.appendRow(CsvRow::fromTexts({"r", "C"}));
    tables.t_AdditionalCSV.appendRow(CsvRow::fromTexts({"r", "C"}));
    EXPECT_TRUE(CompareMainAndAdditionalCSVs(tables, "key{EXACT}"));
    // "b" matches "B"; both "C" rows are taken, though they are equal.
    EXPECT_EQ(tables.t_WritedCSVRows, 2);
    EXPECT_EQ(tableTexts(tables.t_ResultCSV), (QList<QStringList>{{"r", "C"}, {"r", "C"}}));
    // The main header gains only the column it lacked: "name" and "key" are already there, in
    // another order.
    EXPECT_EQ(tables.t_MainCSV.row(0).texts(), (QStringList{"key", "name", "price"}));
    // A key found in neither header makes the step return false and leaves the count of the run
    // before.
    EXPECT_FALSE(CompareMainAndAdditionalCSVs(tables, "nothing{EXACT}"));
    EXPECT_EQ(tables.t_WritedCSVRows, 2);
}

TEST(CsvCompare, FilesInMixedEncodings) {
    FilesFolder folder;
    const QString main = folder.write(
        "m.csv", gridora::text::encodeAnsi(QStringLiteral("Артикул;Имя\r\nЧай-1;чай\r\nКофе-2;кофе")));
    const QString add = folder.write("a.csv", u8("\xEF\xBB\xBFартикул;цена\r\nчай-1;10\r\nсок-3;20"));
    // Under both codes the two files must be decoded correctly. A wrongly read main file, or a
    // byte-order mark left in "артикул", would keep the {EXACT} key from being found.
    for (int code : {1, 3}) {
        ScriptedNotifier notifier;
        gridora::app::NullProgress progress;
        CsvLoadParams load;
        load.encoding = code;
        const CsvCompareOutcome outcome = CompareCSVFiles(
            main + "\n" + add, load, CsvSaveParams{}, "артикул{EXACT}", folder.folder(), progress, notifier);
        EXPECT_EQ(outcome.writtenRows, 1) << code;
        // The second pass does not overwrite the result of the first but takes the next free name,
        // so the path is read from the outcome.
        EXPECT_EQ(FilesFolder::read(outcome.resultPath), u8("\"сок-3\";\"20\"")) << code;
    }
}
