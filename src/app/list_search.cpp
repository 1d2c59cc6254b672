#include "app/list_search.h"

#include "text/letter_classes.h"
#include "text/string_core.h"

namespace gridora::app {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

QString foundCaption(int count) {
    return QStringLiteral("Найдено: ") + QString::number(count);
}

QStringList GETWordsFromStrToSL(const QString& Str) {
    QStringList words;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= Str.size(); ++i) {
        const bool letter = i < Str.size() && text::isLetterChar(Str.at(i));
        if (letter && start < 0)
            start = i;
        else if (!letter && start >= 0) {
            words.append(Str.mid(start, i - start).toLower());
            start = -1;
        }
    }
    return words;
}

std::optional<TextSpan> SelectSELine(const QString& text, int LineIndex) {
    if (LineIndex < 0)
        return std::nullopt;
    qsizetype start = 0;
    for (int line = 0; line < LineIndex; ++line) {
        const qsizetype br = text.indexOf(kCrLf, start);
        if (br < 0)
            return std::nullopt;
        start = br + 2;
    }
    if (start > text.size())
        return std::nullopt;
    qsizetype end = text.indexOf(kCrLf, start);
    if (end < 0)
        end = text.size();
    return TextSpan{int(start), int(std::max<qsizetype>(1, end - start))};
}

bool IsSeparatedEntryHere(QStringView What, QStringView Where, QStringView SepValue) {
    if (SepValue.isEmpty() || Where.isEmpty())
        return false;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = Where.indexOf(SepValue, from);
        const QStringView piece = Where.mid(from, at < 0 ? -1 : at - from);
        if (text::ClearStringTails(piece) == What)
            return true;
        if (at < 0)
            return false;
        from = at + SepValue.size();
    }
}

} // namespace gridora::app
