/*
 * Expands "[COPY:params]source[/COPY]" blocks into a slice of their source. COPY_MACRO finds the
 * blocks, innermost first, and piece turns the body of one into its slice. Because an inner block
 * is expanded before the one around it, its result can serve as the outer block's source or
 * parameters.
 */
#include "rules/copy_macro.h"

#include "rules/logic_expression.h"
#include "text/number_format.h"
#include "text/string_core.h"

#include <algorithm>

namespace gridora::rules {

namespace {

constexpr QStringView kOpen = u"[COPY:";
constexpr QStringView kClose = u"[/COPY]";
constexpr QStringView kPos = u"{POS:";
constexpr int kMaxPosPlaceholders = 4;

// A minus sign counts too, so a plain negative number also goes through DOLogic.
bool hasArithmetic(const QString& s) {
    return s.contains(QLatin1Char('-')) || s.contains(QLatin1Char('+')) || s.contains(QLatin1Char('/')) ||
           s.contains(QLatin1Char('*'));
}

bool readOperand(const QString& raw, int& value) {
    const QString operand = hasArithmetic(raw) ? DOLogic(raw) : raw;
    return readWholeNumber(text::ClearStringTails(QStringView(operand)), value);
}

// Every "{POS:text}" (up to four) becomes the 1-based position of text in the source, 0 when absent.
QString replacePositions(QString params, const QString& source) {
    for (int n = 0; n < kMaxPosPlaceholders; ++n) {
        const qsizetype open = params.indexOf(kPos);
        if (open < 0)
            break;
        const qsizetype close = params.indexOf(QLatin1Char('}'), open + kPos.size());
        if (close < 0)
            break;
        // needle is a view into params and must be used before params.replace below changes the
        // buffer.
        const QStringView needle = QStringView(params).mid(open + kPos.size(), close - open - kPos.size());
        const qsizetype found = needle.isEmpty() ? -1 : source.indexOf(needle);
        // With source "abcd", "{POS:c}|2" becomes "3|2", which selects "cd".
        params.replace(open, close - open + 1, QString::number(found + 1));
    }
    return params;
}

QString piece(QString content) {
    content.replace(QStringLiteral("{sep}"), QStringLiteral("|"));
    // The first "]" ends the parameters. Without one the source is empty and so is the result.
    const qsizetype bracket = content.indexOf(QLatin1Char(']'));
    QString params = bracket < 0 ? content : content.left(bracket);
    const QString source = bracket < 0 ? QString() : content.mid(bracket + 1);
    const qsizetype length = source.size();

    params.replace(QStringLiteral("{LENGTH}"), QString::number(length));
    const bool fixedStart = params.contains(u"{FIXEDSTART}");
    params.remove(QStringLiteral("{FIXEDSTART}"));

    const QStringView trimmed = text::ClearStringTails(QStringView(params));
    if (trimmed == u"{HALF1}" || trimmed == u"{HALF2}") {
        // Both halves share this cut, so together they give the source exactly once; six units are
        // cut at 3.
        const auto half = static_cast<qsizetype>(text::roundHalfEven(length / 2.0));
        return trimmed == u"{HALF1}" ? source.left(half) : source.mid(half);
    }

    params = replacePositions(params, source);
    const qsizetype bar = params.indexOf(QLatin1Char('|'));
    // A single parameter is the count, not the start: "[COPY:3]abcdef[/COPY]" gives "abc".
    const QString startText = bar < 0 ? QStringLiteral("1") : params.left(bar);
    const QString countText = bar < 0 ? params : params.mid(bar + 1);
    int start = 1;
    int count = 0;
    if (!readOperand(text::ClearStringTails(startText), start))
        start = 1;
    // A count that cannot be read becomes the full length, so the slice runs to the end of the
    // source.
    qint64 wanted = readOperand(text::ClearStringTails(countText), count) ? count : length;
    if (start < 1) {
        if (fixedStart) {
            // Positions before the text use up part of the count: on "abcdef", "0|3" with
            // {FIXEDSTART} wants 3 - 1 = 2 units and gives "ab", without it "abc".
            wanted += start - 1;
            if (wanted < 0)
                wanted = 0;
        }
        start = 1;
    }
    if (wanted <= 0 || start > length)
        return QString();
    // The count is cut to what is left: start 5 and count 9 on six units take min(9, 2) = 2.
    return source.mid(start - 1, std::min<qint64>(wanted, length - start + 1));
}

} // namespace

QString COPY_MACRO(const QString& Str) {
    QString text = Str;
    QString out;
    qsizetype pos = 0;
    for (;;) {
        const qsizetype open = text.indexOf(kOpen, pos);
        const qsizetype close = open < 0 ? -1 : text.indexOf(kClose, open + kOpen.size());
        if (close < 0)
            break;
        qsizetype start = open;
        bool nested = false;
        // Moves start to the last opening before this close, which is the innermost block. The
        // openings passed over are copied out as plain text for the next pass.
        for (qsizetype inner = text.indexOf(kOpen, start + kOpen.size()); inner >= 0 && inner < close;
             inner = text.indexOf(kOpen, start + kOpen.size())) {
            start = inner;
            nested = true;
        }
        out.append(QStringView(text).mid(pos, start - pos));
        out.append(piece(text.mid(start + kOpen.size(), close - start - kOpen.size())));
        pos = close + kClose.size();
        if (nested) {
            // The opening that enclosed this block may now close: scan the whole text again.
            out.append(QStringView(text).mid(pos));
            // "[COPY:2][COPY:3]abcdef[/COPY][/COPY]" becomes "[COPY:2]abc[/COPY]" here and "ab" on
            // the next pass.
            text = std::move(out);
            out = QString();
            pos = 0;
        }
    }
    // pos is still 0 when this pass expanded no block; out is then empty and text is the full
    // result.
    if (pos == 0)
        return text;
    out.append(QStringView(text).mid(pos));
    return out;
}

} // namespace gridora::rules
