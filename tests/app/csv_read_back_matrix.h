#pragma once

// The pre-save dialect check against real round trips: for every dialect of a matrix (separators, quotes,
// code pages, bare numbers) and a set of small tables made of that dialect's own awkward texts, the table
// is written to a file, read back with the same dialect, and the check's verdict compared with what came
// back. A silent loss is a table that lost a cell without a warning; a false alarm is a warning for a table
// that came back whole.
#include "app/csv_file_load.h"
#include "app/csv_writer.h"
#include "app/file_text_io.h"
#include "app/grid_primitives.h"
#include "csv_test_support.h"

#include <QBuffer>
#include <QFile>
#include <QString>
#include <QStringList>

#include <functional>
#include <random>

namespace readback {

using namespace gridora::app;

// Separators and quotes a user can type into the CSV options, the awkward ones included.
inline const QStringList kSeparators = {";",     ",",     "\t", "|", " ", "¦",  "||",
                                        "\";\"", "\",\"", ";;", "#", "-", "ab", "~~"};
inline const QStringList kQuotes = {"\"", "'", "", "#", "##", "**", "\"\"", "|", "¦"};

struct Dialect {
    CsvSaveParams save;
    QString name() const {
        return QStringLiteral("sep=[%1] quote=[%2] enc=%3 bare=%4")
            .arg(save.separator, save.container)
            .arg(save.encoding)
            .arg(save.selectiveNoContainers);
    }
};

inline QList<Dialect> dialects() {
    QList<Dialect> out;
    for (const QString& sep : kSeparators)
        for (const QString& quote : kQuotes)
            for (int encoding : {kEncodingAnsi, kEncodingUtf8})
                for (bool bare : {false, true}) {
                    Dialect d;
                    d.save.encoding = encoding;
                    d.save.separator = sep;
                    d.save.container = quote;
                    d.save.selectiveNoContainers = bare;
                    out.append(d);
                }
    return out;
}

// The texts a table of this dialect is made of: the separator's and the quote's characters alone, at either
// end of a text, inside, doubled, after a digit; numbers with blanks and dashes; product texts.
inline QStringList tokensFor(const Dialect& d) {
    QStringList tokens = {"Чайник «Ёж»",
                          "1 990",
                          "12-34",
                          "<p class=\"x\">5\"</p>",
                          "строка\r\nдругая",
                          "",
                          "it's",
                          "7",
                          "0",
                          "x y",
                          "№5",
                          "a1b",
                          "b",
                          "a"};
    QStringList parts = {d.save.separator, d.save.container};
    for (const QString& part : QStringList(parts))
        for (QChar c : part)
            parts.append(QString(c));
    for (const QString& s : parts) {
        if (s.trimmed().isEmpty())
            continue;
        tokens << s << QStringLiteral("x") + s << s + QStringLiteral("x") << QStringLiteral("x") + s + u'y'
               << s + s << QStringLiteral("1") + s << s + QStringLiteral("1")
               << QStringLiteral("12") + s + u'3';
    }
    tokens.removeDuplicates();
    return tokens;
}

// `count` tables of 2 rows by 1 to 3 cells, drawn from the dialect's tokens with a fixed seed.
inline QList<Grid> tablesFor(const Dialect& d, int count, unsigned seed) {
    const QStringList tokens = tokensFor(d);
    std::mt19937 random(seed);
    QList<Grid> out;
    for (int t = 0; t < count; ++t) {
        Grid grid;
        grid.setRowCount(3);
        for (int r = 1; r <= 2; ++r) {
            const int cells = 1 + int(random() % 3);
            QStringList row;
            for (int c = 0; c < cells; ++c)
                row.append(tokens.at(int(random() % tokens.size())));
            grid.setRowTexts(r, row);
        }
        out.append(grid);
    }
    return out;
}

// The table as the writer means it to come back: cells trimmed, rows up to their last non-blank cell.
inline QList<QStringList> meant(const Grid& grid) {
    QList<QStringList> rows;
    const int last = GETLastRow(grid);
    for (int r = 1; r <= last; ++r) {
        QStringList cells;
        for (const QString& cell : grid.rowTexts(r))
            cells.append(cell.trimmed());
        while (!cells.isEmpty() && cells.last().isEmpty())
            cells.removeLast();
        rows.append(cells);
    }
    while (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast();
    return rows;
}

struct Tally {
    int dialects = 0;
    int tables = 0;
    int lossless = 0;
    int silentLosses = 0;
    int falseAlarms = 0;
    QStringList silentExamples;
    QStringList falseAlarmExamples;
};

// Runs the matrix with `tablesPerDialect` tables per dialect, writing into `folder`.
inline Tally runMatrix(const QString& folder, int tablesPerDialect, int keepExamples = 5) {
    Tally tally;
    NullProgress progress;
    RecordingNotifier notifier;
    const QString path = folder + QStringLiteral("/t.csv");
    unsigned seed = 1;
    for (const Dialect& d : dialects()) {
        ++tally.dialects;
        for (const Grid& table : tablesFor(d, tablesPerDialect, seed++)) {
            ++tally.tables;
            // Written as a save writes it, through a plain file: the safe save's syncs would make the
            // thousands of trips slow without changing a byte.
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QString error;
            if (writeCsvGrid(table, d.save, {}, buffer, progress, error) != CsvWriteResult::Written)
                continue;
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
                continue;
            file.close();
            Grid loaded;
            if (!LoadCSVFileToaStringGrid(path, d.save.encoding, d.save.separator, d.save.container, loaded,
                                          progress, notifier))
                continue;
            const bool whole = meant(loaded) == meant(table);
            const bool warned = findCsvReadBackProblem(table, d.save).has_value();
            tally.lossless += whole ? 1 : 0;
            auto example = [&] {
                QStringList rows;
                for (const QStringList& row : meant(table))
                    rows.append(QStringLiteral("[") + row.join(QStringLiteral("][")) + u']');
                return d.name() + QStringLiteral(" table ") + rows.join(QStringLiteral(" / "));
            };
            if (!whole && !warned) {
                ++tally.silentLosses;
                if (tally.silentExamples.size() < keepExamples)
                    tally.silentExamples.append(example());
            } else if (whole && warned) {
                ++tally.falseAlarms;
                if (tally.falseAlarmExamples.size() < keepExamples)
                    tally.falseAlarmExamples.append(example());
            }
        }
    }
    return tally;
}

} // namespace readback
