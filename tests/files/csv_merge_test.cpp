#include "file_size_limit.h"
#include "files/csv_compare.h"
#include "files/csv_merge.h"
#include "files/csv_table_reader.h"
#include "files/csv_table_writer.h"
#include "files/csv_tables.h"
#include "files_test_support.h"
#include "scripted_notifier.h"
#include "text/cp1251_codec.h"

#include <QDir>
#include <QRandomGenerator>

using namespace gridora::files;
using gridora::app::CsvLoadParams;

namespace {

using Rows = QList<QStringList>;

// How the merge by names runs: key columns, the key, whether unfound rows are appended, the separator.
struct ByNames {
    ByNames(bool useKeys = false, QString keyText = QStringLiteral("1-1"), bool appendUnfound = false,
            QString valueSeparator = {})
        : keys(useKeys), key(std::move(keyText)), addUnfound(appendUnfound),
          separator(std::move(valueSeparator)) {}
    bool keys;
    QString key;
    bool addUnfound;
    QString separator;
    MainTableMerger::Options options() const { return {keys, key, addUnfound, separator}; }
};

Rows mergeTables(const Rows& main, const Rows& additional, const ByNames& how, bool* taken = nullptr) {
    CsvTables tables;
    tables.t_MainCSV = tableOf(main);
    tables.t_AdditionalCSV = tableOf(additional);
    const bool ok = MergeMainAndAdditionalCSVs(tables, how.keys, how.key, how.addUnfound, how.separator);
    if (taken)
        *taken = ok;
    return tableTexts(tables.t_MainCSV);
}

struct MergeRun {
    CsvMergeOutcome outcome;
    QByteArray merged;
    QStringList messages;
};

// One run of either merge over files in the folder: by names unless `headerRows` is given.
MergeRun run(const FilesFolder& folder, const QStringList& files, const ByNames& how, int headerRows = -1,
             const CsvLoadParams& load = {}, gridora::app::ProgressSink* progress = nullptr) {
    ScriptedNotifier notifier;
    gridora::app::NullProgress none;
    gridora::app::ProgressSink& sink = progress ? *progress : none;
    MergeRun r;
    const QString list = files.join("\r\n");
    r.outcome = headerRows < 0 ? MergeCSVFiles(list, load, how.options(), folder.folder(), sink, notifier)
                               : MergeCSVFiles2(list, headerRows, load, folder.folder(), sink, notifier);
    if (!r.outcome.resultPath.isEmpty())
        r.merged = FilesFolder::read(r.outcome.resultPath);
    r.messages = notifier.texts();
    return r;
}

QStringList filesIn(const FilesFolder& folder) {
    return QDir(folder.folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

TEST(CsvMerge, EntriesOfACellThatCollectsValues) {
    struct Case {
        const char* cell;
        const char* value;
        const char* separator;
        bool found;
    };
    const Case cases[] = {
        {"Красный, Синий", "синий", ", ", true},
        {"Красный, Синий", " СИНИЙ ", ", ", true},
        {"Красный, Синий", "Зелёный", ", ", false},
        {"Красный,Синий", "синий", ", ", false}, // the separator is matched as typed
        {"a, ", "", ", ", true},                 // an empty entry at the end
        {"a", "", ", ", false},
        {"x||y", "", "|", true},
        {" A ", "a", "", true}, // no separator: the whole text is one entry
        {"ab", "a", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsEntryExistsInEntriesString(c.cell, c.value, c.separator), c.found)
            << c.cell << " / " << c.value << " / " << c.separator;
}

TEST(CsvMerge, ByNamesWithoutKeysAppendsEveryRowUnderItsColumns) {
    const Rows merged = mergeTables({{"SKU", "Name", "Price"}, {"A1", "Chair", "10"}},
                                    {{"price", "sku", "Stock"}, {"20", "B2", "5"}, {"30", "C3"}}, {});
    EXPECT_EQ(merged, (Rows{{"SKU", "Name", "Price", "Stock"},
                            {"A1", "Chair", "10"},
                            {"B2", "", "20", "5"},
                            {"C3", "", "30", ""}}));
}

TEST(CsvMerge, ByKeysOverwritesOrCollects) {
    const Rows main = {{"key", "color", "size"}, {"A1", "Красный", "L"}, {"B2", "  ", "M"}};
    const Rows more = {
        {"KEY", "size", "color"}, {"a1", "", "Синий"},  {"a1", "S", "синий"},
        {"b2", "XL", "Зелёный"},  {"C3", "S", "Белый"}, {" A1 ", ""},
    };
    ByNames overwrite{true};
    // Without a separator every mapped cell is overwritten, empty values included; the key cell keeps
    // the main file's text; a row no key finds is dropped.
    EXPECT_EQ(mergeTables(main, more, overwrite),
              (Rows{{"key", "color", "size"}, {"A1", "синий", ""}, {"B2", "Зелёный", "XL"}}));
    ByNames collect{true, "1-1", false, ", "};
    // With one, values are added unless present in any letter case; a blank cell takes the value as it
    // is; an empty value is added as an empty entry; a further row too short for a column leaves it.
    EXPECT_EQ(
        mergeTables(main, more, collect),
        (Rows{{"key", "color", "size"}, {"A1", "Красный, Синий", "L, , S"}, {"B2", "Зелёный", "M, XL"}}));
}

TEST(CsvMerge, UnfoundRowsAreAppendedAndFoundByLaterRows) {
    const Rows main = {{"key", "v"}, {"A", "1"}, {"", "empty key"}};
    const Rows more = {{"key", "v"}, {"N", "2"}, {"n", "3"}, {"", "4"}, {"a", "5"}};
    EXPECT_EQ(mergeTables(main, more, {true, "1-1", true}),
              (Rows{{"key", "v"}, {"A", "5"}, {"", "empty key"}, {"N", "3"}, {"", "4"}}));
    EXPECT_EQ(mergeTables(main, more, {true, "1-1", false}),
              (Rows{{"key", "v"}, {"A", "5"}, {"", "empty key"}}));
}

TEST(CsvMerge, RowsLookedAtForAKeyAreLengthenedToTheKeyColumn) {
    // The key is the third main column: the short row before the partner is lengthened, the one after it
    // is not, and a key that finds nothing lengthens every row.
    const Rows main = {{"a", "b", "k"}, {"x"}, {"y", "z", "K"}, {"w"}};
    EXPECT_EQ(mergeTables(main, {{"k", "b"}, {"k", "new"}}, {true, "3-1"}),
              (Rows{{"a", "b", "k"}, {"x", "", ""}, {"y", "new", "K"}, {"w"}}));
    EXPECT_EQ(mergeTables(main, {{"k", "b"}, {"none", "new"}}, {true, "3-1"}),
              (Rows{{"a", "b", "k"}, {"x", "", ""}, {"y", "z", "K"}, {"w", "", ""}}));
}

TEST(CsvMerge, KeyPairsAreTriedInOrderAndFollowRewrittenKeys) {
    const Rows main = {{"id", "code"}, {"1", "X"}, {"2", "Y"}};
    // Row 1 is found by its id and gets the code Z; then found by Z it gets the id 9; X finds nothing any
    // more, and the id 9 finds row 1.
    const Rows more = {{"id", "code"}, {"1", "Z"}, {"9", "Z"}, {"8", "X"}, {"9", "Q"}};
    EXPECT_EQ(mergeTables(main, more, {true, "1-1|2-2"}), (Rows{{"id", "code"}, {"9", "Q"}, {"2", "Y"}}));
}

TEST(CsvMerge, AnEmptyMainTableTakesEveryColumn) {
    for (const bool keys : {false, true}) {
        EXPECT_EQ(mergeTables({}, {{"SKU", "Name"}, {"A", "1"}, {"B"}}, {keys, "1-1", true}),
                  (Rows{{"SKU", "Name"}, {"A", "1"}, {"B", ""}}))
            << keys;
    }
}

TEST(CsvMerge, AKeyWithoutPairTakesNothing) {
    bool taken = true;
    const Rows main = {{"SKU"}, {"A"}};
    EXPECT_EQ(mergeTables(main, {{"code"}, {"B"}}, {true, "артикул{EXACT}", true}, &taken), main);
    EXPECT_FALSE(taken);
}

TEST(CsvMerge, SimpleMergeStep) {
    struct Case {
        Rows main;
        int headerRows;
        Rows merged;
    };
    const Rows more = {{"h"}, {"1", "2", "3"}, {"4"}};
    const Case cases[] = {
        {{{"H", "I"}, {"a"}}, 1, {{"H", "I"}, {"a"}, {"1", "2", "3"}, {"4"}}},
        {{{"H", "I"}}, 0, {{"H", "I"}, {"h"}, {"1", "2", "3"}, {"4"}}},
        {{{"H"}}, 5, {{"H"}}},
        {{}, 1, more}, // nothing in the main table: the further table whole
    };
    for (const Case& c : cases) {
        CsvTables tables;
        tables.t_MainCSV = tableOf(c.main);
        tables.t_AdditionalCSV = tableOf(more);
        MergeMainAndAdditionalCSVs2(tables, c.headerRows);
        EXPECT_EQ(tableTexts(tables.t_MainCSV), c.merged) << c.headerRows;
    }
}

namespace {

// The merge by names as a plain scan over every main row for every further row, to hold the indexed
// merge to.
Rows scanMerge(Rows main, const Rows& more, const ByNames& how) {
    QStringList mainHeader = main.value(0);
    const QStringList moreHeader = more.value(0);
    const QList<ColumnPair> keys = resolveKeyColumns(how.key, mainHeader, moreHeader);
    if (how.keys && keys.isEmpty())
        return main;
    const QList<ColumnPair> map = buildColumnMatching(mainHeader, moreHeader);
    main[0] = mainHeader;
    auto reach = [](QStringList& row, int column) {
        while (row.size() <= column)
            row.append(QString());
    };
    auto append = [&](const QStringList& row) {
        QStringList added;
        for (const ColumnPair& p : map) {
            reach(added, p.mainColumn);
            if (p.additionalColumn < row.size())
                added[p.mainColumn] = row[p.additionalColumn];
        }
        main.append(added);
    };
    for (int r = 1; r < more.size(); ++r) {
        const QStringList& row = more[r];
        if (!how.keys) {
            append(row);
            continue;
        }
        int partner = -1;
        int keyColumn = -1;
        for (const ColumnPair& k : keys) {
            for (int m = 1; m < main.size() && partner < 0; ++m) {
                reach(main[m], k.mainColumn);
                if (keyCellsAgree(main[m][k.mainColumn], row.value(k.additionalColumn)))
                    partner = m, keyColumn = k.mainColumn;
            }
            if (partner > 0)
                break;
        }
        if (partner < 0) {
            if (how.addUnfound)
                append(row);
            continue;
        }
        QStringList& target = main[partner];
        for (const ColumnPair& p : map) {
            if (p.mainColumn == keyColumn)
                continue;
            reach(target, p.mainColumn);
            if (p.additionalColumn >= row.size())
                continue;
            QString& cell = target[p.mainColumn];
            const QString& value = row[p.additionalColumn];
            if (how.separator.isEmpty() || cell.trimmed().isEmpty()) {
                cell = value;
            } else if (!IsEntryExistsInEntriesString(cell, value, how.separator)) {
                QString base = cell.trimmed();
                if (cell.endsWith(how.separator))
                    base = cell.mid(cell.indexOf(base.front()));
                cell = base + how.separator + value;
            }
        }
    }
    return main;
}

} // namespace

TEST(CsvMerge, IndexedMergeAgreesWithAScanOverEveryRow) {
    QRandomGenerator random(29);
    const QStringList values = {"a", "A ", " b", "c", "", "d"};
    const QStringList names = {"k", "v", "w", "K", "x"};
    const QStringList keySettings = {"1-1", "1-1|2-2", "2-1|1-3", "v{EXACT}|k{ENTRY}"};
    auto randomRows = [&](int rows, int width) {
        Rows out;
        QStringList header;
        for (int c = 0; c < width; ++c)
            header.append(names[random.bounded(int(names.size()))]);
        out.append(header);
        for (int r = 0; r < rows; ++r) {
            QStringList row;
            const int w = 1 + random.bounded(width + 1);
            for (int c = 0; c < w; ++c)
                row.append(values[random.bounded(int(values.size()))]);
            out.append(row);
        }
        return out;
    };
    for (int round = 0; round < 400; ++round) {
        const Rows main = randomRows(random.bounded(8), 1 + random.bounded(3));
        ByNames how{random.bounded(4) != 0, keySettings[random.bounded(int(keySettings.size()))],
                    random.bounded(2) == 1, random.bounded(2) == 1 ? QStringLiteral(", ") : QString()};
        // Two further tables one after the other, the second meeting what the first left.
        const Rows first = randomRows(random.bounded(8), 1 + random.bounded(3));
        const Rows second = randomRows(random.bounded(8), 1 + random.bounded(3));
        const Rows expected = scanMerge(scanMerge(main, first, how), second, how);
        CsvTable table = tableOf(main);
        MainTableMerger merger(table, how.options());
        for (const Rows& more : {first, second}) {
            if (!merger.beginTable(more.value(0)))
                continue;
            for (int r = 1; r < more.size(); ++r)
                merger.mergeRow(CsvRow::fromTexts(more[r]));
        }
        ASSERT_EQ(tableTexts(table), expected) << "round " << round;
    }
}

TEST(CsvMerge, MergedFileBesideTheMainFile) {
    FilesFolder folder;
    // A UTF-8 main file with a byte-order mark, a cell with a quote and a line break; a further file in
    // ANSI; both read with "," and the automatic encoding, written with ";" and double quotes.
    const QString main =
        folder.write("main.csv", "\xEF\xBB\xBFsku,name\r\nA1,\"Стол \"\"Лофт\"\"\r\nдуб\"\r\nB2,");
    const QString more = folder.write(
        "more.csv", gridora::text::encodeAnsi(QStringLiteral("Name,SKU,Цена\r\nСтул,C3,10\r\n,B2,20\r\n")));
    const CsvLoadParams load{1, ",", "\""};
    MergeRun r = run(folder, {main, more}, {}, -1, load);
    EXPECT_EQ(r.outcome.resultPath, folder.path("main_Merged1.csv"));
    EXPECT_EQ(r.merged, u8("\"sku\";\"name\";\"Цена\"\r\n\"A1\";\"Стол \"\"Лофт\"\"\r\nдуб\"\r\n\"B2\";\r\n"
                           "\"C3\";\"Стул\";\"10\"\r\n\"B2\";;\"20\""));
    EXPECT_TRUE(r.messages.isEmpty());
    EXPECT_EQ(r.outcome.rowsWritten, 5);

    r = run(folder, {main, more}, {true, "1-2", false, " | "}, -1, load);
    EXPECT_EQ(r.outcome.resultPath, folder.path("main_Merged2.csv"));
    EXPECT_EQ(r.merged,
              u8("\"sku\";\"name\";\"Цена\"\r\n\"A1\";\"Стол \"\"Лофт\"\"\r\nдуб\"\r\n\"B2\";;\"20\""));

    // The simple merge glues the files as they are.
    r = run(folder, {main, more}, {}, 1, load);
    EXPECT_EQ(r.outcome.resultPath, folder.path("main_Merged3.csv"));
    EXPECT_EQ(r.merged, u8("\"sku\";\"name\"\r\n\"A1\";\"Стол \"\"Лофт\"\"\r\nдуб\"\r\n\"B2\";\r\n"
                           "\"Стул\";\"C3\";\"10\"\r\n;\"B2\";\"20\""));
}

TEST(CsvMerge, SimpleMergeOfFiles) {
    FilesFolder folder;
    const QString a = folder.write("a.csv", "h1;h2\r\n1;2\r\n");
    const QString b = folder.write("b.csv", "x\r\ny\r\n3");
    const QString empty = folder.write("empty.csv", "");
    struct Case {
        QStringList files;
        int headerRows;
        QByteArray merged;
    };
    const Case cases[] = {
        {{a, b, a}, 1, "\"h1\";\"h2\"\r\n\"1\";\"2\"\r\n\"y\"\r\n\"3\"\r\n\"1\";\"2\""},
        {{a, b}, 0, "\"h1\";\"h2\"\r\n\"1\";\"2\"\r\n\"x\"\r\n\"y\"\r\n\"3\""},
        {{a, b}, 2, "\"h1\";\"h2\"\r\n\"1\";\"2\"\r\n\"3\""},
        // An empty main file: the first further file comes whole.
        {{empty, b, a}, 1, "\"x\"\r\n\"y\"\r\n\"3\"\r\n\"1\";\"2\""},
    };
    for (const Case& c : cases) {
        const MergeRun r = run(folder, c.files, {}, c.headerRows);
        EXPECT_EQ(r.merged, c.merged) << c.headerRows;
        EXPECT_TRUE(r.messages.isEmpty());
    }
}

TEST(CsvMerge, EmptyMainFileCountsAsAnEmptyHeader) {
    FilesFolder folder;
    const QString empty = folder.write("empty.csv", "");
    const QString more = folder.write("more.csv", "sku;name\r\nA;1\r\n");
    const QString third = folder.write("third.csv", "name;price\r\n2;30\r\n");
    const MergeRun r = run(folder, {empty, more, third}, {});
    EXPECT_EQ(r.merged, u8("\"sku\";\"name\";\"price\"\r\n\"A\";\"1\"\r\n;\"2\";\"30\""));
}

TEST(CsvMerge, WhatARunSaysWhenItCannotMerge) {
    FilesFolder folder;
    const QString main = folder.write("main.csv", "Артикул;Имя\r\nA;x");
    const QString withKey = folder.write("with.csv", "артикул;Имя\r\na;y");
    const QString withoutKey = folder.write("without.csv", "код;Имя\r\nb;z");
    const QString empty = folder.write("empty.csv", "");

    MergeRun r = run(folder, {" ", main, folder.path("gone.csv"), ""}, {});
    EXPECT_EQ(r.messages, QStringList{kTwoFilesNeededForMergeMessage});
    EXPECT_TRUE(r.outcome.resultPath.isEmpty());

    // A further file the key finds no columns in is left out and named once the merged file is written;
    // an empty further file is no reason for that.
    r = run(folder, {main, withKey, withoutKey, empty}, {true, "артикул{EXACT}"});
    EXPECT_EQ(r.merged, u8("\"Артикул\";\"Имя\"\r\n\"A\";\"y\""));
    EXPECT_EQ(r.messages, QStringList{mergeFilesWithoutKeyMessage({withoutKey})});

    // Nothing to write.
    const QString empty2 = folder.write("empty2.csv", "");
    r = run(folder, {empty, empty2}, {});
    EXPECT_EQ(r.messages, QStringList{saveFailedMessage(folder.path("empty_Merged1.csv"))});
    EXPECT_FALSE(QFileInfo::exists(folder.path("empty_Merged1.csv")));
}

TEST(CsvMerge, AFailedWriteLeavesNoFileAndSaysWhy) {
    FilesFolder folder;
    const QString main = folder.write("main.csv", "k;v\r\n" + QByteArray(4000, 'a'));
    const QString more = folder.write("more.csv", "k;v\r\nb;c");
    const QStringList before = filesIn(folder);
    for (const int headerRows : {-1, 1}) {
        FileSizeLimit limit(1000);
        ASSERT_TRUE(limit.active());
        const MergeRun r = run(folder, {main, more}, {}, headerRows);
        EXPECT_TRUE(r.outcome.resultPath.isEmpty());
        EXPECT_EQ(r.messages, QStringList{saveFailedMessage(folder.path("main_Merged1.csv")) +
                                          QStringLiteral(": файл слишком большой")});
        EXPECT_EQ(filesIn(folder), before);
    }
}

TEST(CsvMerge, AStopAtAnyPointLeavesNoFile) {
    FilesFolder folder;
    // Enough bytes and rows for several progress reports while reading and while writing.
    QByteArray main = "sku;name\r\n";
    QByteArray more = "SKU;price\r\n";
    const QByteArray filler(100, 'x');
    for (int i = 0; i < 30000; ++i) {
        main += "A" + QByteArray::number(i) + ";\"" + filler + "\r\n" + QByteArray::number(i) + "\"\r\n";
        more += "a" + QByteArray::number(i * 2) + ";" + QByteArray::number(i) + "\r\n";
    }
    const QString mainPath = folder.write("main.csv", main);
    const QString morePath = folder.write("more.csv", more);
    const QStringList before = filesIn(folder);
    for (const int headerRows : {-1, 1}) {
        for (int reports = 1;; ++reports) {
            StopAfter stop(reports);
            const MergeRun r = run(folder, {mainPath, morePath}, {true, "1-1", true}, headerRows, {}, &stop);
            if (!r.outcome.stopped) {
                EXPECT_GT(reports, 2);
                EXPECT_FALSE(r.outcome.resultPath.isEmpty());
                QFile::remove(r.outcome.resultPath);
                break;
            }
            EXPECT_TRUE(r.outcome.resultPath.isEmpty());
            EXPECT_EQ(filesIn(folder), before) << reports;
        }
    }
}

namespace {

// The merge by names over files as it ran on one thread before the files were parsed on several: each
// file read by the one-thread reader, every further row merged one at a time, the rows written one by
// one. What a run writes is held to this byte for byte.
QByteArray oneThreadMerge(const QStringList& files, const CsvLoadParams& load,
                          const MainTableMerger::Options& options, QStringList& withoutKey, qint64& rows) {
    CsvTable main;
    {
        CsvTableReader reader(files.first(), load.encoding, load.separator, load.container);
        CsvRow row;
        while (reader.next(row))
            main.appendRow(std::move(row));
    }
    MainTableMerger merger(main, options);
    for (int f = 1; f < files.size(); ++f) {
        CsvTableReader reader(files.at(f), load.encoding, load.separator, load.container);
        CsvRow row;
        const bool hasHeader = reader.next(row);
        if (!merger.beginTable(hasHeader ? row.texts() : QStringList())) {
            withoutKey.append(files.at(f));
            continue;
        }
        while (reader.next(row))
            merger.mergeRow(row);
    }
    rows = 0;
    if (main.textIsEmpty())
        return "<missing>";
    rows = main.rowCount();
    QByteArray out;
    for (int r = 0; r < main.rowCount(); ++r) {
        if (r > 0)
            out += "\r\n";
        appendCsvTableRow(out, main.row(r), ";", "\"");
    }
    return out;
}

// A random product-like table of `rows` data rows: headers from a small set (repeats included), ragged
// rows, keys from a shared pool written in other cases and with blanks (so keys repeat, go missing or
// are empty), values with quotes, separators and line breaks; quoted where needed and sometimes where
// not, with CR LF or LF line ends, blank lines, a byte-order mark or ANSI.
QByteArray randomTable(QRandomGenerator& random, int rows, bool ansi) {
    const QStringList names = {"sku", "Name", "price", " SKU", "Цена", "note", "name"};
    const QStringList words = {"стол", "Chair", "a;b", "say \"hi\"", "two\r\nlines",
                               " ",    "",      "x",   "ёлка",       "A1"};
    const int width = 2 + int(random.bounded(4));
    const QString lineEnd = random.bounded(2) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    auto cellText = [&](const QString& text) {
        const bool special = text.contains(u';') || text.contains(u'"') || text.contains(u'\n');
        if (!special && random.bounded(3) != 0)
            return text;
        return u'"' + QString(text).replace(u"\""_qs, u"\"\""_qs) + u'"';
    };
    QString text;
    QStringList header;
    for (int c = 0; c < width; ++c)
        header.append(cellText(names.at(int(random.bounded(names.size())))));
    text += header.join(u';');
    for (int r = 0; r < rows; ++r) {
        text += lineEnd;
        if (random.bounded(40) == 0)
            text += lineEnd; // a blank line
        QStringList cells;
        const int w = 1 + int(random.bounded(width + 2));
        for (int c = 0; c < w; ++c) {
            const int kind = int(random.bounded(5));
            QString cell;
            if (c <= 1 && kind < 4) {
                const int key = int(random.bounded(rows + rows / 3 + 1));
                cell = kind == 0   ? u" a"_qs + QString::number(key)
                       : kind == 1 ? u"A"_qs + QString::number(key)
                                   : u"a"_qs + QString::number(key);
                if (kind == 3 && random.bounded(8) == 0)
                    cell.clear();
            } else {
                for (int k = int(random.bounded(4)); k > 0; --k)
                    cell += words.at(int(random.bounded(words.size())));
            }
            cells.append(cellText(cell));
        }
        text += cells.join(u';');
    }
    if (random.bounded(4) == 0)
        text += lineEnd + lineEnd;
    if (ansi)
        return gridora::text::encodeAnsi(text);
    return (random.bounded(3) == 0 ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + text.toUtf8();
}

} // namespace

TEST(CsvMerge, FilesMergedOnSeveralThreadsAsOnOne) {
    QRandomGenerator random(4913);
    FilesFolder folder;
    const QStringList keys = {"1-1", "sku{EXACT}", "1-1|2-2", "2-1", "name{ENTRY}|1-1"};
    const QStringList separators = {"", ", ", "стол"};
    for (int round = 0; round < 24; ++round) {
        // Every fourth main table is large enough to be cut into blocks parsed side by side.
        const int mainRows = round % 4 == 0 ? 6000 : int(random.bounded(300));
        QStringList files = {folder.write("main.csv", randomTable(random, mainRows, false))};
        for (int f = 0; f < 2; ++f)
            files.append(folder.write(
                QStringLiteral("more%1.csv").arg(f),
                randomTable(random, int(random.bounded(mainRows + 2)), f == 1 && round % 3 == 0)));
        const ByNames how{round % 6 != 5, keys.at(round % keys.size()), random.bounded(2) == 1,
                          separators.at(int(random.bounded(separators.size())))};
        const CsvLoadParams load{1, ";", "\""};
        QStringList withoutKey;
        qint64 rows = 0;
        const QByteArray expected = oneThreadMerge(files, load, how.options(), withoutKey, rows);
        const MergeRun r = run(folder, files, how, -1, load);
        ASSERT_EQ(r.merged, expected) << "round " << round;
        EXPECT_EQ(r.outcome.filesWithoutKey, withoutKey) << "round " << round;
        EXPECT_EQ(r.outcome.rowsWritten, rows) << "round " << round;
        if (!r.outcome.resultPath.isEmpty())
            QFile::remove(r.outcome.resultPath);
    }
}
