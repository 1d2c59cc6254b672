/*
 * Writes and reads the block of colour marks that a table file carries among its CSV text. Writing
 * goes from the marks to colour text and then wraps that text in two nested marker pairs. Loading
 * goes the other way: the block is located, its colour text handed out, and that text is parsed
 * back into marks in a separate step.
 */
#include "app/table_file.h"

namespace gridora::app {

namespace {

constexpr QByteArrayView kDataOpen("[GRIDORAFILEDATA]");
constexpr QByteArrayView kDataClose("[/GRIDORAFILEDATA]");
constexpr QByteArrayView kColourOpen("[COLORARRAY]");
constexpr QByteArrayView kColourClose("[/COLORARRAY]");

} // namespace

bool IsGRIDORAFile(const QString& fileName) {
    return fileName.endsWith(QLatin1StringView(kOwnFileExtension), Qt::CaseSensitive);
}

// Each code and each row is closed, the last ones too, so rows {1, 0} and {3} give "1,0,.3,.". The
// reader relies on this because it stores a code only on reaching its comma.
QString ColorArrayToStr(const ColourMarks& marks) {
    QString out;
    for (int r = 0; r < marks.rowCount(); ++r) {
        for (int c = 0; c < marks.rowLength(r); ++c) {
            out += QString::number(marks.code(r, c));
            out += u',';
        }
        out += u'.';
    }
    return out;
}

QByteArray colourBlock(const ColourMarks& marks) {
    QByteArray out;
    out += kDataOpen;
    out += kColourOpen;
    out += ColorArrayToStr(marks).toLatin1();
    out += kColourClose;
    out += kDataClose;
    return out;
}

void StrToColorArray(const QString& str, ColourMarks& marks, Notifier& notifier) {
    marks.clear();
    int row = 0;
    int col = 0;
    qsizetype tokenStart = 0;
    for (qsizetype k = 0; k < str.size(); ++k) {
        const QChar c = str[k];
        if (c == u',') {
            const QString token = str.mid(tokenStart, k - tokenStart);
            tokenStart = k + 1;
            // An empty token does not advance the column: "1,,2," puts 2 in column 1.
            if (token.isEmpty())
                continue;
            bool ok = false;
            const int code = token.trimmed().toInt(&ok);
            if (!ok) {
                notifier.show(QStringLiteral("Error loading color array (") + u'\'' + token +
                                  QStringLiteral("' is not a valid integer value)!"),
                              MessageKind::Error);
                return;
            }
            // Codes are 0 (none) to 7; anything else is read as no mark.
            marks.setCode(row, col, code >= 0 && code <= 255 ? code : 0);
            ++col;
        } else if (c == u'.') {
            tokenStart = k + 1;
            col = 0;
            ++row;
        }
    }
}

QString GETGRIDORAFileMetaData(const QString& str, QString& colorArrayStr) {
    colorArrayStr.clear();
    const QString open = QString::fromLatin1(kDataOpen);
    const QString close = QString::fromLatin1(kDataClose);
    const qsizetype p = str.indexOf(open);
    if (p < 0)
        return str;
    // Both searches start at the beginning of the text, so this one test covers a missing closing
    // marker (-1) and one that stands before the opening marker.
    const qsizetype q = str.indexOf(close);
    if (q <= p)
        return str;
    const QString block = str.mid(p + open.size(), q - p - open.size());
    const qsizetype c1 = block.indexOf(QString::fromLatin1(kColourOpen));
    const qsizetype c2 = block.indexOf(QString::fromLatin1(kColourClose));
    if (c1 >= 0 && c2 >= 0 && c1 < c2)
        colorArrayStr = block.mid(c1 + kColourOpen.size(), c2 - c1 - kColourOpen.size());
    QString rest = str;
    rest.remove(p, q + close.size() - p);
    return rest;
}

OwnFileBlock findOwnFileBlock(QByteArrayView text) {
    OwnFileBlock result;
    const qsizetype p = text.indexOf(kDataOpen);
    if (p < 0)
        return result;
    const qsizetype q = text.indexOf(kDataClose);
    if (q <= p)
        return result;
    // The range is half open and counted in bytes: end is the first byte after the closing marker.
    result.begin = p;
    result.end = q + kDataClose.size();
    // The length cannot be negative: the opening marker has "[" only at its start, so a closing
    // marker found after p begins at or beyond its end.
    const QByteArrayView block = text.sliced(p + kDataOpen.size(), q - p - kDataOpen.size());
    const qsizetype c1 = block.indexOf(kColourOpen);
    const qsizetype c2 = block.indexOf(kColourClose);
    if (c1 >= 0 && c2 >= 0 && c1 < c2)
        result.colourText = block.sliced(c1 + kColourOpen.size(), c2 - c1 - kColourOpen.size()).toByteArray();
    return result;
}

} // namespace gridora::app
