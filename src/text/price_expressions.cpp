/*
 * Computes a price from cell text. Rounding tags are taken out first, the rest is split at the
 * first ">" into operations and price, the price is reduced to digits and one comma, the
 * operations are applied in order, and the result is rounded last. Between steps the price is held
 * as text in the program's number format, so each step starts from a value of at most fifteen
 * digits.
 */
#include "text/price_expressions.h"

#include "text/number_format.h"
#include "text/string_core.h"

#include <cmath>

namespace gridora::text {

namespace {

QString cleanPriceText(QStringView text) {
    QString digits;
    digits.reserve(text.size());
    for (QChar c : text) {
        if (c == QLatin1Char('.') || c == QLatin1Char(','))
            digits.append(QLatin1Char(','));
        else if (isDigitChar(c))
            digits.append(c);
    }
    // Outer commas go before the decimal one is chosen; otherwise the point of "руб." would take
    // its place. "1.234,50 руб." is "1,234,50," here and ends as "1234,50".
    qsizetype begin = 0;
    qsizetype end = digits.size();
    while (begin < end && digits[begin] == QLatin1Char(','))
        ++begin;
    while (end > begin && digits[end - 1] == QLatin1Char(','))
        --end;
    digits = digits.mid(begin, end - begin);
    const qsizetype lastComma = digits.lastIndexOf(QLatin1Char(','));
    if (lastComma > 0) {
        QString single;
        single.reserve(digits.size());
        for (qsizetype i = 0; i < digits.size(); ++i)
            if (digits[i] != QLatin1Char(',') || i == lastComma)
                single.append(digits[i]);
        digits = single;
    }
    return digits;
}

double applyOperation(double price, QChar op, double operand) {
    switch (op.unicode()) {
    case u'*':
        return price * operand;
    case u'/':
        // The NaN fails the caller's isfinite test, which leaves the price as it was before this
        // step.
        return operand == 0 ? NAN : price / operand;
    case u'+':
        return price + operand;
    case u'-':
        return price - operand;
    default:
        return price;
    }
}

} // namespace

QString strtoprice(QStringView str) {
    QString text = str.toString();
    int digit = -2;
    static const struct {
        const char16_t* tag;
        int digit;
    } kTags[] = {{u"[R-1]", -1}, {u"[R0]", 0}, {u"[R1]", 1}, {u"[R2]", 2}};
    // Tags are removed before any digits are collected, or "[R2]1500" would read as 21500. With
    // several different tags, the one latest in the table decides.
    for (const auto& t : kTags) {
        if (text.contains(QStringView(t.tag))) {
            digit = t.digit;
            text = FastReplace(text, t.tag, u"");
        }
    }

    const qsizetype gt = text.indexOf(QLatin1Char('>'));
    QStringList operations;
    for (const QString& line : splitLines(gt < 0 ? QStringView() : QStringView(text).left(gt)))
        operations.append(line.split(QLatin1Char('|')));
    const QString priceText = cleanPriceText(gt < 0 ? QStringView(text) : QStringView(text).mid(gt + 1));

    auto value = readNumber(priceText);
    if (!value)
        return QString();
    if (operations.isEmpty())
        operations.append(QStringLiteral("*1"));

    QString price = writeNumber(*value);
    // For "*1.2|+100>1 500" the price runs through "1500", "1800" and "1900".
    for (const QString& operation : operations) {
        if (operation.isEmpty())
            continue;
        const QChar op = operation[0];
        if (op != QLatin1Char('*') && op != QLatin1Char('/') && op != QLatin1Char('+') &&
            op != QLatin1Char('-'))
            continue;
        QString operandText = operation.mid(1);
        // readNumber knows only the comma, so operands may be written "1.2" or "1,2".
        operandText.replace(QLatin1Char('.'), QLatin1Char(','));
        const double operand = readNumber(ClearStringTails(QStringView(operandText))).value_or(1.0);
        const auto current = readNumber(price);
        if (!current)
            continue;
        const double next = applyOperation(*current, op, operand);
        if (std::isfinite(next))
            price = writeNumber(next);
    }

    const auto finalValue = readNumber(price);
    if (!finalValue)
        return QString();
    const double rounded = roundToDigit(*finalValue, digit);
    // Scaling a huge price can overflow while rounding; the unrounded price is returned then.
    return std::isfinite(rounded) ? writeNumber(rounded) : price;
}

} // namespace gridora::text
