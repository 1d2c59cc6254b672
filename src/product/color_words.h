#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace gridora::product {

// Colour code 1..15 of the last fixed colour word among the words of a text; 0 when it names no colour.
int GETColorCode(QStringView Title1);

// Code of one lower-case word with "ё" already folded; 0 when it is not a colour word.
int colorCodeOfWord(const QString& word);

struct ColorPhrase {
    QStringList words;   // lower-case letter runs, "ё" as "е"; never empty
    QString replacement; // the text after "|", may be empty
};

// The user's table of colour phrases, in line order.
class ColorPhraseTable {
public:
    const QList<ColorPhrase>& phrases() const { return m_phrases; }
    bool isEmpty() const { return m_phrases.isEmpty(); }
    void clear();
    void append(ColorPhrase phrase);

    // Indices of the phrases whose first word is `word`, in table order.
    const QList<int>* phrasesStartingWith(const QString& word) const;

private:
    QList<ColorPhrase> m_phrases;
    QHash<QString, QList<int>> m_byFirstWord;
};

// Replaces the table with the lines of Str: the phrase's words, optionally "|" and its replacement.
void LoadColorWordsArray(ColorPhraseTable& table, const QString& Str);

// The colour of a title by the phrase table: the phrase with the most words whose first word is a word of
// the title and all of whose words occur in the title; "" when none.
QString ExtractColorFromATitle(const ColorPhraseTable& table, const QString& Str);

} // namespace gridora::product
