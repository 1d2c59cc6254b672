/*
 * Tests scripts that change CSV tables, one action to a line, first on tables in memory and then
 * on files on disk. The in-memory tests go through Actions, which builds a table from texts, runs
 * the script and hands the texts back. The file tests call runActionScript and compare the bytes
 * it leaves in the Result folder. Log lines are compared word by word, so a changed wording breaks
 * tests here. The stop tests count progress reports, so they also depend on how often reading and
 * writing report.
 */
#include "files/csv_action_script.h"
#include "files/csv_table_reader.h"
#include "files_test_support.h"
#include "stop_after_reports.h"
#include "text/cp1251_codec.h"

#include <QDir>
#include <QFile>

using namespace gridora;
using namespace gridora::files;

namespace {

// Runs the script's lines on a table the way a run does.
struct Actions {
    // The filter settings matter to [FILTERROWS] only, so the other tests leave them at their
    // defaults.
    explicit Actions(FilterRowsSettings filterSettings = {}) : filter(std::move(filterSettings)) {}

    app::NullProgress progress;
    QStringList logLines;
    // The lambda holds this, so a copied Actions would still write its lines into the original's
    // logLines.
    ScriptLog log = [this](const QString& line) { logLines.append(line); };
    FilterRowsSettings filter;
    // Members are initialised in the order of their declaration, so context has to stay below
    // progress, log and filter, which it is built from.
    ActionContext context{progress, log, filter};

    // Each call builds a new table, so one set of rows can serve many scripts. logLines is not
    // emptied between calls: a test that runs several scripts on one object sees the lines of all
    // of them.
    QList<QStringList> run(const QList<QStringList>& rows, const QString& script) {
        CsvTable table = tableOf(rows);
        EXPECT_TRUE(PROceedMainCSV(table, prepareActionList(script), context));
        return tableTexts(table);
    }
};

// Hidden files are listed too, so a temporary file left behind under a hidden name would also fail
// the stop tests. Sorting by name makes the list comparable.
QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

TEST(ActionScript, LinesAreTrimmedAndPrefixesMatchTheirCaseOnly) {
    // CR LF, a lone LF and a lone CR at the end all disappear, and lines with nothing but blanks
    // are dropped instead of becoming empty actions.
    EXPECT_EQ(prepareActionList("  [SPECIAL1]  \r\n\r\n\t\n[x]\r"), QStringList({"[SPECIAL1]", "[x]"}));
    const QList<QStringList> rows{{"id", "n"}, {"1", "a"}, {"1", "a"}};
    Actions a;
    EXPECT_EQ(a.run(rows, "  [DELDUP]:|1  "), (QList<QStringList>{{"id", "n"}, {"1", "a"}}));
    // The action name is matched with its case, so this line counts as unknown and changes
    // nothing.
    EXPECT_EQ(a.run(rows, "[deldup]:|1"), rows);
    EXPECT_EQ(a.run(rows, "[DELDUP]:1"), rows); // no vertical bar
    EXPECT_EQ(a.run(rows, "[UNKNOWN]"), rows);
    // An unknown action still logs its start and its end. Only the last two lines are compared,
    // because the log also holds those of the four runs before.
    EXPECT_EQ(a.logLines.mid(a.logLines.size() - 2),
              QStringList({"Запуск обработки: [UNKNOWN]", "Обработка завершена: [UNKNOWN]"}));
}

// A key column is given by its number, by its whole header or by a part of it ({ENTRY}), in each
// case without regard to letter case. The first row with a key stays. With a single key column, a
// row whose key is empty goes even when it is the first such row: by column 1, "a1 " repeats "A1"
// and the last row has no key, which leaves rows 1 and 3.
TEST(ActionScript, DuplicateKeysResolveByNumberExactNameOrFragment) {
    const QList<QStringList> rows{{" Артикул ", "Название товара", "Цена"},
                                  {"A1", "Стол", "10"},
                                  {"a1 ", "Стул", "10"},
                                  {"B2", "стол", "20"},
                                  {"", "Шкаф", "20"}};
    const struct {
        const char* line;
        QList<int> keptDataRows; // 1-based data rows left
        const char* columns;     // the logged column numbers
    } cases[] = {
        {"[DELDUP]:|1", {1, 3}, "1"},
        {"[DELDUP]:|артикул", {1, 3}, "1"},
        {"[DELDUP]:|{EXACT}АРТИКУЛ", {1, 3}, "1"},
        {"[DELDUP]:|товара{ENTRY}", {1, 2, 4}, "2"},
        {"[DELDUP]:|3", {1, 3}, "3"},
        {"[DELDUP]:|1|3", {1, 3, 4}, "1,3"},
        {"[DELDUP]:|0|нет такого|9", {}, "9"}, // column 9 is empty: every key is empty
    };
    for (const auto& c : cases) {
        Actions a;
        QList<QStringList> expected{rows[0]};
        // Index 0 of rows is the header, so a 1-based data row number is also its index here.
        for (int r : c.keptDataRows)
            expected.append(rows[r]);
        EXPECT_EQ(a.run(rows, c.line), expected) << c.line;
        EXPECT_TRUE(a.logLines.contains(QString("Номера столбцов для проверки на дубли: ") + c.columns))
            << c.line;
    }
    // When no column can be found, the action leaves the table alone and does not log column
    // numbers either.
    Actions none;
    EXPECT_EQ(none.run(rows, "[DELDUP]:|нет такого"), rows);
    EXPECT_FALSE(none.logLines.join("\n").contains("Номера столбцов"));
}

// With two key columns a pair of empty cells is a key like the others: its first row stays and its
// repeat goes, unlike the single empty key of the test above. The three removed rows are the two
// spellings of X, Y and the second empty pair.
TEST(ActionScript, DuplicateKeysIgnoreCaseBlanksAndLineBreaksInEveryKeyCell) {
    Actions a;
    EXPECT_EQ(a.run({{"a", "b"}, {"X", "Y"}, {" x\r\n", "y "}, {"x", " Y"}, {"", ""}, {"", ""}, {"", "z"}},
                    "[DELDUP]:|1|2"),
              (QList<QStringList>{{"a", "b"}, {"X", "Y"}, {"", ""}, {"", "z"}}));
    EXPECT_TRUE(a.logLines.contains("Удалено дублей: 3"));
}

// With full set, the whole cell must equal a word; otherwise a part is enough. Words are trimmed
// and letter case is ignored. In the first case "pear" and "APPLE" go while "Red apple" stays,
// because it only contains the word.
TEST(ActionScript, FilterKeepsOrRemovesRowsByTheWordList) {
    const QList<QStringList> rows{{"name"}, {"Red apple"}, {"pear"}, {""}, {"APPLE"}};
    const struct {
        bool full;
        bool remove;
        const char* words;
        QList<int> kept; // row indexes
    } cases[] = {
        {true, true, "apple\r\n pear \r\napple", {0, 1, 3}},
        {false, true, "apple", {0, 2, 3}},
        {true, false, "apple\npear", {0, 2, 4}},
        {false, false, "APP", {0, 1, 4}},
        {true, true, "", {0, 1, 2, 3, 4}},
        {true, false, "", {0}},
    };
    for (const auto& c : cases) {
        Actions a(FilterRowsSettings{1, 1, c.full, c.remove, c.words});
        QList<QStringList> expected;
        for (int r : c.kept)
            expected.append(rows[r]);
        // The text after the action name has no effect; what to filter comes from the settings
        // alone.
        EXPECT_EQ(a.run(rows, "[FILTERROWS] whatever follows"), expected) << c.words;
        EXPECT_TRUE(a.logLines.contains(QString("Удалено строк: %1").arg(rows.size() - c.kept.size())));
    }
}

// The header keeps its place. "ab" and "cd" are equally long and come out as "cd", "ab", so a
// stable sort would break this expectation.
TEST(ActionScript, LengthSortPutsLongestRowsFirstAndEqualOnesInReverseOrder) {
    Actions a;
    EXPECT_EQ(a.run({{"h"}, {"ab"}, {"cd"}, {"e"}, {"жзий", ""}}, "[LENGTH_SORT_DESCENDING]"),
              (QList<QStringList>{{"h"}, {"жзий", ""}, {"cd"}, {"ab"}, {"e"}}));
}

TEST(ActionScript, SplitColumnMovesTheFollowingCellsRight) {
    // Parts are trimmed and empty ones dropped, so "a, b,,c" gives three parts, not four. The
    // header gets two empty cells to keep "x" above "y", while rows with nothing to split stay as
    // they are and are not padded.
    Actions a;
    EXPECT_EQ(a.run({{"id", "img", "x"}, {"1", "a, b,,c", "y"}, {"2"}, {"3", ""}}, "[SPLITCOLUMN]:2|,"),
              (QList<QStringList>{{"id", "img", "", "", "x"}, {"1", "a", "b", "c", "y"}, {"2"}, {"3", ""}}));
    // No-break spaces are trimmed like ordinary blanks. The header has no cell after the split
    // column, so it is not widened.
    EXPECT_EQ(a.run({{"t"}, {QString::fromUtf8("\xC2\xA0ж\xC2\xA0 ⟶ \tё⟶⟶")}}, "[SPLITCOLUMN]:1|⟶"),
              (QList<QStringList>{{"t"}, {"ж", "ё"}}));
    // {br} in the separator's place stands for a line break, which could not be typed into a
    // one-line action.
    EXPECT_EQ(a.run({{"t"}, {"line 1\r\nline 2"}}, "[SPLITCOLUMN]:1|{br}"),
              (QList<QStringList>{{"t"}, {"line 1", "line 2"}}));
    // Lines that must leave the table alone: column 0, a column that is no number, a missing
    // separator and an empty one.
    const QList<QStringList> rows{{"a", ""}, {"1", ""}, {"2"}};
    for (const char* line : {"[SPLITCOLUMN]:0|,", "[SPLITCOLUMN]:x|,", "[SPLITCOLUMN]:1", "[SPLITCOLUMN]:1|",
                             "[SPLITCOLUMN]:2|,"}) // the last has no part in any row
        EXPECT_EQ(a.run(rows, line), rows) << line;
}

TEST(ActionScript, SaleDemonstrationHandsOutRowsAndPrices) {
    // Each row comes out with eight cells: the row of nine loses its last, and short rows are
    // filled up. The third cell becomes a price made from the second, 15 giving 10 and "1,5"
    // giving 0. The row without a price gets neither price nor year. Three rows are too few for a
    // sale mark, so the "6" stays in its cell.
    Actions a;
    EXPECT_EQ(a.run({{"a", "b", "c"}, {"n", "15", "p", "4", "5", "6", "7", "8", "9"}, {"m", "1,5"}, {"k"}},
                    "[SPECIAL1]"),
              (QList<QStringList>{{"a", "b", "c", "", "", "РАСПРОДАЖА", "", "ГОД ИЗГОТОВЛЕНИЯ"},
                                  {"n", "15", "10", "4", "5", "6", "7", "2019"},
                                  {"m", "1,5", "0", "", "", "", "", "2020"},
                                  {"k", "", "", "", "", "", "", ""}}));
    QList<QStringList> thirty{{"h"}};
    for (int i = 0; i < 30; ++i)
        thirty.append(QStringList{"r", "100"});
    const QList<QStringList> out = a.run(thirty, "[SPECIAL1]");
    int sale = 0;
    for (const QStringList& row : out)
        sale += row[5] == "-40%" ? 1 : 0;
    // The 4.5 is 15% of the 30 data rows. Rounding halves up would mark five rows.
    EXPECT_EQ(sale, 4); // 4.5 rounds to even
    EXPECT_EQ(out[1][2], "60");
    // The fifth data row has the same year as the first data row of the small table above.
    EXPECT_EQ(out[5][7], "2019");
}

TEST(ActionScript, ResultsGoToTheResultFolderBesideEachSource) {
    EXPECT_EQ(massProcessingResultPath("/data/in/goods.csv"), QString("/data/in/Result/goods.csv"));
}

TEST(ActionScript, AScriptRunsOverAFolderOfMixedEncodings) {
    FilesFolder folder;
    // The same kind of table as plain UTF-8, as UTF-8 with a byte-order mark and as Windows-1251.
    // The script names its column by header, so a wrongly decoded file or a mark left in the first
    // header would keep it from being found.
    const QStringList files{
        folder.write("utf8.csv", u8("Артикул;Имя\r\nA1;Стол\r\nA1;Стол\r\nB2;Стул")),
        folder.write("bom.csv", u8("\xEF\xBB\xBF") + u8("Артикул;Имя\nC3;Шкаф\nD4;Полка")),
        folder.write("ansi.csv", text::encodeAnsi(u"Артикул;Имя\r\nE5;Кресло\r\nE5;кресло")),
    };
    MassProcessingSettings s;
    s.files = files;
    s.script = "[DELDUP]:|Артикул\r\n[SPLITCOLUMN]:2|о";
    QStringList log;
    app::NullProgress progress;
    QList<qint64> savedTotals;
    // The second callback gets running totals. Its first saved total is 2: the three data rows of
    // utf8.csv less one duplicate.
    const MassProcessingOutcome outcome = runActionScript(
        s, progress, [&](const QString& line) { log.append(line); },
        [&](qint64, qint64 saved) { savedTotals.append(saved); });
    EXPECT_FALSE(outcome.stopped);
    EXPECT_EQ(outcome.failedFiles, 0);
    const QString result = folder.folder() + "/Result/";
    EXPECT_EQ(outcome.results, QStringList({result + "utf8.csv", result + "bom.csv", result + "ansi.csv"}));
    // Products are data rows without the header: 3 + 2 + 2 loaded, and 2 + 2 + 1 saved once the
    // duplicates are gone.
    EXPECT_EQ(outcome.loadedProducts, 7);
    EXPECT_EQ(outcome.savedProducts, 5);
    EXPECT_EQ(savedTotals.first(), 2);
    // Results are UTF-8 without a mark whatever the source was, with CR LF between rows and none
    // after the last.
    EXPECT_EQ(FilesFolder::read(result + "utf8.csv"),
              QString("\"Артикул\";\"Имя\"\r\n\"A1\";\"Ст\";\"л\"\r\n\"B2\";\"Стул\"").toUtf8());
    EXPECT_EQ(FilesFolder::read(result + "bom.csv"),
              QString("\"Артикул\";\"Имя\"\r\n\"C3\";\"Шкаф\"\r\n\"D4\";\"П\";\"лка\"").toUtf8());
    // "Кресло" ends with the separator, so its empty last part is dropped and no third cell
    // appears.
    EXPECT_EQ(FilesFolder::read(result + "ansi.csv"),
              QString("\"Артикул\";\"Имя\"\r\n\"E5\";\"Кресл\"").toUtf8());
    const QString first = QDir::toNativeSeparators(files[0]);
    // Row counts in the log include the header, unlike the product totals: 4 is the header and
    // three data rows.
    EXPECT_EQ(log.mid(0, 4), QStringList({"Загружаем файл " + first, "Файл " + first + " загружен (4 строк)",
                                          "Запуск обработки: [DELDUP]:|Артикул",
                                          "Номера столбцов для проверки на дубли: 1"}));
    EXPECT_TRUE(
        log.contains("Файл " + QDir::toNativeSeparators(result + "utf8.csv") + " сохранен (3 строк)"));
    // Three files give two separator lines.
    EXPECT_EQ(log.count("-------"), 2);
}

TEST(ActionScript, MutualDuplicateRemovalRemembersTheKeysOfEarlierFiles) {
    FilesFolder folder;
    MassProcessingSettings s;
    s.files = {folder.write("a.csv", "k\r\n1\r\n2"), folder.write("b.csv", "k\r\n2\r\n3\r\n3")};
    app::NullProgress progress;
    // The word before the bar chooses the mode. Here the 2 of b.csv goes because a.csv already had
    // it, and one of its two 3s goes as usual.
    s.script = "[DELDUP]: Mutually |1";
    runActionScript(s, progress, {});
    EXPECT_EQ(FilesFolder::read(folder.path("Result/b.csv")), QByteArray("\"k\"\r\n\"3\""));
    // Now each file is judged by itself, so the 2 stays. This run replaces the result file of the
    // run before.
    s.script = "[DELDUP]:each|1";
    runActionScript(s, progress, {});
    EXPECT_EQ(FilesFolder::read(folder.path("Result/b.csv")), QByteArray("\"k\"\r\n\"2\"\r\n\"3\""));
}

TEST(ActionScript, FilesThatCannotBeReadOrWrittenAreLoggedAsFailed) {
    FilesFolder folder;
    QDir().mkpath(folder.path("blocked"));
    // A file named "Result" stops the result folder from being made.
    folder.write("blocked/Result", "not a folder");
    MassProcessingSettings s;
    s.files = {folder.path("missing.csv"), folder.write("blocked/x.csv", "a\r\n1"),
               folder.write("empty.csv", ""), folder.write("good.csv", "a\r\n1")};
    // A script without actions still writes a result for each file that can be read and saved.
    s.script = "";
    QStringList log;
    app::NullProgress progress;
    const MassProcessingOutcome outcome =
        runActionScript(s, progress, [&](const QString& line) { log.append(line); });
    EXPECT_EQ(outcome.results, QStringList({folder.path("Result/good.csv")}));
    // The missing source and the blocked result count as failed. The empty file does not: it is
    // only logged as having no data, and the run goes on to good.csv.
    EXPECT_EQ(outcome.failedFiles, 2);
    EXPECT_EQ(outcome.savedProducts, 1);
    const QString text = log.join("\n");
    EXPECT_TRUE(
        text.contains("Не удалось загрузить файл " + QDir::toNativeSeparators(folder.path("missing.csv"))));
    EXPECT_TRUE(text.contains("Не удалось сохранить файл " +
                              QDir::toNativeSeparators(folder.path("blocked/Result/x.csv"))));
    EXPECT_FALSE(text.contains(QDir::toNativeSeparators(folder.path("blocked/Result/x.csv")) + " сохранен"));
    EXPECT_TRUE(text.contains(" не сохранен: в таблице нет данных"));
}

TEST(ActionScript, AStoppedRunLeavesEveryFinishedFileWholeAndNoHalfWrittenFile) {
    FilesFolder folder;
    QByteArray big = "id;name";
    for (int i = 0; i < 5000; ++i)
        big += "\r\n" + QByteArray::number(i) + ";item " + QByteArray::number(i);
    MassProcessingSettings s;
    s.files = {folder.write("first.csv", "id\r\n1\r\n2"), folder.write("second.csv", big),
               folder.write("third.csv", "id\r\n3")};
    s.script = "[LENGTH_SORT_DESCENDING]";
    // One report before the first file, one before the second, then the rows of the second: the stop comes
    // in the middle of the second file.
    StopAfterReports stop(5);
    QStringList log;
    const MassProcessingOutcome outcome =
        runActionScript(s, stop, [&](const QString& line) { log.append(line); });
    EXPECT_TRUE(outcome.stopped);
    // Only a result that was written to its end is listed, and third.csv is not started after the
    // stop.
    EXPECT_EQ(outcome.results, QStringList({folder.path("Result/first.csv")}));
    EXPECT_EQ(filesIn(folder.path("Result")), QStringList({"first.csv"}));
    // The two rows are equally long, so the length sort has turned them round: the file kept is
    // the processed one.
    EXPECT_EQ(FilesFolder::read(folder.path("Result/first.csv")), QByteArray("\"id\"\r\n\"2\"\r\n\"1\""));
    EXPECT_EQ(log.last(), "Обработка остановлена");
}

TEST(ActionScript, AStopWhileAResultIsWrittenLeavesNoPartOfIt) {
    FilesFolder folder;
    QByteArray big = "id";
    for (int i = 0; i < 5000; ++i)
        big += "\r\n" + QByteArray::number(i);
    QDir().mkpath(folder.path("Result"));
    // A result of an earlier run under the same name: a stopped run must leave it as it was.
    folder.write("Result/keep.csv", "old");
    MassProcessingSettings s;
    s.files = {folder.write("keep.csv", big)};
    s.script = "";
    // Reports: before the file, 5 while it is read, then while it is written.
    StopAfterReports stop(8);
    const MassProcessingOutcome outcome = runActionScript(s, stop, {});
    EXPECT_TRUE(outcome.stopped);
    EXPECT_TRUE(outcome.results.isEmpty());
    EXPECT_EQ(filesIn(folder.path("Result")), QStringList({"keep.csv"}));
    EXPECT_EQ(FilesFolder::read(folder.path("Result/keep.csv")), QByteArray("old"));
}

TEST(ActionScript, AStopWhileTheFirstResultIsWrittenLeavesNoEmptyResultFolder) {
    FilesFolder folder;
    QByteArray big = "id";
    for (int i = 0; i < 5000; ++i)
        big += "\r\n" + QByteArray::number(i);
    MassProcessingSettings s;
    s.files = {folder.write("big.csv", big)};
    // Reports: before the file, 5 while it is read, then while it is written.
    StopAfterReports stop(8);
    const MassProcessingOutcome outcome = runActionScript(s, stop, {});
    EXPECT_TRUE(outcome.stopped);
    EXPECT_TRUE(outcome.results.isEmpty());
    // Here the run itself made the folder, so it has to take it away again; in the test above it
    // was there before and stays.
    EXPECT_FALSE(QFileInfo::exists(folder.path("Result")));
}

TEST(ActionScript, CountingAddsTheDataRowsOfEveryFile) {
    FilesFolder folder;
    const QStringList files{folder.write("a.csv", "h\r\n1\r\n2"), folder.write("b.csv", "h"),
                            folder.write("c.csv", "h\r\n\"x\r\ny\"")};
    QStringList log;
    app::NullProgress progress;
    const ProductCount count =
        countProducts(files, {}, progress, [&](const QString& line) { log.append(line); });
    // The sum is 2 + 0 + 1: b.csv has only its header, and the line break inside quotes in c.csv
    // belongs to a cell and does not start a row.
    EXPECT_EQ(count.total, 3);
    EXPECT_EQ(log, QStringList({QDir::toNativeSeparators(files[0]) + ": 2",
                                QDir::toNativeSeparators(files[1]) + ": 0",
                                QDir::toNativeSeparators(files[2]) + ": 1", "---", "Всего товаров: 3"}));
}
