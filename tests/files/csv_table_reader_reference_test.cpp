// The streaming reader against a plain, position-by-position reading of the same rules on the whole
// text, over random texts and with the file read in pieces as small as one byte.
#include "files/csv_table_reader.h"
#include "files_test_support.h"

#include "text/string_core.h"

#include <QRandomGenerator>

using namespace gridora::files;
using Rows = QList<QStringList>;

namespace {

// The text as the file tools see it: lines joined by CR LF, leading empty lines dropped, no final break.
QString normalised(const QString& file) {
    QString text;
    for (const QString& line : gridora::text::splitLines(file)) {
        if (text.isEmpty())
            text = line;
        else
            text += "\r\n" + line;
    }
    return text;
}

Rows referenceRows(const QString& file, const QString& sep, const QString& quote) {
    const QString text = normalised(file);
    const qsizetype n = text.size();
    const qsizetype q = quote.size();
    Rows rows;
    qsizetype i = 0, s = 0;
    int row = 0, col = 0;
    QString t;
    auto store = [&](qsizetype end) {
        while (rows.size() <= row)
            rows.append(QStringList());
        while (rows[row].size() <= col)
            rows[row].append(QString());
        if (t.isEmpty())
            t = end > s ? text.mid(s, end - s) : QString();
        if (q > 0)
            t.replace(quote + quote, quote);
        rows[row][col] = t;
        t.clear();
    };
    while (i < n) {
        if (QStringView(text).mid(i).startsWith(sep)) {
            store(i);
            s = i + sep.size();
            i += sep.size() - 1;
            ++col;
        }
        if (text[i] == u'\r' && i + 1 < n && text[i + 1] == u'\n') {
            store(i);
            s = i + 2;
            i += 1;
            col = 0;
            ++row;
        }
        if (q > 0 && QStringView(text).mid(i).startsWith(quote)) {
            qsizetype k = i + q, found = -1;
            while (k < n) {
                if (QStringView(text).mid(k).startsWith(quote + quote)) {
                    k += 2 * q;
                } else if (QStringView(text).mid(k).startsWith(quote)) {
                    found = k;
                    break;
                } else {
                    ++k;
                }
            }
            if (found >= 0) {
                t = text.mid(i + q, found - i - q);
                s = found + q;
                i = found + q - 1;
            }
        }
        if (i == n - 1)
            store(i + 1);
        ++i;
    }
    // Trailing rows without text go, unless no row has text.
    qsizetype last = rows.size() - 1;
    auto hasText = [](const QStringList& r) {
        for (const QString& c : r)
            if (!c.isEmpty())
                return true;
        return false;
    };
    while (last >= 0 && !hasText(rows[last]))
        --last;
    if (last >= 0)
        rows.resize(last + 1);
    return rows;
}

} // namespace

TEST(CsvTableReaderReference, RandomTextsInAnyPieceSize) {
    QRandomGenerator random(20261212);
    const QStringList alphabet = {"a", "ж", ";", "|", "\"", "'", "\r", "\n", " ", "\r\n"};
    const QList<QPair<QString, QString>> dialects = {{";", "\""}, {"||", "\""}, {"ж;", "''"}, {";", ""}};
    FilesFolder folder;
    const QString path = folder.path("r.csv");
    for (int round = 0; round < 1500; ++round) {
        QString file;
        const int length = int(random.bounded(40));
        for (int k = 0; k < length; ++k)
            file += alphabet.at(int(random.bounded(alphabet.size())));
        const auto& [sep, quote] = dialects.at(round % dialects.size());
        folder.write("r.csv", file.toUtf8());
        const Rows expected = referenceRows(file, sep, quote);
        for (qint64 piece : {qint64(1), qint64(2), qint64(3), qint64(7), kTablePieceSize}) {
            CsvTableReader reader(path, 3, sep, quote, piece);
            Rows rows;
            CsvRow row;
            while (reader.next(row))
                rows.append(row.texts());
            ASSERT_EQ(rows, expected) << "text: " << file.toStdString() << " separator: " << sep.toStdString()
                                      << " quote: " << quote.toStdString() << " piece: " << piece;
        }
    }
}
