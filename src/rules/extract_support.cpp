/*
 * Searches for exact texts, expands line markers, reads counts and cuts templates into literal
 * pieces that are later joined around a value.
 */
#include "rules/extract_support.h"

#include "text/string_core.h"

namespace gridora::rules::detail {

qsizetype findExact(QStringView str, QStringView what, qsizetype from) {
    // An empty text would match at every position, and the loop in TemplateParts would then never
    // advance.
    if (what.isEmpty() || from < 0 || from > str.size())
        return -1;
    return str.indexOf(what, from);
}

QString expandLineMarkers(const QString& str) {
    QString out = text::FastReplace(str, u"{br}", u"\r\n", true, true);
    return text::FastReplace(out, u"{sep}", u"|", true, true);
}

int readCount(QStringView str) {
    bool ok = false;
    const int n = text::ClearStringTails(str).toInt(&ok);
    return ok && n > 0 ? n : 0;
}

TemplateParts::TemplateParts(QStringView templ, QStringView marker) {
    qsizetype from = 0;
    // n markers give n + 1 pieces, so pieces_.first() is valid even without a marker. With marker
    // "#", "a#b#" gives "a", "b" and "": a value of length 5 fills to 2 + 2 * 5 = 12.
    for (qsizetype at = findExact(templ, marker); at >= 0; at = findExact(templ, marker, from)) {
        pieces_.append(templ.mid(from, at - from).toString());
        from = at + marker.size();
    }
    pieces_.append(templ.mid(from).toString());
    for (const QString& piece : pieces_)
        fixedLength_ += piece.size();
}

void TemplateParts::appendFilled(QString& out, QStringView value) const {
    out.append(pieces_.first());
    for (qsizetype i = 1; i < pieces_.size(); ++i) {
        out.append(value);
        out.append(pieces_[i]);
    }
}

} // namespace gridora::rules::detail
