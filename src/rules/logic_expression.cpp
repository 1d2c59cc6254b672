/*
 * Expressions are evaluated by rewriting their own text until nothing is left to carry out.
 * DOLogic replaces the innermost pair of parentheses by its value, one pair a round, and hands
 * text without pairs to DOLogic_Inner. That removes blanks and runs passes over one string:
 * arithmetic, then comparisons, then "and" and "or". A pass splices its result over the two
 * operands, so the next one reads it as an operand, and precedence is simply the order of the
 * passes. Text literals take a separate path that yields a truth value at once.
 */
#include "rules/logic_expression.h"

#include "text/string_core.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace gridora::rules {

namespace {

using text::isDigitChar;
using text::IsItRealNumber;
using text::MakeRealNumber;

// These results go back into the expression as operands. They hold no operator character,
// parenthesis, "and" or "or", so later passes keep them whole; a new spelling would have to do the
// same.
const QString kTrue = QStringLiteral("{TRUE}");
const QString kFalse = QStringLiteral("{FALSE}");
constexpr QStringView kTextOpen = u"[TEXT]";
constexpr QStringView kTextClose = u"[/TEXT]";

bool isOperatorChar(QChar c) {
    switch (c.unicode()) {
    case u'+':
    case u'*':
    case u'/':
    case u'>':
    case u'<':
    case u'=':
    case u'-':
        return true;
    default:
        return false;
    }
}

// Asks for no word boundary, since DOLogic_Inner has removed the blanks: "5>3 and 2=2" arrives as
// "5>3and2=2". An index out of range gives false, so callers can probe without checks.
bool isWordAt(const QString& e, qsizetype i, QStringView word) {
    return i >= 0 && i + word.size() <= e.size() &&
           QStringView(e).mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

// "and" or "or" ending right before position i.
qsizetype logicWordEndingAt(const QString& e, qsizetype i) {
    if (isWordAt(e, i - 3, u"and"))
        return 3;
    if (isWordAt(e, i - 2, u"or"))
        return 2;
    return 0;
}

qsizetype logicWordAt(const QString& e, qsizetype i) {
    if (isWordAt(e, i, u"and"))
        return 3;
    if (isWordAt(e, i, u"or"))
        return 2;
    return 0;
}

// A "-" at position i is a sign when nothing or another operator stands before it.
bool isSignAt(const QString& e, qsizetype i) {
    return e[i] == QLatin1Char('-') && (i == 0 || isOperatorChar(e[i - 1]));
}

// Start of the operand that ends right before position opPos.
qsizetype leftOperandStart(const QString& e, qsizetype opPos, bool logicWords) {
    // A "-" joins the operand only as a sign: the left side of "*" is "-3" in "-3*2" but "3" in
    // "5-3*2", where the "-" follows a digit.
    qsizetype j = opPos;
    while (j > 0 && !isOperatorChar(e[j - 1]) && !(logicWords && logicWordEndingAt(e, j) > 0))
        --j;
    if (j > 0 && isSignAt(e, j - 1))
        --j;
    return j;
}

// End (exclusive) of the operand that begins at position from.
qsizetype rightOperandEnd(const QString& e, qsizetype from, bool logicWords) {
    qsizetype k = from;
    // Stepped over first, because the loop would stop at the sign and leave "2*-3" with an empty
    // right operand.
    if (k < e.size() && e[k] == QLatin1Char('-'))
        ++k;
    while (k < e.size() && !isOperatorChar(e[k]) && !(logicWords && logicWordAt(e, k) > 0))
        ++k;
    return k;
}

// Fixed notation with up to 15 significant digits (at most 18 decimals), "," as the decimal separator.
QString formatNumber(double v) {
    if (!std::isfinite(v))
        return QString();
    if (v == 0)
        return QStringLiteral("0");
    // For 123,45 the exponent is 2, so 12 decimals are printed and the zeros trimmed. Fixed
    // notation is needed because a later pass would take the sign in "1e-05" for an operator.
    const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(v))));
    const int decimals = std::clamp(14 - exponent, 0, 18);
    QString s = QString::number(v, 'f', decimals);
    // Zeros are trimmed only behind a decimal point; 100 has to keep its own.
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    // A tiny negative value that rounds away at 18 decimals arrives here as "-0".
    if (s == QLatin1String("-0"))
        return QStringLiteral("0");
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

// A side that is not a number is dropped along with the operator, so "5*abc" gives "5"; with no
// number at all the result is empty. Division by zero gives 0.
QString arithmetic(QChar op, const QString& left, const QString& right) {
    const bool leftNumber = IsItRealNumber(left);
    const bool rightNumber = IsItRealNumber(right);
    if (leftNumber && rightNumber) {
        const double a = MakeRealNumber(left);
        const double b = MakeRealNumber(right);
        switch (op.unicode()) {
        case u'*':
            return formatNumber(a * b);
        case u'/':
            return formatNumber(b == 0 ? 0 : a / b);
        case u'-':
            return formatNumber(a - b);
        default:
            return formatNumber(a + b);
        }
    }
    if (leftNumber)
        return formatNumber(MakeRealNumber(left));
    if (rightNumber)
        return formatNumber(MakeRealNumber(right));
    return QString();
}

// Puts result in place of e[from, to); a sign of the result right after a "-" turns both into "+".
qsizetype splice(QString& e, qsizetype from, qsizetype to, QString result) {
    // In "5-2*-3" the product is "-6"; merging its sign with the "-" before it leaves "5+6", which
    // the "+" pass turns into 11.
    if (from > 0 && e[from - 1] == QLatin1Char('-') && result.startsWith(QLatin1Char('-'))) {
        e[from - 1] = QLatin1Char('+');
        result.remove(0, 1);
    }
    e.replace(from, to - from, result);
    return from;
}

// One left-to-right pass carrying out the operators in ops; an operator counts only after a digit.
void arithmeticPass(QString& e, QStringView ops) {
    bool digitSeen = false;
    for (qsizetype i = 0; i < e.size(); ++i) {
        const QChar c = e[i];
        if (isDigitChar(c)) {
            digitSeen = true;
            continue;
        }
        // Until a digit has been met an operator is plain text, so "abc-5" stays as it is.
        if (!digitSeen || !ops.contains(c) || isSignAt(e, i))
            continue;
        const qsizetype from = leftOperandStart(e, i, false);
        const qsizetype to = rightOperandEnd(e, i + 1, false);
        const QString result = arithmetic(c, e.mid(from, i - from), e.mid(i + 1, to - i - 1));
        // Resumes at the start of the result, which makes it the left operand of the next
        // operator: "8/2*2" becomes "4*2", then "8".
        i = splice(e, from, to, result) - 1;
    }
}

bool isBool(const QString& s) {
    return s == kTrue || s == kFalse;
}

bool compareBy(QStringView op, int order) {
    if (op == u">=")
        return order >= 0;
    if (op == u"<=")
        return order <= 0;
    if (op == u"<>")
        return order != 0;
    if (op == u"<")
        return order < 0;
    if (op == u"=")
        return order == 0;
    return order > 0;
}

// Two numbers are ordered by value, so 9 is below 10. If either is not a number, both are compared
// as text, and "10" sorts below "9a".
int orderOf(const QString& a, const QString& b) {
    if (IsItRealNumber(a) && IsItRealNumber(b)) {
        const double x = MakeRealNumber(a);
        const double y = MakeRealNumber(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return a.compare(b);
}

// For "and" and "or", an operand other than exactly "{TRUE}" counts as false, even a bare 1.
// Otherwise a truth value is compared as text, where "{FALSE}" sorts below "{TRUE}".
QString logic(QStringView op, const QString& left, const QString& right) {
    if (op == u"and")
        return left == kTrue && right == kTrue ? kTrue : kFalse;
    if (op == u"or")
        return left == kTrue || right == kTrue ? kTrue : kFalse;
    if (isBool(left) || isBool(right))
        return compareBy(op, left.compare(right)) ? kTrue : kFalse;
    return compareBy(op, orderOf(left, right)) ? kTrue : kFalse;
}

void comparisonPass(QString& e, QStringView op) {
    const bool word = op == u"and" || op == u"or";
    for (qsizetype i = 0; i < e.size(); ++i) {
        if (!(word ? isWordAt(e, i, op) : QStringView(e).mid(i).startsWith(op)))
            continue;
        // Operands also end at logic words here: in "5>3and2=2" the "=" pass finds "2" on its
        // left, not "3and2".
        const qsizetype from = leftOperandStart(e, i, true);
        const qsizetype to = rightOperandEnd(e, i + op.size(), true);
        const QString left = text::ClearStringTails(e.mid(from, i - from));
        const QString right = text::ClearStringTails(e.mid(i + op.size(), to - i - op.size()));
        i = splice(e, from, to, logic(op, left, right)) - 1;
    }
}

// Compares the first two literals as text, even when they look like numbers: 10 is below 9 here. A
// missing second literal or operator gives "{FALSE}".
QString compareLiterals(const QString& Str) {
    const qsizetype a0 = Str.indexOf(kTextOpen);
    const qsizetype a1 = Str.indexOf(kTextClose, a0 + kTextOpen.size());
    if (a1 < 0)
        return kFalse;
    const qsizetype b0 = Str.indexOf(kTextOpen, a1 + kTextClose.size());
    const qsizetype b1 = b0 < 0 ? -1 : Str.indexOf(kTextClose, b0 + kTextOpen.size());
    if (b1 < 0)
        return kFalse;
    const QString first = Str.mid(a0 + kTextOpen.size(), a1 - a0 - kTextOpen.size());
    const QString second = Str.mid(b0 + kTextOpen.size(), b1 - b0 - kTextOpen.size());
    const QStringView between = QStringView(Str).mid(a1 + kTextClose.size(), b0 - a1 - kTextClose.size());
    // The two-character operators come first, since "<=" also contains "<" and "=".
    for (QStringView op : {u">=", u"<=", u"<>", u">", u"<", u"="}) {
        if (between.contains(op))
            return compareBy(op, first.compare(second)) ? kTrue : kFalse;
    }
    return kFalse;
}

} // namespace

// value is written only on success, so a caller's default survives a failed read.
bool readWholeNumber(QStringView str, int& value) {
    qsizetype i = 0;
    bool negative = false;
    if (i < str.size() && (str[i] == QLatin1Char('-') || str[i] == QLatin1Char('+'))) {
        negative = str[i] == QLatin1Char('-');
        ++i;
    }
    if (i == str.size())
        return false;
    qint64 v = 0;
    for (; i < str.size(); ++i) {
        if (!isDigitChar(str[i]))
            return false;
        v = v * 10 + (str[i].unicode() - u'0');
        // Stopping here keeps v far from overflow however long the input is. 2147483648 itself
        // must pass, as it is the magnitude of the lowest int; the range check below rejects it
        // when positive.
        if (v > qint64(1) << 31)
            return false;
    }
    v = negative ? -v : v;
    if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min())
        return false;
    value = static_cast<int>(v);
    return true;
}

QString DOLogic_Inner(const QString& Str) {
    // One literal sends the whole string down this path, so a literal comparison joined to others
    // by "and" needs its own parentheses; DOLogic then puts its truth value in place first.
    if (Str.contains(kTextOpen))
        return compareLiterals(Str);

    QString e;
    e.reserve(Str.size());
    for (QChar c : Str) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\r') && c != QLatin1Char('\n') &&
            c != QLatin1Char('\t'))
            e.append(c);
    }
    // Repeats because one round only shortens a longer run: "++++" becomes "++" first, then "+".
    while (e.contains(u"--") || e.contains(u"++")) {
        e.replace(QStringLiteral("--"), QStringLiteral("-"));
        e.replace(QStringLiteral("++"), QStringLiteral("+"));
    }

    // Multiplication and division share one pass, so that 8/2*2 is 8.
    arithmeticPass(e, u"*/");
    // Subtraction goes before addition: "10-3+2" becomes "7+2" and then 9, while adding first
    // would give "10-5".
    arithmeticPass(e, u"-");
    arithmeticPass(e, u"+");
    // ">=", "<=" and "<>" must be used up before their single characters are looked for. "and"
    // before "or" makes it bind tighter.
    for (QStringView op : {u">=", u"<=", u"<>", u"<", u"=", u">", u"and", u"or"})
        comparisonPass(e, op);
    return e;
}

// Each round removes one pair, so the loop ends: "2*(1+(5-2))" becomes "2*(1+3)", then "2*4", then
// "8".
QString DOLogic(const QString& Str) {
    QString e = Str;
    for (;;) {
        qsizetype open = -1;
        qsizetype close = -1;
        for (qsizetype i = 0; i < e.size(); ++i) {
            if (QStringView(e).mid(i).startsWith(kTextOpen)) {
                const qsizetype end = e.indexOf(kTextClose, i + kTextOpen.size());
                if (end < 0)
                    return QString();
                // Jumps over the literal, so parentheses inside it stay text.
                i = end + kTextClose.size() - 1;
            } else if (e[i] == QLatin1Char('(')) {
                // Overwritten by each later "(", so the first ")" meets the innermost one. A ")"
                // with no "(" before it is passed over.
                open = i;
            } else if (e[i] == QLatin1Char(')') && open >= 0) {
                close = i;
                break;
            }
        }
        if (close < 0)
            return DOLogic_Inner(e);
        e.replace(open, close - open + 1, DOLogic_Inner(e.mid(open + 1, close - open - 1)));
    }
}

} // namespace gridora::rules
