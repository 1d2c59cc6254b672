/*
 * Splits a text into lines, asks a callback which part of each line to keep or whether to drop it,
 * and joins the kept parts with CR LF. The public functions differ only in that callback, so line
 * breaks are handled in one loop.
 */
#include "text/text_lines.h"

#include "text/string_core.h"

namespace gridora::text {

namespace {

template <typename Keep> QString rebuildLines(QStringView str, Keep&& transform) {
    QString out;
    out.reserve(str.size() + 2);
    const qsizetype n = str.size();
    qsizetype start = 0;
    auto addLine = [&](QStringView line) {
        QStringView kept;
        if (transform(line, kept)) {
            out.append(kept);
            out.append(u"\r\n");
        }
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = str[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        addLine(str.mid(start, i - start));
        // The LF of a CR LF pair is skipped so that the pair ends one line: "a\r\nb" gives "a" and
        // "b" with no empty line between.
        if (c == QLatin1Char('\r') && i + 1 < n && str[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // A text that ends in a break has start == n here and gets no extra line: "a\n" becomes
    // "a\r\n", while "a" also becomes "a\r\n".
    if (start < n)
        addLine(str.mid(start));
    return out;
}

} // namespace

QString delprobelsonstartstrings(QStringView str) {
    return rebuildLines(str, [](QStringView line, QStringView& kept) {
        qsizetype b = 0;
        while (b < line.size() && isBlankChar(line[b]))
            ++b;
        kept = line.mid(b);
        return true;
    });
}

QString delprobelsonendstrings(QStringView str) {
    return rebuildLines(str, [](QStringView line, QStringView& kept) {
        qsizetype e = line.size();
        while (e > 0 && isBlankChar(line[e - 1]))
            --e;
        kept = line.left(e);
        return true;
    });
}

QString delstrall(QStringView str) {
    return rebuildLines(str, [](QStringView line, QStringView& kept) {
        for (QChar c : line) {
            if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\r') &&
                c != QLatin1Char('\n')) {
                kept = line;
                return true;
            }
        }
        return false;
    });
}

QString trimLinesDropEmpty(QStringView str) {
    return rebuildLines(str, [](QStringView line, QStringView& kept) {
        kept = ClearStringTails(line);
        return !kept.isEmpty();
    });
}

} // namespace gridora::text
