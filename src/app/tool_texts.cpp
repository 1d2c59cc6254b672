#include "app/tool_texts.h"

#include "text/string_core.h"

#include <QDir>
#include <QSet>

namespace gridora::app {

namespace {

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
    if (!word.isEmpty())
        words.insert(word);
    return words;
}

} // namespace

bool IsURL(const QString& text) {
    const QString t = text::lowerCaseUnits(text::ClearStringTails(text));
    return t.startsWith(QStringLiteral("http://")) || t.startsWith(QStringLiteral("https://"));
}

bool IsIMGURL(const QString& text) {
    if (!IsURL(text))
        return false;
    const QString t = text::lowerCaseUnits(text::ClearStringTails(text));
    qsizetype first = -1;
    qsizetype length = 0;
    for (const QString& ext :
         {QStringLiteral(".jpg"), QStringLiteral(".jpeg"), QStringLiteral(".png"), QStringLiteral(".webp")}) {
        const qsizetype at = t.indexOf(ext);
        if (at >= 0 && (first < 0 || at < first)) {
            first = at;
            length = ext.size();
        }
    }
    if (first < 0)
        return false;
    const qsizetype after = first + length;
    return after >= t.size() || !t.at(after).isLetter();
}

bool IsAbsoluteLocalFile(const QString& path) {
    const QString t = text::lowerCaseUnits(text::ClearStringTails(path));
    if (t.size() < 5)
        return false;
    const QChar c = t.at(0);
    if (c >= u'a' && c <= u'z' && t.at(1) == u':' && t.at(2) == u'\\')
        return true;
#ifndef Q_OS_WIN
    return t.startsWith(u'/');
#else
    return false;
#endif
}

QString MakeLocalFolderPrefix(const QString& folder) {
    QString t = QDir::fromNativeSeparators(text::ClearStringTails(folder));
#ifdef Q_OS_WIN
    // Both separators are separators here.
#else
    t.replace(u'\\', u'/');
#endif
    if (t.isEmpty())
        return t;
    if (!t.endsWith(u'/'))
        t += u'/';
    return QDir::toNativeSeparators(t);
}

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
    sep.replace(QStringLiteral("{br}"), QStringLiteral("\r\n"));
    if (sep.isEmpty())
        return text::ClearStringTails(text);
    QString all = text;
    all.replace(sep, QStringLiteral("\r\n"));
    for (const QString& raw : text::splitLines(all)) {
        QString line = text::ClearStringTails(raw);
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
    if (index < 0 || index >= items.size())
        return text;
    items.removeAt(index);
    return items.join(u',');
}

} // namespace gridora::app
