/*
 * Searches lists of items and takes separated texts apart, keeping nothing between calls. Both
 * searches return indexes in ascending order and find nothing when there is no text or word to
 * look for. The two list functions trim the pieces and drop empty ones, so a position counts only
 * the pieces that remain.
 */
#include "app/tool_texts.h"

#include "text/string_core.h"

#include <QSet>

namespace gridora::app {

namespace {

// Any non-letter ends a word, so "ab1c" gives "ab" and "c".
QSet<QString> lowerWords(const QString& text) {
    QSet<QString> words;
    QString word;
    for (QChar c : text) {
        if (c.isLetter()) {
            word += text::lowerUnit(c);
        } else if (!word.isEmpty()) {
            words.insert(word);
            word.clear();
        }
    }
    // A word that runs to the end of the text has no non-letter after it to store it.
    if (!word.isEmpty())
        words.insert(word);
    return words;
}

} // namespace

QList<int> SearchToLB(const QStringList& items, const QString& text) {
    QList<int> found;
    const QString wanted = text::lowerCaseUnits(text::ClearStringTails(text));
    if (wanted.isEmpty())
        return found;
    for (int i = 0; i < items.size(); ++i)
        if (text::lowerCaseUnits(items.at(i)).contains(wanted))
            found.append(i);
    return found;
}

QList<int> itemsSharingAWord(const QString& item, const QStringList& items) {
    QList<int> found;
    const QSet<QString> words = lowerWords(item);
    if (words.isEmpty())
        return found;
    for (int i = 0; i < items.size(); ++i)
        if (lowerWords(items.at(i)).intersects(words))
            found.append(i);
    return found;
}

QString GetFirstAndSplitToLB(const QString& text, const QString& separator, QStringList& lines) {
    lines.clear();
    QString sep = separator == QStringLiteral(" ") ? separator : text::ClearStringTails(separator);
    // Replaced after the trimming, which could otherwise take the line break away.
    sep.replace(QStringLiteral("{br}"), QStringLiteral("\r\n"));
    if (sep.isEmpty())
        return text::ClearStringTails(text);
    QString all = text;
    all.replace(sep, QStringLiteral("\r\n"));
    for (const QString& raw : text::splitLines(all)) {
        QString line = text::ClearStringTails(raw);
        // Only one mark goes: "a;;" becomes "a;", and a lone ";" becomes empty and is dropped
        // below.
        if (line.endsWith(u';') || line.endsWith(u','))
            line.chop(1);
        if (!line.isEmpty())
            lines.append(line);
    }
    return lines.value(0);
}

QString DeleteEntryByIndex(const QString& text, int index, const QString& separator) {
    if (separator.isEmpty())
        return text;
    QStringList items;
    for (const QString& raw : text.split(separator)) {
        const QString item = text::ClearStringTails(raw);
        if (!item.isEmpty())
            items.append(item);
    }
    // The index counts kept items: in "a,,b" index 1 is "b".
    if (index < 0 || index >= items.size())
        return text;
    items.removeAt(index);
    return items.join(u',');
}

} // namespace gridora::app
