/*
 * Finds the colour a title names in two separate ways. GETColorCode looks words up in a fixed
 * table and yields a number, while ExtractColorFromATitle uses a ColorPhraseTable, filled by
 * LoadColorWordsArray from the user's text, and yields a phrase or its replacement. Table lines
 * and titles are both lower-cased and cut up by phraseWords, so that their words compare equal.
 * The phrase table must be loaded before the lookup, otherwise the result is empty.
 */
#include "product/color_words.h"

#include "product/title_chars.h"
#include "product/title_words.h"
#include "text/string_core.h"

#include <QSet>

namespace gridora::product {

namespace {

// Built on the first call and shared afterwards. A code must not be 0, because colorCodeOfWord
// returns 0 for an absent word; no group uses 13.
const QHash<QString, int>& fixedColorWords() {
    static const QHash<QString, int> table = [] {
        struct Group {
            int code;
            std::initializer_list<const char16_t*> words;
        };
        const Group groups[] = {
            {1, {u"зеленый", u"зеленая", u"green", u"хаки", u"бирюзовый", u"бирюзовая"}},
            {2, {u"красный", u"красная", u"red", u"коралловый"}},
            {3, {u"синий", u"синяя", u"blue", u"голубой", u"голубая"}},
            {4, {u"оранжевый", u"оранжевая", u"orange"}},
            {5, {u"серый", u"серебристый", u"серая", u"серебристая", u"gray", u"антрацит"}},
            {6, {u"фиолетовый", u"фиолетовая", u"purple"}},
            {7, {u"белый", u"белая", u"white"}},
            {8, {u"золотой", u"золотистый", u"желтый", u"желтая", u"золотистая", u"yellow"}},
            {9, {u"черный", u"черная", u"black"}},
            {10, {u"коричневый", u"шоколадный", u"коричневая", u"brown"}},
            {11, {u"розовый", u"розовая", u"pink", u"пурпурный", u"пурпурная", u"лиловый", u"лиловая"}},
            {12, {u"многоцветный", u"разноцветный", u"многоцветная", u"разноцветная"}},
            {14, {u"бежевый", u"бежевая"}},
            {15, {u"оливковый", u"оливковая"}},
        };
        QHash<QString, int> t;
        for (const Group& g : groups)
            for (const char16_t* w : g.words)
                t.insert(QString::fromUtf16(w), g.code);
        return t;
    }();
    return table;
}

// Lower-cased letter runs of an already lower-cased text, "ё" as "е".
QStringList phraseWords(QStringView lowered) {
    QStringList words;
    const qsizetype n = lowered.size();
    qsizetype i = 0;
    while (i < n) {
        if (!text::isLetterChar(lowered[i])) {
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < n && text::isLetterChar(lowered[end]))
            ++end;
        QString w(end - i, Qt::Uninitialized);
        for (qsizetype k = i; k < end; ++k)
            w[k - i] = foldYo(lowered[k]);
        words.append(std::move(w));
        i = end;
    }
    return words;
}

QString foldYoText(QString s) {
    s.replace(QChar(0x0451), QChar(0x0435));
    return s;
}

} // namespace

int colorCodeOfWord(const QString& word) {
    return fixedColorWords().value(word, 0);
}

// Walks back from the last word and stops at the first hit, so words ending in "белый", "черный"
// give 9, not 7.
int GETColorCode(QStringView Title1) {
    const QStringList words = splitTitleWords(Title1);
    for (qsizetype i = words.size() - 1; i >= 0; --i)
        if (const int code = colorCodeOfWord(words[i]))
            return code;
    return 0;
}

void ColorPhraseTable::clear() {
    m_phrases.clear();
    m_byFirstWord.clear();
}

void ColorPhraseTable::append(ColorPhrase phrase) {
    // The index is taken before the phrase is added, so it equals the new phrase's position. The
    // phrase needs at least one word for first(), which must be read before the move.
    m_byFirstWord[phrase.words.first()].append(int(m_phrases.size()));
    m_phrases.append(std::move(phrase));
}

const QList<int>* ColorPhraseTable::phrasesStartingWith(const QString& word) const {
    auto it = m_byFirstWord.constFind(word);
    return it == m_byFirstWord.constEnd() ? nullptr : &it.value();
}

void LoadColorWordsArray(ColorPhraseTable& table, const QString& Str) {
    table.clear();
    // Folding the whole text changes the replacements too: "Тёмно-синий|Синий" becomes the words
    // "темно", "синий" with the replacement "синий".
    const QString lowered = foldYoText(text::lowerCaseUnits(Str));
    for (const QString& rawLine : text::splitLines(lowered)) {
        const QString line = text::ClearStringTails(rawLine);
        const qsizetype bar = line.indexOf(QLatin1Char('|'));
        ColorPhrase phrase;
        if (bar >= 0)
            phrase.replacement = line.mid(bar + 1);
        phrase.words = phraseWords(bar >= 0 ? QStringView(line).left(bar) : QStringView(line));
        // A blank line, or one with only a replacement, has no words and is dropped, which keeps
        // append's precondition.
        if (!phrase.words.isEmpty())
            table.append(std::move(phrase));
    }
}

QString ExtractColorFromATitle(const ColorPhraseTable& table, const QString& Str) {
    const QStringList words = phraseWords(text::lowerCaseUnits(Str));
    if (words.isEmpty() || table.isEmpty())
        return {};
    // A set is enough, as the words of a phrase may stand anywhere in the title, in any order.
    const QSet<QString> present(words.begin(), words.end());
    const ColorPhrase* best = nullptr;
    qsizetype bestLength = 0;
    for (qsizetype i = words.size() - 1; i >= 0; --i) {
        const QList<int>* starting = table.phrasesStartingWith(words[i]);
        if (!starting)
            continue;
        for (int index : *starting) {
            const ColorPhrase& phrase = table.phrases()[index];
            // On equal length the phrase found first stays, the one whose first word stands later
            // in the title: with the phrases "белый" and "синий", "диван белый синий" gives
            // "синий". For the same first word the earlier table line wins.
            if (phrase.words.size() <= bestLength)
                continue;
            bool all = true;
            for (const QString& w : phrase.words)
                if (!present.contains(w)) {
                    all = false;
                    break;
                }
            if (all) {
                best = &phrase;
                bestLength = phrase.words.size();
            }
        }
    }
    if (!best)
        return {};
    return best->replacement.isEmpty() ? best->words.join(QLatin1Char(' ')) : best->replacement;
}

} // namespace gridora::product
