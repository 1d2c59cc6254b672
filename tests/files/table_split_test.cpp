/*
 * Checks the splitting of a grid into one or more CSV files per category, the category being the
 * text of a row's first column. Most tests pass their rows through the Split fixture, which runs
 * the splitter in a fresh folder and keeps the outcome, the messages and the files for comparison.
 * Together they cover grouping and numbering, repeated headers, removal of empty columns, stopping
 * midway, failed writes and the question asked before text is lost in ANSI.
 */
#include "file_size_limit.h"
#include "files/table_split.h"
#include "files_test_support.h"
#include "scripted_notifier.h"
#include "stop_after_reports.h"
#include "text/cp1251_codec.h"
#include "text_literals.h"

#include <QDir>
#include <QFile>

using namespace gridora;
using namespace gridora::files;

namespace {

// A grid whose rows 1.. hold the given rows.
app::Grid gridOf(const QList<QStringList>& rows) {
    // One row more than the data, because the data starts at grid row 1 and row 0 stays unfilled.
    app::Grid grid(10, int(rows.size()) + 1);
    for (qsizetype r = 0; r < rows.size(); ++r)
        grid.setRowTexts(int(r) + 1, rows[r]);
    return grid;
}

// One run with a folder and notifier of its own, so files of an earlier split in the same test
// cannot shift the numbering. Answers the run will need must be queued on the notifier before
// run() is called.
struct Split {
    FilesFolder folder;
    ScriptedNotifier notifier;
    TableSplitOutcome outcome;

    TableSplitOutcome run(const QList<QStringList>& rows, TableSplitSettings s = {}, TableSplitFormat f = {},
                          app::ProgressSink* progress = nullptr) {
        // Used when the caller gives no sink; it only has to live for this one call.
        app::NullProgress none;
        outcome =
            splitTableIntoFiles(gridOf(rows), folder.folder(), s, f, progress ? *progress : none, notifier);
        return outcome;
    }
    QString path(const QString& name) const { return folder.path(name); }
    QByteArray read(const QString& name) const { return FilesFolder::read(path(name)); }
    // Hidden files are listed too, so a leftover with a dot name would fail the comparison instead
    // of going unnoticed.
    QStringList filesOnDisk() const {
        return QDir(folder.folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
};

} // namespace

TEST(TableSplit, RowLinesQuoteEveryCellUpToTheLastWithText) {
    const app::Grid grid = gridOf({{"a\"b", "", "c", "", ""}, {"", ""}, {"x"}});
    // The row ends at its last cell with text, so the two empty cells after "c" vanish. The empty
    // cell between is written as a pair of quotes, unlike in saveCsvTable, which writes nothing
    // there.
    EXPECT_EQ(GETSGRowCSVDATA(grid, 1, "\"", ";"), QString("\"a\"\"b\";\"\";\"c\""));
    EXPECT_EQ(GETSGRowCSVDATA(grid, 2, "\"", ";"), QString());
    EXPECT_EQ(GETSGRowCSVDATA(grid, 3, "", "||"), QString("x"));
}

TEST(TableSplit, CategoryStampsKeepLettersDigitsBlanksDashesAndBrackets) {
    // An underscore turns into a dash, other signs are dropped ("42/43" becomes "4243"), and a run
    // of blanks, line breaks included, shrinks to one space. A name made only of signs leaves an
    // empty stamp; the next test shows such rows going to Unassigned.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Обувь!", "Обувь"},         {"a_b", "a-b"}, {"  Куртки \r\n  (зима)  ", "Куртки (зима)"},
        {"Size 42/43", "Size 4243"}, {"!!!", ""},    {"Ёлки-палки 2", "Ёлки-палки 2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeCatNameStamp(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(TableSplit, CategoriesDifferingInCaseOrRemovedCharactersShareAFileNamedByTheirFirstRow) {
    Split split;
    split.run({{"cat", "name"},
               {"Обувь", "a"},
               {"", "no category"},
               {"", ""}, // a row without text goes nowhere
               {"обувь", "b"},
               {"!!!", "stamp left nothing"},
               {"Обувь!", "c"},
               {"Сумки", "d"}});
    const QString shoes = split.path("Обувь_1.csv");
    const QString unassigned = split.path("Unassigned_1.csv");
    const QString bags = split.path("Сумки_1.csv");
    // Files are listed in the order in which their categories first appear, not by name.
    EXPECT_EQ(split.outcome.files, QStringList({shoes, unassigned, bags}));
    // Seven rows follow the header and one has no text, which leaves six. The header repeated in
    // each file is not counted.
    EXPECT_EQ(split.outcome.writtenLines, 6);
    EXPECT_EQ(split.read("Обувь_1.csv"),
              kBom + QString("\"cat\";\"name\"\r\n\"Обувь\";\"a\"\r\n\"обувь\";\"b\"\r\n\"Обувь!\";\"c\"\r\n")
                         .toUtf8());
    EXPECT_EQ(split.read("Unassigned_1.csv"),
              kBom + QString("\"cat\";\"name\"\r\n\"\";\"no category\"\r\n\"!!!\";\"stamp left nothing\"\r\n")
                         .toUtf8());
    EXPECT_EQ(split.filesOnDisk().size(), 3);
    EXPECT_EQ(tableSplitSummary(split.outcome),
              QString("полученные файлы (3), всего записано строк: 6 (без учета шапок CSV)"));
    EXPECT_TRUE(split.notifier.messages.isEmpty());
}

TEST(TableSplit, ALimitCutsACategoryIntoNumberedFilesEachWithTheHeader) {
    Split split;
    split.folder.write("A_1.csv", "taken"); // a number used on disk is skipped
    TableSplitSettings s;
    s.maxRowsPerFile = 2;
    split.run({{"h"}, {"A", "1"}, {"A", "2"}, {"A", "3"}, {"A", "4"}, {"A", "5"}}, s);
    // Five rows at two per file make pieces of 2, 2 and 1. Number 1 is taken on disk, so they are
    // numbered 2 to 4.
    EXPECT_EQ(split.outcome.files,
              QStringList({split.path("A_2.csv"), split.path("A_3.csv"), split.path("A_4.csv")}));
    EXPECT_EQ(split.outcome.writtenLines, 5);
    EXPECT_EQ(split.read("A_1.csv"), QByteArray("taken"));
    EXPECT_EQ(split.read("A_4.csv"), kBom + "\"h\"\r\n\"A\";\"5\"\r\n");
    // The second header row is a data row of category "h2".
    s.headerRows = 2;
    Split two;
    // With two header rows, both are repeated in each piece and stay outside the limit: A_1.csv
    // has four lines, two of them data. The new folder lets the numbering start at 1.
    two.run({{"h1"}, {"h2"}, {"A", "1"}, {"A", "2"}, {"A", "3"}, {"A", "4"}, {"A", "5"}}, s);
    ASSERT_EQ(two.outcome.files.size(), 3);
    EXPECT_EQ(two.read("A_1.csv"), kBom + "\"h1\"\r\n\"h2\"\r\n\"A\";\"1\"\r\n\"A\";\"2\"\r\n");
    EXPECT_EQ(two.read("A_3.csv"), kBom + "\"h1\"\r\n\"h2\"\r\n\"A\";\"5\"\r\n");
}

TEST(TableSplit, HeaderRowsZeroOrMoreThanTheTable) {
    TableSplitSettings s;
    // Without header rows the very first row is data and gives its own category.
    s.headerRows = 0;
    Split none;
    none.run({{"A", "1"}, {"B", "2"}}, s);
    EXPECT_EQ(none.read("A_1.csv"), kBom + "\"A\";\"1\"\r\n");
    EXPECT_EQ(none.read("B_1.csv"), kBom + "\"B\";\"2\"\r\n");

    // Five header rows asked of a table with two leave no data, so not even a file with headers
    // alone is made.
    s.headerRows = 5;
    Split all;
    all.run({{"A", "1"}, {"B", "2"}}, s);
    EXPECT_TRUE(all.outcome.files.isEmpty());
    EXPECT_TRUE(all.filesOnDisk().isEmpty());
}

TEST(TableSplit, LongCategoryNamesAreCutAndStillNumberedApart) {
    // With their endings the names are 91 and 90 characters long, and only the 87 common ones
    // remain in the file names. The categories still stay apart: the first file takes two rows,
    // the second one, and only the number tells their names apart.
    const QString common(87, QChar(u'ж'));
    Split split;
    split.run({{"cat"}, {common + "один"}, {common + "два"}, {common + "один"}});
    EXPECT_EQ(split.outcome.files,
              QStringList({split.path(common + "_1.csv"), split.path(common + "_2.csv")}));
    EXPECT_EQ(split.outcome.writtenLines, 3);
}

TEST(TableSplit, AnsiFilesAreWrittenAndTidiedInAnsi) {
    TableSplitSettings s;
    s.deleteEmptyColumns = true;
    TableSplitFormat f;
    f.utf8 = false;
    Split split;
    // Each file loses a different column: no shoe row has a price and no bag row has a colour. The
    // header's text does not keep a column alive.
    split.run({{"Рубрика", "Цена", "Цвет"}, {"Обувь", "", "красный"}, {"Сумки", "10", ""}}, s, f);
    EXPECT_EQ(split.read("Обувь_1.csv"),
              text::encodeAnsi(u"\"Рубрика\";\"Цвет\"\r\n\"Обувь\";\"красный\"\r\n"));
    EXPECT_EQ(split.read("Сумки_1.csv"), text::encodeAnsi(u"\"Рубрика\";\"Цена\"\r\n\"Сумки\";\"10\"\r\n"));
}

TEST(TableSplit, TidyingRemovesColumnsEmptyInThatFileOnly) {
    TableSplitSettings s;
    s.deleteEmptyColumns = true;
    Split split;
    // Column b is empty in both X rows and goes, while a and c stay because the first X row fills
    // them. The second X row then has nothing after its category and is written as "X" alone. In
    // Y, a is removed as well.
    split.run({{"cat", "a", "b", "c"}, {"X", "1", "", "3"}, {"Y", "", "", "q\"r"}, {"X", "", "", ""}}, s);
    EXPECT_EQ(split.read("X_1.csv"), kBom + "\"cat\";\"a\";\"c\"\r\n\"X\";\"1\";\"3\"\r\n\"X\"\r\n");
    EXPECT_EQ(split.read("Y_1.csv"), kBom + "\"cat\";\"c\"\r\n\"Y\";\"q\"\"r\"\r\n");
}

TEST(TableSplit, TidyingAFileThatCannotBeReadChangesNothing) {
    FilesFolder folder;
    // The result is false, and the attempt must not create the missing file.
    EXPECT_FALSE(AfterPROceedResultCSVDoc(folder.path("missing.csv"), "\"", ";", 1, true, 3));
    EXPECT_FALSE(QFile::exists(folder.path("missing.csv")));
}

TEST(TableSplit, AStopLeavesTheFilesWrittenBeforeItWholeAndNoOtherFile) {
    // A small table reports only before each file: stop before the second one.
    StopAfterReports stop(2);
    Split split;
    // The sink counts down from 2. The report before A leaves 1 and the run goes on; the report
    // before B reaches 0 and stops it, so B and C never get a file.
    split.run({{"cat", "v"}, {"A", "1"}, {"B", "2"}, {"C", "3"}}, {}, {}, &stop);
    EXPECT_TRUE(split.outcome.stopped);
    EXPECT_EQ(split.outcome.files, QStringList({split.path("A_1.csv")}));
    EXPECT_EQ(split.filesOnDisk(), QStringList({"A_1.csv"}));
    EXPECT_EQ(split.read("A_1.csv"), kBom + "\"cat\";\"v\"\r\n\"A\";\"1\"\r\n");
}

TEST(TableSplit, AStopWhileReadingTheRowsWritesNothing) {
    QList<QStringList> rows{{"cat"}};
    // The rows spread over seven categories, C0 to C6, so there would be files to write if the
    // stop were ignored.
    for (int i = 0; i < 3000; ++i)
        rows.append({QString("C%1").arg(i % 7)});
    StopAfterReports stop(1);
    Split split;
    split.run(rows, {}, {}, &stop);
    EXPECT_TRUE(split.outcome.stopped);
    EXPECT_TRUE(split.outcome.files.isEmpty());
    EXPECT_TRUE(split.filesOnDisk().isEmpty());
}

TEST(TableSplit, FilesGoBesideTheTabsFileOrIntoTheContentFolder) {
    EXPECT_EQ(tableSplitFolder("/data/shop/goods.csv"), QString("/data/shop/"));
    // Only the end is compared, since what stands before it depends on where the program runs.
    EXPECT_TRUE(tableSplitFolder("").endsWith("Content/CSV/"));
}

TEST(TableSplit, AFileThatCannotBeWrittenIsSaidAndNotListed) {
    FilesFolder folder;
    // A file where the output folder should be: no piece can be written into it.
    const QString notAFolder = folder.write("plain", "x");
    ScriptedNotifier notifier;
    app::NullProgress progress;
    // The failure of A does not end the run: B is tried as well, and both paths appear in one
    // message under one reason.
    const TableSplitOutcome outcome =
        splitTableIntoFiles(gridOf({{"cat"}, {"A"}, {"B"}}), notAFolder, {}, {}, progress, notifier);
    EXPECT_TRUE(outcome.files.isEmpty());
    // Rows count as written only when their file was, so the failed ones add nothing.
    EXPECT_EQ(outcome.writtenLines, 0);
    ASSERT_EQ(notifier.messages.size(), 1);
    EXPECT_EQ(notifier.texts()[0], kSplitFailedFilesHeading +
                                       ": 2 из 2.\r\nПричина: часть пути не является папкой.\r\n" +
                                       QDir::toNativeSeparators(notAFolder + "/A_1.csv") + "\r\n" +
                                       QDir::toNativeSeparators(notAFolder + "/B_1.csv"));
    EXPECT_EQ(FilesFolder::read(notAFolder), QByteArray("x"));
}

// A split onto a disk that takes no more (a file size limit fails the writes as a full disk does) tells
// the failures once, at the end: how many of the files, why, the first few paths; the files that fitted
// are written and listed, the others leave nothing behind.
TEST(TableSplit, FilesThatCannotBeWrittenAreSummedUpInOneMessage) {
    // The marks {0} to {4} stand for paths known only at run time. At most five are listed, so
    // twelve failures end with "и ещё 7", as 12 - 5 = 7.
    const struct {
        const char* name;
        int bigCategories;   // categories with rows enough to pass the limit
        int smallCategories; // categories small enough to be written
        const char* expected;
    } cases[] = {
        {"all fail", 12, 0,
         ": 12 из 12.\r\nПричина: файл слишком большой.\r\n{0}\r\n{1}\r\n{2}\r\n{3}\r\n{4}\r\n… и ещё 7"},
        {"some fail", 2, 3, ": 2 из 5.\r\nПричина: файл слишком большой.\r\n{0}\r\n{1}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QList<QStringList> rows{{"Рубрика", "Описание"}};
        QStringList bigFiles;
        for (int k = 0; k < c.bigCategories; ++k) {
            const QString category = QStringLiteral("Большая %1").arg(k);
            bigFiles.append(category + "_1.csv");
            // Forty Cyrillic letters take 80 bytes in UTF-8, so twenty rows come to more than 1600
            // bytes, far over the limit of 300. A small category needs about 60 bytes with its
            // header and fits.
            for (int r = 0; r < 20; ++r)
                rows.append({category, QString(40, u'ж')});
        }
        QStringList smallFiles;
        for (int k = 0; k < c.smallCategories; ++k) {
            smallFiles.append(QStringLiteral("Малая %1_1.csv").arg(k));
            rows.append({QStringLiteral("Малая %1").arg(k), "x"});
        }
        Split split;
        {
            // The limit object lives only for this block, so the checks below run after it is
            // gone.
            FileSizeLimit limit(300);
            // Without a limit in force the big files would be written, and the expected failures
            // could not occur.
            ASSERT_TRUE(limit.active());
            split.run(rows);
        }
        QString expected = kSplitFailedFilesHeading + QString::fromUtf8(c.expected);
        // Bounded by both numbers: the second case has only two failed files to fill in.
        for (int k = 0; k < 5 && k < bigFiles.size(); ++k)
            expected.replace(QStringLiteral("{%1}").arg(k),
                             QDir::toNativeSeparators(split.path(bigFiles[k])));
        // Comparing the whole list also proves that no separate message was sent for each file.
        EXPECT_EQ(split.notifier.texts(), QStringList{expected});
        EXPECT_EQ(split.outcome.files.size(), c.smallCategories);
        // The listing from disk is sorted by name, so the expected names have to be sorted too.
        smallFiles.sort();
        EXPECT_EQ(split.filesOnDisk(), smallFiles);
    }
}

namespace {

// Two characters here have no place in Windows-1251: the rouble sign in row 2, column 2, and the
// emoji in column 3 of that row. The Ё of the last row does have one and must survive.
const QList<QStringList> kPriceRows = {
    {"Рубрика", "Цена", "Акция"}, {"Чайники", "2 499 ₽", "Скидка 10% 🔥"}, {"Кружки", "350", "Ёлочная"}};

} // namespace

// An ANSI split of a table with characters Windows-1251 cannot hold asks first, with the count and the
// first place; each answer is read back from the files.
TEST(TableSplit, AnAnsiSplitAsksBeforeWritingWhatTheCodePageCannotHold) {
    TableSplitFormat ansi;
    ansi.utf8 = false;
    {
        Split none;
        // Queued before the run, because the question is asked inside it.
        none.notifier.answerNext(app::MessageAnswer::Cancel);
        none.run(kPriceRows, {}, ansi);
        ASSERT_EQ(none.notifier.messages.size(), 1);
        EXPECT_EQ(none.notifier.messages[0].buttons, app::MessageButtons::EncodingChoice);
        // The count is 2 because the emoji counts as one character, although its replacement takes
        // two question marks. Row 2 is counted with the header as row 1.
        EXPECT_EQ(
            none.notifier.messages[0].text,
            QStringLiteral("Файлы сохраняются в папку ") +
                QDir::toNativeSeparators(none.folder.folder() + QStringLiteral("/")) +
                QStringLiteral(
                    " в кодировке ANSI (Windows-1251), но в таблице символов, которых нет в "
                    "этой кодировке: 2; первый — «₽» (U+20BD) в строке 2, "
                    "столбце "
                    "2.\r\n\r\n"
                    "«Сохранить в UTF-8» — все символы сохранятся (UTF-8 с BOM).\r\n"
                    "«Сохранить с заменой» — в ANSI, каждый такой символ станет «?» (эмодзи — "
                    "«??»).\r\n«Не сохранять» — ничего не записывается."));
        // A refusal has its own flag, and it comes before the first write, so the folder stays
        // empty.
        EXPECT_TRUE(none.outcome.notSaved);
        EXPECT_TRUE(none.outcome.files.isEmpty());
        EXPECT_TRUE(none.filesOnDisk().isEmpty());
    }
    {
        Split utf8;
        // Yes overrides the ANSI format passed in: the file starts with the UTF-8 mark and keeps
        // both characters.
        utf8.notifier.answerNext(app::MessageAnswer::Yes);
        utf8.run(kPriceRows, {}, ansi);
        EXPECT_EQ(utf8.read("Чайники_1.csv"),
                  kBom + QStringLiteral("\"Рубрика\";\"Цена\";\"Акция\"\r\n\"Чайники\";\"2 499 "
                                        "₽\";\"Скидка 10% "
                                        "🔥\"\r\n")
                             .toUtf8());
    }
    {
        Split replaced;
        replaced.notifier.answerNext(app::MessageAnswer::No);
        replaced.run(kPriceRows, {}, ansi);
        // The rouble sign is one UTF-16 unit and becomes one question mark; the emoji is a
        // surrogate pair and becomes two.
        EXPECT_EQ(replaced.read("Чайники_1.csv"),
                  text::encodeAnsi(
                      u"\"Рубрика\";\"Цена\";\"Акция\"\r\n\"Чайники\";\"2 499 ?\";\"Скидка 10% ??\"\r\n"));
        // Every character of this file fits the code page, so its text is unchanged by the choice
        // to replace.
        EXPECT_EQ(replaced.read("Кружки_1.csv"),
                  text::encodeAnsi(u"\"Рубрика\";\"Цена\";\"Акция\"\r\n\"Кружки\";\"350\";\"Ёлочная\"\r\n"));
    }
}
