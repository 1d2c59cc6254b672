#pragma once

#include "product/title_rules.h"

#include <QHash>
#include <QString>

#include <utility>
#include <vector>

namespace gridora::product {

// What a comparison needs of one title, computed once: the normalised SKU, its trust level, the colour
// code, and the words after the remove and replace rules, folded and counted.
struct PreparedTitle {
    QString sku;    // normalised SKU of the title, "" when none
    int skuId = -1; // interned sku when it has at least 4 characters, else -1
    int skuTrustLevel = 0;
    int colorCode = 0;                      // GETColorCode of the whole title
    int nonColorWords = 0;                  // non-empty words after the rules that are not colour words
    int wordCount = 0;                      // non-empty words after the rules
    std::vector<std::pair<int, int>> words; // (interned folded word, occurrences), sorted by id
};

// Compares many titles under one set of rules. Titles prepared by one comparer are compared in
// O(words) per pair with the same answers as CompareTwoTitles; titles of different comparers must not
// be mixed, since words are interned per comparer.
class TitleComparer {
public:
    explicit TitleComparer(CompareTitlesRules rules = {});

    const CompareTitlesRules& rules() const { return m_rules; }

    PreparedTitle prepare(const QString& title);

    bool compare(const PreparedTitle& a, const PreparedTitle& b, int WordsMatchType, int SKUMatchType,
                 int MinWordsToMatch) const;

private:
    int intern(const QString& s);

    CompareTitlesRules m_rules;
    QHash<QString, int> m_ids;
};

} // namespace gridora::product
