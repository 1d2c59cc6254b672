/*
 * Picks one of two rules by testing whether a text holds a condition. The line is cut from its end
 * towards its start, so that what is left in body is the condition alone.
 */
#include "rules/ifhas.h"

#include "text/string_core.h"

namespace gridora::rules {

namespace {

// Cuts the text after the first marker out of body into the result; "" without the marker.
QString cutAfter(QString& body, QStringView marker) {
    const qsizetype at = body.indexOf(marker);
    if (at < 0)
        return QString();
    QString tail = body.mid(at + marker.size());
    body.truncate(at);
    return tail;
}

} // namespace

QString IfHasProceed(const QString& Element, const QString& Str) {
    constexpr QStringView kIfHas = u"{ifhas}";
    const qsizetype at = Element.indexOf(kIfHas);
    if (at < 0)
        return Element;
    QString body = Element.mid(at + kIfHas.size());
    // Cutting "{else}" first keeps the else rule out of the then rule: "x{then}A{else}B" gives
    // "B", then "A", and leaves "x".
    const QString elseRule = cutAfter(body, u"{else}");
    const QString thenRule = cutAfter(body, u"{then}");
    QString tested = Str;
    if (body.contains(u"{where}"))
        tested = cutAfter(body, u"{where}");

    QString condition = text::lowerCaseUnits(body);
    condition.replace(QStringLiteral("{br}"), QStringLiteral("\r\n"));
    condition.replace(QStringLiteral("{sep}"), QStringLiteral("|"));

    // An empty condition counts as not met, although every text contains the empty string.
    bool holds = false;
    if (condition.contains(u"{anytext}"))
        holds = !tested.isEmpty();
    else
        holds = !condition.isEmpty() && text::lowerCaseUnits(tested).contains(condition);
    return holds ? thenRule : elseRule;
}

} // namespace gridora::rules
