#include "app/list_search.h"

#include "text/letter_classes.h"
#include "text/string_core.h"

#include <QSet>

namespace gridora::app {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

QString foundCaption(int count) {
    return QStringLiteral("Найдено: ") + QString::number(count);
}

QString GetFirstAndSplitToLB(const QString& Str, const QString& Separator, QStringList& entries) {
    entries.clear();
    QString separator = Separator == QStringLiteral(" ") ? Separator : text::ClearStringTails(Separator);
    separator.replace(QStringLiteral("{br}"), kCrLf);
    if (separator.isEmpty())
        return text::ClearStringTails(Str);
    QString joined = Str;
    joined.replace(separator, kCrLf);
    QString first;
    for (const QString& line : text::SplitLines(joined)) {
        QStringView entry = text::ClearStringTails(QStringView(line));
        if (entry.endsWith(u';') || entry.endsWith(u','))
            entry.chop(1);
        if (entry.isEmpty())
            continue;
        if (entries.isEmpty())
            first = entry.toString();
        entries.append(entry.toString());
    }
    return first;
}

QStringList GETWordsFromStrToSL(const QString& Str) {
    QStringList words;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= Str.size(); ++i) {
        const bool letter = i < Str.size() && text::IsLetterChar(Str.at(i));
        if (letter && start < 0)
            start = i;
        else if (!letter && start >= 0) {
            words.append(Str.mid(start, i - start).toLower());
            start = -1;
        }
    }
    return words;
}

QList<int> entriesSharingWord(const QString& chosen, const QStringList& entries) {
    QList<int> hits;
    const QStringList chosenWords = GETWordsFromStrToSL(chosen);
    if (chosenWords.isEmpty())
        return hits;
    const QSet<QString> wanted(chosenWords.begin(), chosenWords.end());
    for (int i = 0; i < entries.size(); ++i) {
        for (const QString& word : GETWordsFromStrToSL(entries.at(i))) {
            if (wanted.contains(word)) {
                hits.append(i);
                break;
            }
        }
    }
    return hits;
}

QList<int> entriesContaining(const QString& Str, const QStringList& entries) {
    QList<int> hits;
    const QString wanted = text::ClearStringTails(Str.toLower());
    if (wanted.isEmpty())
        return hits;
    for (int i = 0; i < entries.size(); ++i)
        if (entries.at(i).toLower().contains(wanted))
            hits.append(i);
    return hits;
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

QString DeleteEntryByIndex(const QString& Str, int EntryIndex, const QString& Sep) {
    if (Sep.isEmpty())
        return Str;
    QStringList kept;
    for (QStringView piece : QStringView(Str).split(Sep)) {
        const QStringView entry = text::ClearStringTails(piece);
        if (!entry.isEmpty())
            kept.append(entry.toString());
    }
    if (EntryIndex < 0 || EntryIndex >= kept.size())
        return Str;
    kept.removeAt(EntryIndex);
    return kept.join(u',');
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
