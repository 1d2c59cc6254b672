// Save then load: a table the read-back check passes must come back cell for cell, as the writer trims it.
#include "fuzz_support.h"

#include "app/csv_reader.h"
#include "app/csv_writer.h"
#include "app/grid_primitives.h"
#include "text/utf8_lossless.h"

#include <QBuffer>
#include <QStringList>

using namespace gridora::app;

namespace {

const char* const kRoundTripSeparators[] = {";", ",", "|", "||", "¦", ";;", "\";\"", "-", " ", "#"};
const char* const kRoundTripQuotes[] = {"\"", "", "'", "##", "|", "¦", "**", "#"};

bool isTrimmed(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == QChar(0xA0);
}

// The cell as the writer writes and the reader gives it back: trimmed, line breaks as CR LF.
QString expectedCell(const QString& cell) {
    qsizetype b = 0, e = cell.size();
    while (b < e && isTrimmed(cell[b]))
        ++b;
    while (e > b && isTrimmed(cell[e - 1]))
        --e;
    QString out;
    for (qsizetype p = b; p < e;) {
        if (cell[p] == u'\r' || cell[p] == u'\n') {
            out += u"\r\n";
            p += cell[p] == u'\r' && p + 1 < e && cell[p + 1] == u'\n' ? 2 : 1;
        } else {
            out += cell[p++];
        }
    }
    return out;
}

int fuzzCsvRoundTrip(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    CsvSaveParams params;
    params.separator = QString::fromUtf8(kRoundTripSeparators[in.choice(std::size(kRoundTripSeparators))]);
    params.container = QString::fromUtf8(kRoundTripQuotes[in.choice(std::size(kRoundTripQuotes))]);
    params.selectiveNoContainers = in.choice(2) == 1;
    params.writeBOM = false;
    // Rows end at byte 1, cells at byte 0.
    Grid grid;
    grid.setRowCount(40);
    int row = 1;
    for (const QByteArray& line : in.rest().split('\x01')) {
        if (row >= grid.rowCount() - 1)
            break;
        QStringList cells;
        for (const QByteArray& cell : line.split('\0'))
            cells << QString::fromUtf8(cell);
        grid.setRowTexts(row++, cells);
    }
    if (findCsvReadBackProblem(grid, params))
        return 0; // the user is asked first; what such a file reads back as is the dialect's business

    QBuffer out;
    out.open(QIODevice::WriteOnly);
    NullProgress progress;
    QString error;
    FUZZ_CHECK(writeCsvGrid(grid, params, {}, out, progress, error) == CsvWriteResult::Written);
    Grid loaded;
    FUZZ_CHECK(parseCsvUtf8(out.data(), params.separator.toUtf8(), params.container.toUtf8(),
                            CsvLineEnds::Any, loaded, progress));
    const int rows = std::max(GETLastRow(grid), GETLastRow(loaded));
    for (int r = 1; r <= rows; ++r) {
        QStringList want;
        for (const QString& cell : grid.rowTexts(r))
            want << expectedCell(cell);
        FUZZ_CHECK(withoutTrailingBlanks(loaded.rowTexts(r)) == withoutTrailingBlanks(want));
    }
    return 0;
}

} // namespace

GRIDORA_FUZZ_TARGET(csv_round_trip, fuzzCsvRoundTrip)
