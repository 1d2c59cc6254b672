/*
 * Supplies the word-level tools for comparing titles: splitting, folding Cyrillic look-alikes to
 * Latin and counting shared words. Splitting yields lower-case words with "ё" as "е", and folding
 * is a separate later step, so callers can keep the readable word and compare the folded one. Both
 * sides of a comparison must be folded, since a folded Russian word may contain Latin letters.
 */
#include "product/title_words.h"

#include <QHash>

namespace gridora::product {

bool isTitleWordUnit(QChar c) {
    return isTitleWordChar(c);
}

QChar lowerFoldedUnit(QChar c) {
    // Lower-casing comes first because foldYo knows the small letter alone: "Ё" becomes "ё" and
    // then "е".
    return foldYo(c.toLower());
}

QStringList splitTitleWords(QStringView title) {
    QStringList words;
    forEachTitleWord(title, [&](QString w) { words.append(std::move(w)); });
    return words;
}

// Small letters follow the likeness of their capitals, so folding works on lower-cased words too:
// Cyrillic "ВАТА" is lowered to "вата" and folded to "bata", just as Latin "BATA" is lowered to
// "bata". "ё" is not in the table and must already be "е" to be folded.
static QChar lookAlikeLatin(QChar c) {
    switch (c.unicode()) {
    case 0x0430:
        return QLatin1Char('a');
    case 0x0441:
        return QLatin1Char('c');
    case 0x0435:
        return QLatin1Char('e');
    case 0x0443:
        return QLatin1Char('y');
    case 0x043D:
        return QLatin1Char('h');
    case 0x043A:
        return QLatin1Char('k');
    case 0x0445:
        return QLatin1Char('x');
    case 0x0432:
        return QLatin1Char('b');
    case 0x0440:
        return QLatin1Char('p');
    case 0x043E:
        return QLatin1Char('o');
    case 0x043C:
        return QLatin1Char('m');
    case 0x0442:
        return QLatin1Char('t');
    case 0x0410:
        return QLatin1Char('A');
    case 0x0421:
        return QLatin1Char('C');
    case 0x0415:
        return QLatin1Char('E');
    case 0x0423:
        return QLatin1Char('Y');
    case 0x041D:
        return QLatin1Char('H');
    case 0x041A:
        return QLatin1Char('K');
    case 0x0425:
        return QLatin1Char('X');
    case 0x0412:
        return QLatin1Char('B');
    case 0x0420:
        return QLatin1Char('P');
    case 0x041E:
        return QLatin1Char('O');
    case 0x041C:
        return QLatin1Char('M');
    case 0x0422:
        return QLatin1Char('T');
    default:
        return c;
    }
}

QString ReplaceRUtoENSimillarChars(QStringView Str) {
    QString out(Str.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (QChar c : Str)
        *d++ = lookAlikeLatin(c);
    return out;
}

int CountSimilarWords3(const QString& Title1, const QString& Title2, int& TotalWordsC1, int& TotalWordsC2) {
    // Pairs formed by "first free equal partner" number min(count in A, count in B) for every distinct word.
    QHash<QString, int> freeInB;
    int wordsB = 0;
    forEachTitleWord(Title2, [&](QString w) {
        ++freeInB[ReplaceRUtoENSimillarChars(w)];
        ++wordsB;
    });
    int wordsA = 0;
    int pairs = 0;
    forEachTitleWord(Title1, [&](QString w) {
        ++wordsA;
        // Using up a free copy per match handles repeats: for "nike nike air" against "nike air
        // air", the second "nike" finds none left and one "air" stays over, giving 2 pairs and 3
        // words on each side.
        auto it = freeInB.find(ReplaceRUtoENSimillarChars(w));
        if (it != freeInB.end() && it.value() > 0) {
            --it.value();
            ++pairs;
        }
    });
    // The totals are overwritten, not added to, so the caller need not reset them between calls.
    TotalWordsC1 = wordsA;
    TotalWordsC2 = wordsB;
    return pairs;
}

int CountSimilarWords(const QString& Title1, const QString& Title2) {
    int c1 = 0;
    int c2 = 0;
    return CountSimilarWords3(Title1, Title2, c1, c2);
}

bool ISOnlyRUSCharsInString(QStringView Str) {
    for (QChar c : Str) {
        const char16_t u = c.unicode();
        // The range leaves out "ё" and "Ё", so "ёлка" gives false, as does any text with a digit
        // or punctuation mark.
        if (u == u' ' || u == u'\r' || u == u'\n' || (u >= 0x0410 && u <= 0x044F))
            continue;
        return false;
    }
    return true;
}

} // namespace gridora::product
