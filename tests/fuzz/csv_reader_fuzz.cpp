// The CSV reader against a literal reading of the dialect, character by character, and the reader over a
// stream cut into pieces of a few bytes against the reader over the whole text.
#include "fuzz_support.h"

#include "app/csv_reader.h"
#include "app/grid_primitives.h"

#include <QBuffer>
#include <QStringList>

using namespace gridora::app;

namespace {

const char* const kSeparators[] = {";", ",", "|", "||", "¦", ";;", "ab", "\t", ";¦"};
const char* const kQuotes[] = {"\"", "", "'", "##", "|", "¦", "\"\"", "a"};

// The dialect as it reads: at each position a separator ends the cell, a line break ends the row, and a
// quote opens a quoted part that the next single (not doubled) quote closes; the cell is its last quoted
// part when it has one, else its text; doubled quotes become one and lone CR or LF become CR LF.
QList<QStringList> literalRead(const QString& text, const QString& sep, const QString& quote) {
    const qsizetype n = text.size(), q = quote.size();
    const auto startsAt = [&](qsizetype p, const QString& what) {
        return !what.isEmpty() && p >= 0 && QStringView(text).mid(p).startsWith(what);
    };
    const auto lineEndAt = [&](qsizetype p) -> qsizetype {
        if (text[p] == u'\r')
            return p + 1 < n && text[p + 1] == u'\n' ? 2 : 1;
        return text[p] == u'\n' ? 1 : 0;
    };
    const auto closingQuote = [&](qsizetype k) -> qsizetype {
        for (;;) {
            const qsizetype p = text.indexOf(quote, k);
            if (p < 0)
                return -1;
            if (!startsAt(p + q, quote))
                return p;
            k = p + 2 * q;
        }
    };
    const auto cellText = [&](QStringView v) {
        QString out;
        for (qsizetype p = 0; p < v.size();) {
            if (q > 0 && v.mid(p).startsWith(quote) && v.mid(p + q).startsWith(quote)) {
                out += quote;
                p += 2 * q;
            } else if (v[p] == u'\r' || v[p] == u'\n') {
                out += u"\r\n";
                p += v[p] == u'\r' && p + 1 < v.size() && v[p + 1] == u'\n' ? 2 : 1;
            } else {
                out += v[p++];
            }
        }
        return out;
    };
    QList<QStringList> rows;
    QStringList cells;
    qsizetype y = 0;
    bool pending = false;
    QString value;
    const auto store = [&](qsizetype x) {
        cells << cellText(pending ? QStringView(value)
                                  : QStringView(text).mid(y, std::max<qsizetype>(0, x - y)));
        pending = false;
    };
    const auto finishRow = [&] {
        rows << cells;
        cells.clear();
    };
    const bool endsWithoutBreak = n > 0 && text[n - 1] != u'\r' && text[n - 1] != u'\n';
    for (qsizetype x = 0; x < n; ++x) {
        if (startsAt(x, sep)) {
            store(x);
            y = x + sep.size();
            x += sep.size() - 1;
        }
        if (const qsizetype le = lineEndAt(x)) {
            store(x);
            finishRow();
            y = x + le;
            x += le - 1;
        }
        if (startsAt(x, quote)) {
            if (const qsizetype k = closingQuote(x + q); k >= 0) {
                // An empty quoted part leaves the cell to its text.
                value = text.mid(x + q, k - x - q);
                pending = !value.isEmpty();
                y = k + q;
                x = k + q - 1;
            }
        }
        if (x == n - 1 && !endsWithoutBreak)
            store(x + 1);
    }
    if (endsWithoutBreak) {
        store(n);
        finishRow();
    }
    return rows;
}

int fuzzCsvReader(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const QString sep = QString::fromUtf8(kSeparators[in.choice(std::size(kSeparators))]);
    const QString quote = QString::fromUtf8(kQuotes[in.choice(std::size(kQuotes))]);
    const qsizetype chunk = 1 + in.choice(16);
    const QString text = QString::fromUtf8(in.rest());
    const QByteArray bytes = text.toUtf8();

    NullProgress progress;
    Grid grid;
    CsvParseReport report;
    FUZZ_CHECK(parseCsvUtf8(bytes, sep.toUtf8(), quote.toUtf8(), CsvLineEnds::Any, grid, progress, &report));
    const QList<QStringList> expected = literalRead(text, sep, quote);
    const int rows = std::max<int>(GETLastRow(grid), int(expected.size()));
    for (int r = 1; r <= rows; ++r) {
        const QStringList want =
            r <= expected.size() ? withoutTrailingBlanks(expected[r - 1]) : QStringList();
        FUZZ_CHECK(withoutTrailingBlanks(grid.rowTexts(r)) == want);
    }

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    Grid streamed;
    CsvParseReport streamedReport;
    QString error;
    FUZZ_CHECK(parseCsvStream(buffer, bytes.size(), CsvStreamEncoding::StrictUtf8, sep.toUtf8(),
                              quote.toUtf8(), streamed, progress, error, chunk,
                              &streamedReport) == CsvParseEnd::Done);
    FUZZ_CHECK(GETLastRow(streamed) == GETLastRow(grid));
    for (int r = 1; r <= GETLastRow(grid); ++r)
        FUZZ_CHECK(streamed.rowTexts(r) == grid.rowTexts(r));
    FUZZ_CHECK(streamedReport.droppedCells == report.droppedCells);
    FUZZ_CHECK(streamedReport.firstDroppedRow == report.firstDroppedRow);

    // The same text streamed and cut into blocks of a few bytes parsed on several threads.
    QBuffer again;
    again.setData(bytes);
    again.open(QIODevice::ReadOnly);
    Grid parallel;
    CsvParseReport parallelReport;
    FUZZ_CHECK(parseCsvStream(again, bytes.size(), CsvStreamEncoding::StrictUtf8, sep.toUtf8(),
                              quote.toUtf8(), parallel, progress, error, chunk, &parallelReport,
                              CsvParseThreads{3, 1 + chunk % 8}) == CsvParseEnd::Done);
    FUZZ_CHECK(GETLastRow(parallel) == GETLastRow(grid));
    FUZZ_CHECK(parallel.colCount() == streamed.colCount() && parallel.rowCount() == streamed.rowCount());
    for (int r = 1; r <= GETLastRow(grid); ++r)
        FUZZ_CHECK(parallel.rowTexts(r) == grid.rowTexts(r));
    FUZZ_CHECK(parallelReport.droppedCells == report.droppedCells);
    FUZZ_CHECK(parallelReport.firstDroppedRow == report.firstDroppedRow);
    return 0;
}

} // namespace

GRIDORA_FUZZ_TARGET(csv_reader, fuzzCsvReader)
