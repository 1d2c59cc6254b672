/*
 * Saves grids as CSV under many dialects, loads them back and requires the same cells. The source
 * grid is either generated or read from the example file; roundTrip then takes it through each
 * option set from everySaveOption, writing with writeCsvFile and reading with the matching
 * encoding, separator and quote. The last test compares bytes instead, saving, loading and saving
 * again. Row 0 of a grid takes no part: texts and comparisons start at row 1.
 */
#include "app/csv_file_load.h"
#include "app/csv_writer.h"
#include "app/grid_primitives.h"
#include "csv_test_support.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace gridora::app;

namespace {

// A product table with what real exports hold: Russian text, HTML with quotes, separators and line
// breaks inside cells, number-like codes, empty cells, rows of different lengths.
Grid productTable(int rows) {
    // Each character here also exists in Windows-1251. One that did not would come back as "?"
    // from the ANSI saves and fail the comparison.
    const QStringList words = {
        "Чайник", "«Ёж»", "black", "1 990",      "12-34",           "it's", "a;b",    "x,y",
        "p|q",    "—",    "№5",    "\"quoted\"", "<p class=\"x\">", "''",   "tab\tin"};
    // A fixed seed gives the same table on each run, so a failing row can be reproduced.
    QRandomGenerator rng(42);
    Grid grid;
    // Row 0, the header in row 1 and the data in rows 2 to rows + 1: for 300 data rows the count
    // is 302 and the last index 301.
    grid.setRowCount(rows + 2);
    grid.setRowTexts(1, {"ID", "Название", "Описание", "Код", "Пусто", "Цена"});
    for (int r = 2; r <= rows + 1; ++r) {
        QStringList cells;
        cells << QString::number(r);
        QString title;
        for (int k = 0; k < 3; ++k)
            title += words[int(rng.bounded(words.size()))] + u' ';
        // The writer trims cells, so the space added after the last word has to go here or the
        // loaded title would differ.
        cells << title.trimmed();
        cells << QStringLiteral("<p>%1</p>\r\n<ul><li>%2</li></ul>")
                     .arg(words[int(rng.bounded(words.size()))], words[int(rng.bounded(words.size()))]);
        cells << words[int(rng.bounded(words.size()))];
        cells << QString();
        // Rows whose number divides by 3 get no price and so end in the empty cell; the others
        // have that empty cell in the middle.
        if (r % 3)
            cells << QString::number(rng.bounded(100000)) + QStringLiteral(",50");
        grid.setRowTexts(r, cells);
    }
    return grid;
}

struct RoundTrip {
    int encoding;
    bool bom;
    bool numbersBare;
    QString separator;
    QString quote;
};

QString describe(const RoundTrip& t) {
    return QStringLiteral("enc=%1 bom=%2 bare=%3 sep=%4 quote=%5")
        .arg(t.encoding)
        .arg(t.bom)
        .arg(t.numbersBare)
        .arg(t.separator, t.quote);
}

// Gives 2 * 2 * 2 * 4 * 2 = 64 combinations, among them a two-character separator.
QList<RoundTrip> everySaveOption() {
    QList<RoundTrip> out;
    for (int encoding : {2, 3})
        for (bool bom : {false, true})
            for (bool bare : {false, true})
                for (const char* sep : {";", ",", "\t", "||"})
                    for (const char* quote : {"\"", "'"})
                        out.append({encoding, bom, bare, QString::fromUtf8(sep), QString::fromUtf8(quote)});
    return out;
}

void expectSameCells(const Grid& expected, const Grid& actual, const QString& context) {
    const int lastRow = GETLastRow(expected);
    // Without this check, extra rows at the end of the loaded grid would go unnoticed, as the loop
    // covers just the expected ones.
    ASSERT_EQ(GETLastRow(actual), lastRow) << context.toStdString();
    for (int r = 1; r <= lastRow; ++r)
        ASSERT_EQ(actual.rowTexts(r), expected.rowTexts(r)) << context.toStdString() << " row " << r;
}

void roundTrip(const Grid& original, const QString& folder) {
    RecordingNotifier notifier;
    NullProgress progress;
    int n = 0;
    for (const RoundTrip& t : everySaveOption()) {
        CsvSaveParams save;
        save.encoding = t.encoding;
        save.writeBOM = t.bom;
        save.selectiveNoContainers = t.numbersBare;
        save.separator = t.separator;
        save.container = t.quote;
        const QString path = folder + QStringLiteral("/t%1.csv").arg(n++);
        QString error;
        ASSERT_EQ(writeCsvFile(path, original, save, {}, progress, error), CsvWriteResult::Written);
        Grid loaded;
        ASSERT_TRUE(
            LoadCSVFileToaStringGrid(path, t.encoding, t.separator, t.quote, loaded, progress, notifier));
        expectSameCells(original, loaded, describe(t));
        // A failed ASSERT leaves only expectSameCells, so the loop has to stop itself; otherwise
        // one fault would be repeated for the remaining combinations.
        if (::testing::Test::HasFatalFailure())
            return;
    }
    EXPECT_TRUE(notifier.messages.isEmpty());
}

TEST(CsvRoundTrip, GeneratedProductTableInEverySaveOption) {
    QTemporaryDir dir;
    roundTrip(productTable(300), dir.path());
}

TEST(CsvRoundTrip, ExampleProductFileInEverySaveOption) {
    RecordingNotifier notifier;
    NullProgress progress;
    Grid original;
    ASSERT_TRUE(LoadCSVFileToaStringGrid(QStringLiteral(GRIDORA_SOURCE_DIR "/examples/products.csv"), 3, ";",
                                         "\"", original, progress, notifier));
    // An example that loaded almost empty would make the round trip pass without testing much.
    ASSERT_GT(GETLastRow(original), 10);
    EXPECT_EQ(original.cellAtColRow(1, 1), QStringLiteral("ID"));
    EXPECT_TRUE(original.cellAtColRow(12, 2).contains(QStringLiteral("\r\n")));
    QTemporaryDir dir;
    roundTrip(original, dir.path());
}

TEST(CsvRoundTrip, SavedBytesAreStable) {
    // Loading what was saved and saving again gives the same bytes.
    QTemporaryDir dir;
    const Grid original = productTable(200);
    NullProgress progress;
    RecordingNotifier notifier;
    QString error;
    const QString first = dir.filePath(QStringLiteral("a.csv"));
    const QString second = dir.filePath(QStringLiteral("b.csv"));
    ASSERT_EQ(writeCsvFile(first, original, CsvSaveParams(), {}, progress, error), CsvWriteResult::Written);
    Grid loaded;
    // Encoding, separator and quote have to match the defaults of CsvSaveParams used for the save
    // above.
    ASSERT_TRUE(LoadCSVFileToaStringGrid(first, 3, ";", "\"", loaded, progress, notifier));
    ASSERT_EQ(writeCsvFile(second, loaded, CsvSaveParams(), {}, progress, error), CsvWriteResult::Written);
    EXPECT_EQ(readBytes(first), readBytes(second));
}

} // namespace
