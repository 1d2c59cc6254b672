/*
 * Tests the CSV parser through its three ways in: UTF-16 text handed over directly, a whole UTF-8
 * buffer, and a device read in pieces. Named cases and a slow literal parser, referenceParse,
 * settle what the cells must be. The one-thread parse then becomes the measure for streaming, for
 * other chunk and block sizes and for several threads, since none of these may change a cell. The
 * remaining tests cut a parse short by a stop, by bytes that are not UTF-8 or by a device error,
 * and check which rows remain.
 */
#include "app/csv_reader.h"
#include "app/file_text_io.h"
#include "csv_test_support.h"
#include "text/cp1251_codec.h"
#include "text/utf8_lossless.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QRandomGenerator>
#include <map>

using namespace gridora::app;

namespace {

using Rows = QList<QStringList>;

// Goes through the UTF-16 entry, where only CR LF ends a line. A parse that returns false is
// recorded as a failure, yet the grid is still returned for the caller to compare.
Grid parseString(const QString& text, const QString& sep, const QString& quote) {
    Grid grid;
    NullProgress progress;
    EXPECT_TRUE(LoadCSVStringToStringGridTable(text, sep, quote, grid, progress));
    return grid;
}

// Goes through the UTF-8 entry, with the text and both marks encoded the same way.
// CsvLineEnds::Any makes a lone CR or LF end a line too, so results match parseString only for
// texts whose breaks are all CR LF. Without a threads argument the parser's defaults apply.
Grid parseFileText(const QString& text, const QString& sep, const QString& quote,
                   CsvParseThreads threads = {}) {
    Grid grid;
    NullProgress progress;
    const QByteArray bytes = gridora::text::toUtf8Lossless(text);
    EXPECT_TRUE(parseCsvUtf8(bytes, gridora::text::toUtf8Lossless(sep), gridora::text::toUtf8Lossless(quote),
                             CsvLineEnds::Any, grid, progress, nullptr, threads));
    return grid;
}

// One text with its dialect and the rows expected from it. An empty line is expected as an empty
// list, and an empty cell after a trailing separator is not listed.
struct DialectCase {
    const char* name;
    QString text;
    QString sep;
    QString quote;
    Rows rows;
};

// GoogleTest finds this overload through the namespace of DialectCase and prints the name with it;
// without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const DialectCase& c, std::ostream* os) {
    *os << c.name;
}

class CsvDialect : public ::testing::TestWithParam<DialectCase> {};

TEST_P(CsvDialect, ParsesIntoCells) {
    const DialectCase& c = GetParam();
    EXPECT_EQ(usedRows(parseString(c.text, c.sep, c.quote)), c.rows) << c.name;
    // A file's text gives the same cells (its line breaks are all CR LF here).
    EXPECT_EQ(usedRows(parseFileText(c.text, c.sep, c.quote)), c.rows) << c.name << " (file)";
}

const QString Q = QStringLiteral("'");
const QString DQ = QStringLiteral("\"");
const QString S = QStringLiteral(";");

// A quote may open in the middle of a cell, and a value that is not empty then replaces the text
// around it: ab'cd'ef gives cd. An empty quoted value counts as no value, so the text after it is
// taken instead: a''b gives b. An opening quote with no closing one later in the text is plain
// text, which is why 'abc;d splits at the separator, but a quote on the next line is enough to
// close it.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, CsvDialect,
    ::testing::Values(
        DialectCase{"three cells", "a;b;c\r\n", S, Q, {{"a", "b", "c"}}},
        DialectCase{"empty middle cell", "a;;c\r\n", S, Q, {{"a", "", "c"}}},
        DialectCase{"separator inside quotes", "'x;y';z\r\n", S, Q, {{"x;y", "z"}}},
        DialectCase{"doubled quotes", "'He said ''hi''';2\r\n", S, Q, {{"He said 'hi'", "2"}}},
        DialectCase{"quote inside a cell", "ab'cd'ef;1\r\n", S, Q, {{"cd", "1"}}},
        DialectCase{
            "line break inside quotes", "'one\r\ntwo';x\r\ny\r\n", S, Q, {{"one\r\ntwo", "x"}, {"y"}}},
        DialectCase{"unclosed quote stays text", "'abc;d\r\ne;f\r\n", S, Q, {{"'abc", "d"}, {"e", "f"}}},
        DialectCase{"later quote closes", "'abc;d\r\ne'f;g\r\n", S, Q, {{"abc;d\r\ne", "g"}}},
        DialectCase{"unquoted a''b keeps what follows", "a''b;c\r\n", S, Q, {{"b", "c"}}},
        DialectCase{"empty quoted value takes the rest", "''x;y\r\n", S, Q, {{"x", "y"}}},
        DialectCase{"doubled quotes reduced in value", "x'y''z'w;1\r\n", S, Q, {{"y'z", "1"}}},
        DialectCase{"multi-character separator", "a||b||c\r\n", QStringLiteral("||"), Q, {{"a", "b", "c"}}},
        DialectCase{"empty separator is ;", "a;b\r\n", QString(), Q, {{"a", "b"}}},
        DialectCase{"empty quote", "'a';b\r\n", S, QString(), {{"'a'", "b"}}},
        DialectCase{"double-quote character", "\"x;y\";\"a\"\"b\"\r\n", S, DQ, {{"x;y", "a\"b"}}},
        DialectCase{
            "multi-character quote", "##a;b##;##c####d##\r\n", S, QStringLiteral("##"), {{"a;b", "c##d"}}},
        DialectCase{"Cyrillic separator and quote",
                    "«а¦б«¦в\r\n",
                    QStringLiteral("¦"),
                    QStringLiteral("«"),
                    {{"а¦б", "в"}}},
        DialectCase{"unclosed Cyrillic quote",
                    "«а¦б»¦в\r\n",
                    QStringLiteral("¦"),
                    QStringLiteral("«"),
                    {{"«а", "б»", "в"}}},
        DialectCase{"empty line", "a\r\n\r\nb\r\n", S, Q, {{"a"}, {}, {"b"}}},
        DialectCase{"no final line break", "a;b", S, Q, {{"a", "b"}}},
        DialectCase{"quoted value at the very end", "a;'b'", S, Q, {{"a", "b"}}},
        DialectCase{"trailing separator", "a;b;c;\r\n", S, Q, {{"a", "b", "c"}}},
        DialectCase{"rows of different lengths", "a\r\nb;c;d\r\n", S, Q, {{"a"}, {"b", "c", "d"}}}),
    [](const ::testing::TestParamInfo<DialectCase>& info) {
        // Test names may hold only letters, digits and underscores, so "empty quote" becomes
        // empty_quote. Two case names that differ in punctuation alone would come out equal and be
        // refused as duplicates.
        std::string n = info.param.name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

TEST(CsvReader, LoneBreaksEndLinesOnlyInFileText) {
    const QString text = QStringLiteral("a;b\nc;'x\ny'\rd");
    // The lone LF inside the quotes becomes CR LF in the cell as well, not just the breaks that
    // end lines.
    EXPECT_EQ(usedRows(parseFileText(text, S, Q)), (Rows{{"a", "b"}, {"c", "x\r\ny"}, {"d"}}));
    // Handed over directly, lone CR and LF are ordinary text.
    EXPECT_EQ(usedRows(parseString(text, S, Q)), (Rows{{"a", "b\nc", "x\ny"}}));
}

TEST(CsvReader, GridGrowsByLinesAndValues) {
    QString forty;
    for (int k = 0; k < 40; ++k)
        forty += QStringLiteral("r%1\r\n").arg(k);
    const Grid tall = parseString(forty, S, Q);
    EXPECT_EQ(tall.rowCount(), 43);
    EXPECT_EQ(tall.cellAtColRow(1, 40), QStringLiteral("r39"));

    const Grid small = parseString(QStringLiteral("1\r\n2\r\n3\r\n4\r\n5\r\n"), S, Q);
    EXPECT_EQ(small.rowCount(), 33);
    EXPECT_EQ(small.colCount(), 33);

    QStringList values;
    for (int k = 0; k < 40; ++k)
        values << QString::number(k);
    const Grid wide = parseString(values.join(u';') + QStringLiteral("\r\n"), S, Q);
    // A separator adds a column when the cell before it stands at colCount - 1 or further right.
    // 40 values have 39 separators; those after cells 32 to 39 add eight columns to 33, hence 41.
    EXPECT_EQ(wide.colCount(), 41);
    EXPECT_EQ(wide.cellAtColRow(40, 1), QStringLiteral("39"));
    // Row 0 holds the column numbers, and a column added during the parse has to get its number
    // too.
    EXPECT_EQ(wide.cellAtColRow(40, 0), QStringLiteral("40"));

    // Separators count even when the cells after them are empty.
    const Grid emptyTail =
        parseString(QStringLiteral("a") + QString(40, u';') + QStringLiteral("\r\n"), S, Q);
    // 40 separators, one more than above, add nine columns: 33 + 9 = 42.
    EXPECT_EQ(emptyTail.colCount(), 42);
}

// Parsing writes over the cells it reads and clears nothing else: the third cell of row 1 and the
// whole of row 3 are left from before. A caller who wants just the file's cells has to start from
// an empty grid.
TEST(CsvReader, KeepsCellsRightOfTheParsedOnesInAPreparedGrid) {
    Grid grid;
    grid.setRowTexts(1, {"old1", "old2", "old3"});
    grid.setRowTexts(3, {"keep"});
    NullProgress progress;
    ASSERT_TRUE(LoadCSVStringToStringGridTable(QStringLiteral("a;b\r\n"), S, Q, grid, progress));
    EXPECT_EQ(grid.rowTexts(1), (QStringList{"a", "b", "old3"}));
    EXPECT_EQ(grid.rowTexts(3), (QStringList{"keep"}));
}

TEST(CsvReader, StopKeepsTheRowsReadSoFar) {
    QString text;
    for (int k = 0; k < 100000; ++k)
        text += QStringLiteral("%1;value\r\n").arg(k);
    Grid grid;
    StoppingProgress progress(3);
    EXPECT_FALSE(LoadCSVStringToStringGridTable(text, S, Q, grid, progress));
    EXPECT_EQ(progress.starts, 1);
    // The progress is finished once even though the parse was stopped, so a display opened at the
    // start is closed again.
    EXPECT_EQ(progress.finishes, 1);
    const int rows = int(usedRows(grid).size());
    EXPECT_GT(rows, 10);
    EXPECT_LT(rows, 100000);
    EXPECT_EQ(grid.cellAtColRow(1, 1), QStringLiteral("0"));
    // Rows of data start at 1, so the grid needs one row more than it has rows of data.
    EXPECT_GE(grid.rowCount(), rows + 1);

    // The next parse starts afresh and runs to its end.
    Grid again;
    EXPECT_TRUE(LoadCSVStringToStringGridTable(QStringLiteral("x\r\n"), S, Q, again, progress));
}

TEST(CsvReader, StrayQuoteBeforeManyDoubledOnes) {
    QString text = QStringLiteral("'a;b\r\n");
    for (int k = 0; k < 200000; ++k)
        text += QStringLiteral("x''y;z\r\n");
    const Grid grid = parseString(text, S, Q);
    EXPECT_EQ(grid.rowTexts(1), (QStringList{"'a", "b"}));
    EXPECT_EQ(grid.rowTexts(200001), (QStringList{"y", "z"}));
    // 200001 lines and the three spare rows that growth keeps, as in GridGrowsByLinesAndValues.
    EXPECT_EQ(grid.rowCount(), 200004);
}

// The dialect literally, on UTF-16 text: the reference the fast parser is checked against.
struct ReferenceGrid {
    // Keyed by column first, then row, both counted from 1. A cell missing from the map is
    // expected to be empty.
    std::map<std::pair<int, int>, QString> cells;
    int cols = 33;
    int rows = 33;
};

// Walks the text one character at a time and asks three questions at each place, in this order:
// separator, CR LF, quote. They are not exclusive: after a separator the walk stands on its last
// character, which the other two checks then see. v holds a finished quoted value and y the place
// where the cell's plain text begins. Changing the order or the steps changes the dialect that
// every fast parse is measured against.
ReferenceGrid referenceParse(const QString& str, QString sep, const QString& quote) {
    if (sep.isEmpty())
        sep = QStringLiteral(";");
    ReferenceGrid g;
    const QString qq = quote + quote;
    auto at = [&](qsizetype x, const QString& what) { return QStringView(str).sliced(x).startsWith(what); };
    // y can lie past x: with the separator CR and the text CR LF, the separator sets y to 1 while
    // x stays 0, and the line break found there asks for cut(1, 0). Without the test, mid would
    // get the length -1 and return the whole rest of the text.
    auto cut = [&](qsizetype from, qsizetype to) { return to > from ? str.mid(from, to - from) : QString(); };
    // Runs on every stored cell, quoted or not. An empty quote has to be left out, because
    // replacing an empty string would match between all characters.
    auto reduce = [&](QString v) {
        if (!quote.isEmpty())
            v.replace(qq, quote);
        return v;
    };
    int i = 1, j = 1;
    qsizetype x = 0, y = 0;
    const qsizetype n = str.size();
    QString v;
    while (x < n) {
        if (at(x, sep)) {
            // Checked before i moves on, so at the starting 33 columns the separator after cell 32
            // is the first to add one.
            if (i >= g.cols - 1)
                ++g.cols;
            // An empty v means that there was no quoted value or an empty one; in both cases the
            // cell is the text from y up to here.
            if (v.isEmpty())
                v = cut(y, x);
            g.cells[{i, j}] = reduce(v);
            v.clear();
            y = x + sep.size();
            // Stops on the separator's last character, not after it; the ++x at the end of the
            // loop steps over it. With separator ;' and quote ' the text a;'b' therefore opens its
            // quote on the separator's own last character and gives a and b.
            x += sep.size() - 1;
            ++i;
        }
        if (x + 1 < n && str[x] == u'\r' && str[x + 1] == u'\n') {
            if (j > g.rows - 3)
                ++g.rows;
            if (v.isEmpty())
                v = cut(y, x);
            g.cells[{i, j}] = reduce(v);
            y = x + 2;
            v.clear();
            // Stands on the LF, so a quote that begins with LF can open right there.
            x += 1;
            i = 1;
            ++j;
        }
        if (!quote.isEmpty() && at(x, quote)) {
            // Looks for the closing quote, testing the doubled one first so that 'a''b' does not
            // end after a. If the text runs out, v, y and x are unchanged and the opening quote
            // remains ordinary text.
            for (qsizetype k = x + quote.size(); k < n;) {
                if (at(k, qq)) {
                    k += qq.size();
                } else if (at(k, quote)) {
                    // A second quoted value in the same cell replaces the first: 'a'x'b' gives b.
                    v = cut(x + quote.size(), k);
                    y = k + quote.size();
                    x = k + quote.size() - 1;
                    break;
                } else {
                    ++k;
                }
            }
        }
        // The last character ends the last cell, even with no line break after it. This store adds
        // no row or column, unlike the separator and the line break above. After a final CR LF it
        // stores an empty first cell in the next row.
        if (x == n - 1)
            g.cells[{i, j}] = reduce(v.isEmpty() ? cut(y, x + 1) : v);
        ++x;
    }
    return g;
}

// Compares the sizes as well as the cells, so growth has to match too. A failed ASSERT leaves this
// function alone, not the test that called it, so callers have to look at HasFatalFailure
// afterwards.
void expectSameAsReference(const Grid& grid, const ReferenceGrid& ref, const QString& context) {
    ASSERT_EQ(grid.rowCount(), ref.rows) << context.toStdString();
    ASSERT_EQ(grid.colCount(), ref.cols) << context.toStdString();
    for (int r = 1; r < grid.rowCount(); ++r)
        for (int c = 1; c < grid.colCount(); ++c) {
            const auto it = ref.cells.find({c, r});
            const QString expected = it == ref.cells.end() ? QString() : it->second;
            ASSERT_EQ(grid.cellAtColRow(c, r), expected) << context.toStdString() << " at " << c << "," << r;
        }
}

// Makes CR and LF visible, so that the text in a failure message stays on one line and can be
// copied into a new case.
QString escaped(const QString& s) {
    QString out = s;
    out.replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n"));
    return out;
}

TEST(CsvReader, MatchesTheLiteralDialectOnRandomTexts) {
    struct Setting {
        QString sep, quote;
    };
    // Besides ordinary pairs, these are marks that overlap: a quote inside the separator, both
    // equal, a quote that begins with the separator, and marks containing CR or LF, which compete
    // with the line break itself.
    const QList<Setting> settings = {
        {";", "'"},    {";", "\""}, {"||", "'"}, {";", ""},    {";", "''"}, {"ab", "b"},
        {";'", "'"},   {"'", "'"},  {";", ";'"}, {"|", "«"},   {"a", "aa"}, {";", "\r"},
        {"\r\n", "'"}, {"\n", "'"}, {"\r", "'"}, {";", "'\n"},
    };
    // Few characters make marks, halves of marks and breaks meet often in texts of 0 to 39
    // characters. « takes two bytes in UTF-8, so places in the bytes and in the UTF-16 text drift
    // apart.
    const QString alphabet = QStringLiteral("ab;|'«\r\n");
    // A fixed seed gives the same 16 times 400 texts on every run, so a failure can be repeated.
    QRandomGenerator rng(20261212);
    for (const Setting& s : settings) {
        for (int round = 0; round < 400; ++round) {
            QString text;
            const int len = int(rng.bounded(40));
            for (int k = 0; k < len; ++k)
                text += alphabet[int(rng.bounded(alphabet.size()))];
            const QString context = QStringLiteral("sep=%1 quote=%2 text=%3")
                                        .arg(escaped(s.sep), escaped(s.quote), escaped(text));
            expectSameAsReference(parseString(text, s.sep, s.quote), referenceParse(text, s.sep, s.quote),
                                  context);
            if (HasFatalFailure())
                return;
            // A file's text is read as if its line breaks had first been made CR LF.
            const bool plain = !s.sep.contains(u'\r') && !s.sep.contains(u'\n') && !s.quote.contains(u'\r') &&
                               !s.quote.contains(u'\n');
            // Normalizing the breaks first would also change which texts match a mark containing
            // CR or LF, so those dialects are compared through parseString alone.
            if (plain) {
                const ReferenceGrid expected = referenceParse(normalizeLineBreaks(text), s.sep, s.quote);
                expectSameAsReference(parseFileText(text, s.sep, s.quote, {1}), expected,
                                      context + QStringLiteral(" (file)"));
                if (HasFatalFailure())
                    return;
                // Cut into blocks of a few bytes parsed on several threads, where the dialect allows it.
                for (const qsizetype block : {1, 3, 8}) {
                    expectSameAsReference(parseFileText(text, s.sep, s.quote, {3, block}), expected,
                                          context + QStringLiteral(" (file, blocks of %1)").arg(block));
                    if (HasFatalFailure())
                        return;
                }
            }
        }
    }
}

} // namespace

namespace {

// The grid is kept along with the way the parse ended, since a parse that fails part of the way
// still leaves rows to check.
struct StreamParse {
    Grid grid;
    CsvParseEnd end;
};

// Reads the bytes through a QBuffer in pieces of the given chunk size. The separator and the quote
// are UTF-8 in either encoding; the encoding describes the device's bytes alone. The error text is
// dropped, so tests of that text call parseCsvStream themselves.
StreamParse parseStream(const QByteArray& bytes, const QByteArray& sep, const QByteArray& quote,
                        qsizetype chunk, CsvStreamEncoding encoding = CsvStreamEncoding::StrictUtf8,
                        CsvParseThreads threads = {}) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    StreamParse out;
    NullProgress progress;
    QString error;
    out.end = parseCsvStream(buffer, bytes.size(), encoding, sep, quote, out.grid, progress, error, chunk,
                             nullptr, threads);
    return out;
}

// Rows are compared from 1 on, after both sizes. As in expectSameAsReference, a failure does not
// stop the caller.
void expectSameGrid(const Grid& a, const Grid& b, const std::string& context) {
    ASSERT_EQ(a.rowCount(), b.rowCount()) << context;
    ASSERT_EQ(a.colCount(), b.colCount()) << context;
    for (int r = 1; r < a.rowCount(); ++r)
        ASSERT_EQ(a.rowTexts(r), b.rowTexts(r)) << context << " row " << r;
}

TEST(CsvReaderStream, EveryChunkBoundaryGivesTheSameCells) {
    const QList<QPair<QByteArray, QByteArray>> settings = {{";", "'"},  {"||", "'"}, {";", "##"}, {";", ""},
                                                           {"ab", "b"}, {";'", "'"}, {"¦", "«"}};
    const QString alphabet = QStringLiteral("ab;|'#«¦ж\r\n");
    QRandomGenerator rng(7);
    for (const auto& [sep, quote] : settings) {
        for (int round = 0; round < 150; ++round) {
            QString text;
            const int len = int(rng.bounded(48));
            for (int k = 0; k < len; ++k)
                text += alphabet[int(rng.bounded(alphabet.size()))];
            const QByteArray bytes = text.toUtf8();
            Grid whole;
            NullProgress progress;
            parseCsvUtf8(bytes, sep, quote, CsvLineEnds::Any, whole, progress, nullptr, {1});
            // With chunks of 1 to 3 bytes, a read can end inside a two-byte character, between CR
            // and LF, or in the middle of a mark such as || or ##.
            for (qsizetype chunk : {1, 2, 3, 5, 8, 64}) {
                const StreamParse streamed =
                    parseStream(bytes, sep, quote, chunk, CsvStreamEncoding::StrictUtf8, {1});
                const std::string context = "sep=" + sep.toStdString() + " quote=" + quote.toStdString() +
                                            " chunk=" + std::to_string(chunk) +
                                            " text=" + escaped(text).toStdString();
                ASSERT_EQ(streamed.end, CsvParseEnd::Done) << context;
                expectSameGrid(streamed.grid, whole, context);
                if (HasFatalFailure())
                    return;
                // The same text from Windows-1251 bytes, whose length is known only at their end.
                const StreamParse ansi =
                    parseStream(gridora::text::encodeAnsi(text), sep, quote, chunk, CsvStreamEncoding::Ansi);
                ASSERT_EQ(ansi.end, CsvParseEnd::Done) << context;
                expectSameGrid(ansi.grid, whole, context + " (ANSI)");
                if (HasFatalFailure())
                    return;
                // The same pieces cut into blocks parsed on several threads.
                for (const CsvParseThreads threads : {CsvParseThreads{2, 1}, CsvParseThreads{3, 4}}) {
                    const std::string blocks = context + " threads=" + std::to_string(threads.threads) +
                                               " block=" + std::to_string(threads.blockSize);
                    const StreamParse parallel =
                        parseStream(bytes, sep, quote, chunk, CsvStreamEncoding::StrictUtf8, threads);
                    ASSERT_EQ(parallel.end, CsvParseEnd::Done) << blocks;
                    expectSameGrid(parallel.grid, whole, blocks);
                    const StreamParse parallelAnsi = parseStream(gridora::text::encodeAnsi(text), sep, quote,
                                                                 chunk, CsvStreamEncoding::Ansi, threads);
                    ASSERT_EQ(parallelAnsi.end, CsvParseEnd::Done) << blocks;
                    expectSameGrid(parallelAnsi.grid, whole, blocks + " (ANSI)");
                    if (HasFatalFailure())
                        return;
                }
            }
        }
    }
}

TEST(CsvReaderStream, ProductFileInSmallPieces) {
    // The path is joined at compile time from GRIDORA_SOURCE_DIR, so the sample table has to stay
    // in the source tree for this test to run.
    QFile file(QStringLiteral(GRIDORA_SOURCE_DIR "/examples/products.csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    Grid whole;
    NullProgress progress;
    parseCsvUtf8(bytes, ";", "\"", CsvLineEnds::Any, whole, progress);
    for (qsizetype chunk : {1, 7, 333, 4096}) {
        const StreamParse streamed = parseStream(bytes, ";", "\"", chunk);
        ASSERT_EQ(streamed.end, CsvParseEnd::Done);
        expectSameGrid(streamed.grid, whole, "chunk " + std::to_string(chunk));
    }
}

TEST(CsvReaderStream, FindsBytesThatAreNotUtf8WhereverThePiecesBreak) {
    const QByteArray good = QStringLiteral("Цена;жёлтый\r\n«x»;y\r\n").toUtf8();
    for (qsizetype chunk : {1, 2, 3, 4, 1000}) {
        EXPECT_EQ(parseStream(good, ";", "\"", chunk).end, CsvParseEnd::Done) << chunk;
        // In order: a lead byte with nothing after it, which can be judged only at the end of the
        // stream; a byte that UTF-8 never uses; an overlong form put between the two bytes of н;
        // and е without its second byte, so that its lead byte meets the next one.
        for (const QByteArray& bad : {good + "\xD0", "\xFF" + good, good.left(5) + "\xC0\xAF" + good.mid(5),
                                      good.left(3) + good.mid(4)})
            EXPECT_EQ(parseStream(bad, ";", "\"", chunk).end, CsvParseEnd::NotUtf8) << chunk;
    }
}

// Large pieces are checked for UTF-8 on several threads, in parts that begin where characters begin: a
// broken sequence anywhere, a part's edge included, still ends the parse as not UTF-8.
TEST(CsvReaderStream, BytesThatAreNotUtf8AreFoundOnThreadsToo) {
    QByteArray good;
    while (good.size() < (qsizetype(3) << 20))
        good += QStringLiteral("ёжик;\"Чайник «белый»\r\nвторая\";𝄞\r\n").toUtf8();
    // Four threads with blocks of 64 KiB, fed in pieces of 1 MiB from a text of at least 3 MiB, so
    // one piece holds several blocks to share out.
    const CsvParseThreads threads{4, qsizetype(1) << 16};
    const StreamParse whole =
        parseStream(good, ";", "\"", qsizetype(1) << 20, CsvStreamEncoding::StrictUtf8, {1});
    const StreamParse parallel =
        parseStream(good, ";", "\"", qsizetype(1) << 20, CsvStreamEncoding::StrictUtf8, threads);
    ASSERT_EQ(parallel.end, CsvParseEnd::Done);
    expectSameGrid(parallel.grid, whole.grid, "valid text");
    // Begins 7 bytes before the 1 MiB edge. The step is 5 bytes short of 256 KiB, so the place
    // moves by 5 against the block edges each time instead of meeting them at the same distance.
    for (qsizetype at = (qsizetype(1) << 20) - 7; at < good.size(); at += 262139) {
        // Each of these breaks the text wherever it lands, inside a character too: D0 put between
        // the two bytes of ё leaves the first lead byte without its second. The two 80 bytes are
        // continuations with no character to belong to.
        for (const QByteArray& bad : {QByteArray("\xFF"), QByteArray("\xD0"), QByteArray("\x80\x80")}) {
            const QByteArray text = good.left(at) + bad + good.mid(at);
            EXPECT_EQ(
                parseStream(text, ";", "\"", qsizetype(1) << 20, CsvStreamEncoding::StrictUtf8, threads).end,
                CsvParseEnd::NotUtf8)
                << at;
        }
    }
}

// Where the bytes that are not UTF-8 stand in the text ahead of the threads (the part checked while
// the next window was read, a part's edge, the window's last bytes), the rows placed before the parse
// ended are the text's own rows in their own places: none lost, moved or made of the bad line's bytes.
TEST(CsvReaderStream, RowsPlacedBeforeBytesThatAreNotUtf8AreTheTextsOwn) {
    QByteArray good;
    for (int k = 0; good.size() < 200000; ++k)
        good += QByteArray::number(k) + QStringLiteral(";\"Чайник «белый»\r\nвторая\";ёж\r\n").toUtf8();
    const StreamParse whole = parseStream(good, ";", "\"", 4096, CsvStreamEncoding::StrictUtf8, {1});
    ASSERT_EQ(whole.end, CsvParseEnd::Done);
    for (const CsvParseThreads threads : {CsvParseThreads{3, 512}, CsvParseThreads{4, 2000}}) {
        for (qsizetype at = 5000; at < good.size(); at += 17011) {
            const QByteArray text = good.left(at) + "\xFF" + good.mid(at);
            const std::string context =
                "at=" + std::to_string(at) + " block=" + std::to_string(threads.blockSize);
            const StreamParse parsed =
                parseStream(text, ";", "\"", 4096, CsvStreamEncoding::StrictUtf8, threads);
            ASSERT_EQ(parsed.end, CsvParseEnd::NotUtf8) << context;
            const QByteArray lineEnd = QStringLiteral("ёж\r\n").toUtf8();
            // ёж followed by CR LF ends every record and occurs nowhere else, so the count is that
            // of finished records; the break inside the quoted value does not add to it. The bad
            // byte is in the record after those.
            const int badRow = int(good.left(at).count(lineEnd) + 1);
            // The line the parse ended in keeps the cells it had finished.
            int last = parsed.grid.rowCount() - 1;
            while (last > 0 && parsed.grid.row(last).isEmpty())
                --last;
            int placed = 0;
            for (int r = 1; r <= last; ++r) {
                if (r == badRow || parsed.grid.row(r).isEmpty())
                    continue;
                ++placed;
                const QStringList cells = parsed.grid.rowTexts(r);
                const QStringList expected = whole.grid.rowTexts(r);
                // The last row placed may have been cut off, so its cells need to match only the
                // beginning of the true row. The rows before it have to match in full.
                ASSERT_EQ(cells,
                          r == last ? expected.first(std::min(cells.size(), expected.size())) : expected)
                    << context << " row " << r;
            }
            // The rows before the window the bad byte came in with are all there.
            const qsizetype window = 4 * threads.threads * threads.blockSize + 2 * 4096;
            EXPECT_GE(placed, good.left(std::max<qsizetype>(0, at - window)).count(lineEnd)) << context;
        }
    }
}

// A stop asked while windows of the text are parsed on the threads keeps every row parsed before it,
// in order and with no gap, whether or not the rows of the last window were placed yet.
TEST(CsvReaderStream, StopOnThreadsKeepsEveryRowBeforeIt) {
    // Every record holds a CR LF inside quotes, so a block edge may fall where the next break does
    // not end a row. The number in the first cell shows a row that is lost or moved.
    QByteArray bytes;
    for (int k = 0; k < 40000; ++k)
        bytes += QByteArray::number(k) + ";\"value\r\nof row\";x\r\n";
    for (const int stopAt : {1, 2, 5, 9}) {
        for (const CsvParseThreads threads : {CsvParseThreads{3, 1024}, CsvParseThreads{8, 300}}) {
            const std::string context =
                "stop at " + std::to_string(stopAt) + " threads " + std::to_string(threads.threads);
            QBuffer buffer;
            buffer.setData(bytes);
            buffer.open(QIODevice::ReadOnly);
            Grid grid;
            StoppingProgress progress(stopAt);
            QString error;
            ASSERT_EQ(parseCsvStream(buffer, bytes.size(), CsvStreamEncoding::StrictUtf8, ";", "\"", grid,
                                     progress, error, 4096, nullptr, threads),
                      CsvParseEnd::Stopped)
                << context;
            const int rows = int(usedRows(grid).size());
            EXPECT_GT(rows, 0) << context;
            EXPECT_LT(rows, 40000) << context;
            for (int r = 1; r <= rows; ++r)
                ASSERT_EQ(grid.rowTexts(r),
                          (QStringList{QString::number(r - 1), QStringLiteral("value\r\nof row"), "x"}))
                    << context << " row " << r;
            // The row after the last complete one is empty, so a stop leaves no half-read row
            // behind.
            EXPECT_TRUE(grid.row(rows + 1).isEmpty()) << context;
        }
    }
}

// Random short texts of one- to four-byte characters, read in small pieces and parsed in blocks of a few
// bytes, so that the pieces and the parts the UTF-8 check is shared out in cut characters everywhere:
// the text is UTF-8 wherever the edges fall, and the cells are those of one thread.
TEST(CsvReaderStream, LongCharactersAcrossTheEdgesOfCheckedParts) {
    QRandomGenerator rng(7);
    // Characters of one, two, three and four bytes. U+FFFD is written out in the text here and is
    // valid UTF-8, so it must not be taken for the sign of a broken sequence. The quote of these
    // parses is ', which makes the " among the pieces plain text.
    const QList<QByteArray> pieces = {"a",
                                      ";",
                                      "\r\n",
                                      "\n",
                                      "\"",
                                      QStringLiteral("ё").toUtf8(),
                                      QStringLiteral("\uFFFD").toUtf8(),
                                      QStringLiteral("𝄞").toUtf8()};
    for (int round = 0; round < 40; ++round) {
        QByteArray bytes;
        while (bytes.size() < 90)
            bytes += pieces[int(rng.bounded(pieces.size()))];
        const StreamParse one = parseStream(bytes, ";", "'", 4096, CsvStreamEncoding::StrictUtf8, {1});
        for (qsizetype chunk = 1; chunk <= 9; chunk += 2) {
            for (qsizetype block = 1; block <= 5; ++block) {
                const std::string context = "text " + bytes.toStdString() +
                                            " chunk=" + std::to_string(chunk) +
                                            " block=" + std::to_string(block);
                const StreamParse parsed = parseStream(bytes, ";", "'", chunk, CsvStreamEncoding::StrictUtf8,
                                                       CsvParseThreads{3, block});
                ASSERT_EQ(parsed.end, CsvParseEnd::Done) << context;
                expectSameGrid(parsed.grid, one.grid, context);
            }
        }
    }
}

TEST(CsvReaderStream, UnclosedQuoteReadsToTheEnd) {
    QByteArray bytes = "'start;x\r\n";
    for (int k = 0; k < 1000; ++k)
        bytes += "row;" + QByteArray::number(k) + "\r\n";
    for (const CsvParseThreads threads : {CsvParseThreads{1}, CsvParseThreads{4, 64}}) {
        const StreamParse streamed = parseStream(bytes, ";", "'", 16, CsvStreamEncoding::StrictUtf8, threads);
        ASSERT_EQ(streamed.end, CsvParseEnd::Done);
        EXPECT_EQ(streamed.grid.rowTexts(1), (QStringList{"'start", "x"}));
        EXPECT_EQ(streamed.grid.rowTexts(1001), (QStringList{"row", "999"}));
    }
}

// A product table with quoted HTML (doubled quotes, line breaks of every kind inside values), text
// dropped outside quotes, empty and ragged lines, and an opening quote that never closes near its end:
// several threads and blocks of any size give the grid, the counts and the dropped-text report of one.
TEST(CsvReaderStream, SeveralThreadsGiveTheCellsOfOne) {
    QRandomGenerator rng(19);
    QByteArray bytes = "id;title;description;price\r\n";
    const QList<QByteArray> pieces = {
        "plain",   "\"q\"", "\"a\"\"b\"", "\"line\r\nbreak\"", "\"lone\nlf\"", "\"cr\rx\"",
        "x\"d\"y", "",      "\"\"",       "\"<p \"\"c\"\">\""};
    const QList<QByteArray> ends = {"\r\n", "\n", "\r"};
    for (int row = 0; row < 3000; ++row) {
        const int cells = 1 + int(rng.bounded(6));
        for (int c = 0; c < cells; ++c) {
            if (c > 0)
                bytes += ';';
            bytes += pieces[int(rng.bounded(pieces.size()))];
        }
        bytes += ends[int(rng.bounded(ends.size()))];
    }
    // The "" pairs after the opening quote read as doubled quotes while its end is looked for, so
    // it never closes. Once it is text, the same pairs open and close empty values of their own.
    const QByteArray unclosed = bytes + "tail;\"never closed\r\nmore;rows\r\n\"\"x;\"\"\r\nlast";
    for (const QByteArray& text : {bytes, unclosed}) {
        Grid one;
        // Parsed rows have at most six cells, so the last two of these eight remain. The copy
        // below is taken before the first parse, so that every later parse starts from the same
        // old cells.
        one.setRowTexts(2, {"kept", "right", "of", "the", "parsed", "cells", "and", "more"});
        Grid prepared = one;
        NullProgress progress;
        CsvParseReport oneReport;
        ASSERT_TRUE(parseCsvUtf8(text, ";", "\"", CsvLineEnds::Any, one, progress, &oneReport, {1}));
        // Without any dropped text, the comparisons of the two reports below would hold for a
        // parser that reports nothing.
        ASSERT_GT(oneReport.droppedCells, 0);
        for (const CsvParseThreads threads : {CsvParseThreads{2, 64}, CsvParseThreads{3, 1000},
                                              CsvParseThreads{8, 4096}, CsvParseThreads{}}) {
            const std::string context =
                "threads=" + std::to_string(threads.threads) + " block=" + std::to_string(threads.blockSize);
            Grid many = prepared;
            CsvParseReport report;
            ASSERT_TRUE(parseCsvUtf8(text, ";", "\"", CsvLineEnds::Any, many, progress, &report, threads));
            expectSameGrid(many, one, context);
            EXPECT_EQ(report.droppedCells, oneReport.droppedCells) << context;
            EXPECT_EQ(report.firstDroppedRow, oneReport.firstDroppedRow) << context;
            // The small pieces split rows and values between reads, while 1 MiB is more than the
            // whole text and so brings it in at once.
            for (const qsizetype chunk : {qsizetype(100), qsizetype(1) << 20}) {
                QBuffer buffer;
                buffer.setData(text);
                buffer.open(QIODevice::ReadOnly);
                Grid streamed = prepared;
                CsvParseReport streamedReport;
                QString error;
                ASSERT_EQ(parseCsvStream(buffer, text.size(), CsvStreamEncoding::StrictUtf8, ";", "\"",
                                         streamed, progress, error, chunk, &streamedReport, threads),
                          CsvParseEnd::Done)
                    << context;
                expectSameGrid(streamed, one, context + " streamed in pieces of " + std::to_string(chunk));
                EXPECT_EQ(streamedReport.droppedCells, oneReport.droppedCells) << context;
                EXPECT_EQ(streamedReport.firstDroppedRow, oneReport.firstDroppedRow) << context;
            }
        }
    }
}

} // namespace

namespace {

// A device that fails after handing out some bytes.
class FailingDevice final : public QIODevice {
public:
    // Keeps its own bytes and opens itself, so a test can hand it to the parser directly. The
    // failure comes on the first read after failAt bytes have been given out.
    FailingDevice(QByteArray bytes, qint64 failAt) : bytes_(std::move(bytes)), failAt_(failAt) {
        open(QIODevice::ReadOnly);
    }

protected:
    qint64 readData(char* data, qint64 max) override {
        if (given_ >= failAt_) {
            setErrorString(QStringLiteral("device gone"));
            return -1;
        }
        // Limited by the request, by the failing point and by the bytes left, so the bytes up to
        // failAt arrive before any error is returned.
        const qint64 n = std::min({max, failAt_ - given_, qint64(bytes_.size()) - given_});
        std::memcpy(data, bytes_.constData() + given_, size_t(n));
        given_ += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray bytes_;
    qint64 failAt_;
    qint64 given_ = 0;
};

TEST(CsvReaderStream, ReadErrorEndsTheParseWithTheDevicesError) {
    QByteArray bytes;
    for (int k = 0; k < 100; ++k)
        bytes += "a;b\r\n";
    // The rows read before the error stay, whether the lines ahead went to several threads or not.
    for (const CsvParseThreads threads : {CsvParseThreads{1}, CsvParseThreads{4, 16}}) {
        // Each line is 5 bytes, so 200 bytes are exactly 40 whole rows. The parser is still told
        // the full length of 500, and row 41 must stay empty.
        FailingDevice device(bytes, 200);
        Grid grid;
        NullProgress progress;
        QString error;
        EXPECT_EQ(parseCsvStream(device, bytes.size(), CsvStreamEncoding::StrictUtf8, ";", "\"", grid,
                                 progress, error, 64, nullptr, threads),
                  CsvParseEnd::ReadError);
        EXPECT_EQ(error, QStringLiteral("ошибка чтения (device gone)")); // the device's own text for support
        EXPECT_EQ(grid.rowTexts(1), (QStringList{"a", "b"}));
        EXPECT_EQ(grid.rowTexts(40), (QStringList{"a", "b"}));
        EXPECT_EQ(grid.rowTexts(41), QStringList{});
    }
}

} // namespace

namespace {

// After a separator the dialect stands on the separator's last character, whatever its length in bytes:
// a quote that is that character opens there, for "¦" as for "|".
TEST(CsvReaderDialect, AQuoteEqualToTheSeparatorOpensOnItsLastCharacterInAnyEncodingWidth) {
    for (const QString& mark : {QStringLiteral("|"), QStringLiteral("¦"), QStringLiteral("→")}) {
        const QString text = QStringLiteral("a%1b%1c\r\n").arg(mark);
        const Grid grid = parseFileText(text, mark, mark);
        EXPECT_EQ(grid.rowTexts(1), (QStringList{"a", "b"})) << mark.toStdString();
        // Here the quote is the second character of the separator: it ends a and opens the value b
        // at once.
        const Grid twoChars = parseFileText(QStringLiteral("a;%1b%1c\r\n").arg(mark), ";" + mark, mark);
        EXPECT_EQ(twoChars.rowTexts(1), (QStringList{"a", "b"})) << mark.toStdString();
    }
}

} // namespace
