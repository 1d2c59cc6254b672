#include "rules/random_words.h"

#include "rules/boundaried_part.h"

#include <QStringList>

namespace gridora::rules {

namespace {

constexpr QStringView kOpen = u"[RANDOMWORD]";
constexpr QStringView kClose = u"[/RANDOMWORD]";
constexpr QStringView kDelimiterOpen = u"{DELIMITER}";
constexpr QStringView kDelimiterClose = u"{/DELIMITER}";

QString choose(QString content, text::RandomSource& random) {
    const QString open = kDelimiterOpen.toString(), close = kDelimiterClose.toString();
    QString delimiter = GETBoundariedPartOfTheString(content, open, close);
    content = CutBoundariedPartOfTheString(content, open, close);
    // An empty delimiter would split nothing (or everything): the default one serves instead.
    if (delimiter.isEmpty())
        delimiter = QStringLiteral("|");
    const QStringList alternatives = content.split(delimiter, Qt::SkipEmptyParts);
    if (alternatives.isEmpty())
        return QString();
    return alternatives.at(random.below(int(alternatives.size())));
}

} // namespace

QString ElevateRandomWordsMACRO(const QString& Str, text::RandomSource& random) {
    QString out;
    qsizetype pos = 0;
    for (;;) {
        const qsizetype open = Str.indexOf(kOpen, pos);
        const qsizetype close = open < 0 ? -1 : Str.indexOf(kClose, open + kOpen.size());
        if (close < 0)
            break;
        out.append(QStringView(Str).mid(pos, open - pos));
        out.append(choose(Str.mid(open + kOpen.size(), close - open - kOpen.size()), random));
        pos = close + kClose.size();
    }
    if (pos == 0)
        return Str;
    out.append(QStringView(Str).mid(pos));
    return out;
}

QString ElevateRandomWordsMACRO(const QString& Str) {
    return ElevateRandomWordsMACRO(Str, text::systemRandom());
}

} // namespace gridora::rules
