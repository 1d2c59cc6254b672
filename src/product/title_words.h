#pragma once

#include "product/title_chars.h"

#include <QString>
#include <QStringList>
#include <QStringView>

namespace gridora::product {

// Calls visit(begin, end) for each word of a title: a maximal run of letters and digits, [begin, end).
template <typename Visit> void forEachTitleWordSpan(QStringView title, Visit&& visit);

// Calls visit(QString) for each word of a title: a maximal run of letters and digits, lower-cased,
// with "ё" as "е". Every other character only separates words.
template <typename Visit> void forEachTitleWord(QStringView title, Visit&& visit);

// The words of a title in text order.
QStringList splitTitleWords(QStringView title);

// Cyrillic letters that look like Latin ones replaced by those Latin letters; same length.
QString ReplaceRUtoENSimillarChars(QStringView Str);

// Number of word pairs of two titles: each word of the first takes the first free equal word of the
// second, after look-alike folding.
int CountSimilarWords(const QString& Title1, const QString& Title2);

// The same, also giving the number of words of each title.
int CountSimilarWords3(const QString& Title1, const QString& Title2, int& TotalWordsC1, int& TotalWordsC2);

// True when every character is a space, CR, LF or a letter А-Я / а-я; the empty text is true.
bool ISOnlyRUSCharsInString(QStringView Str);

// --- implementation of the template ---

template <typename Visit> void forEachTitleWordSpan(QStringView title, Visit&& visit) {
    const qsizetype n = title.size();
    qsizetype i = 0;
    while (i < n) {
        if (!isTitleWordChar(title[i])) {
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < n && isTitleWordChar(title[end]))
            ++end;
        visit(i, end);
        i = end;
    }
}

template <typename Visit> void forEachTitleWord(QStringView title, Visit&& visit) {
    forEachTitleWordSpan(title, [&](qsizetype begin, qsizetype end) {
        QString word(end - begin, Qt::Uninitialized);
        QChar* d = word.data();
        for (qsizetype k = begin; k < end; ++k)
            *d++ = foldYo(title[k].toLower());
        visit(std::move(word));
    });
}

} // namespace gridora::product
