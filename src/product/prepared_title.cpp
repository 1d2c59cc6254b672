/*
 * Turns titles into small records of numbers so that many pairs can be compared without touching
 * strings again. prepare runs the rules over a title, gives each folded word an id through intern
 * and stores sorted ids with counts; compare then walks two such records in step. The ids live in
 * the comparer's own table, so every title must be prepared by the comparer that compares it.
 */
#include "product/prepared_title.h"

#include "product/color_words.h"
#include "product/title_compare.h"
#include "product/title_words.h"

#include <algorithm>

namespace gridora::product {

TitleComparer::TitleComparer(CompareTitlesRules rules) : m_rules(std::move(rules)) {}

int TitleComparer::intern(const QString& s) {
    // The table only grows, so its size before the insert is the next free id: 0, 1, 2 and so on.
    auto it = m_ids.constFind(s);
    if (it != m_ids.constEnd())
        return it.value();
    const int id = int(m_ids.size());
    m_ids.insert(s, id);
    return id;
}

PreparedTitle TitleComparer::prepare(const QString& title) {
    PreparedTitle p;
    p.sku = skuForTitleComparison(title, p.skuTrustLevel);
    // A shorter SKU leaves skuId at -1, which compare refuses, so it can't decide a match.
    if (p.sku.size() >= 4)
        p.skuId = intern(p.sku);
    p.colorCode = GETColorCode(title);

    std::vector<int> ids;
    forEachTitleWord(removeTitleWords(m_rules.removeWordsRules, title), [&](QString w) {
        const QString replaced = m_rules.replaceRules.apply(w);
        if (replaced.isEmpty())
            return;
        if (GETColorCode(replaced) == 0)
            ++p.nonColorWords;
        ids.push_back(intern(ReplaceRUtoENSimillarChars(replaced)));
    });
    p.wordCount = int(ids.size());
    // Sorting puts equal ids side by side for the counting below, and compare relies on the
    // ascending order.
    std::sort(ids.begin(), ids.end());
    for (int id : ids) {
        if (!p.words.empty() && p.words.back().first == id)
            ++p.words.back().second;
        else
            p.words.emplace_back(id, 1);
    }
    return p;
}

bool TitleComparer::compare(const PreparedTitle& a, const PreparedTitle& b, int WordsMatchType,
                            int SKUMatchType, int MinWordsToMatch) const {
    if ((SKUMatchType == SkuMatchSku || SKUMatchType == SkuMatchSkuColor) && a.skuId >= 0 &&
        a.skuId == b.skuId && a.skuTrustLevel >= 3) {
        // Colour code 0 agrees with any colour; two different known colours fall through to the
        // word check.
        if (SKUMatchType == SkuMatchSku || a.colorCode == 0 || b.colorCode == 0 || a.colorCode == b.colorCode)
            return true;
    }
    if (WordsMatchType < 1)
        return false;
    const int minimum = std::max(1, MinWordsToMatch);
    if (a.nonColorWords < minimum || b.nonColorWords < minimum)
        return false;
    const bool twoWay = WordsMatchType == WordsMatchTwoWay;
    if (twoWay && a.wordCount != b.wordCount)
        return false;

    // Pairing each word with the first free equal partner pairs min(count in A, count in B) copies of
    // every word, so A is used up when no word occurs more often in A than in B.
    bool paired = false;
    bool allA = true;
    bool allB = true;
    auto ia = a.words.begin();
    auto ib = b.words.begin();
    // Example: A {3×2, 5×1} and B {3×1, 5×1, 7×1}. Id 3 clears allA, id 7 clears allB, so even a
    // one-way match fails.
    while (ia != a.words.end() || ib != b.words.end()) {
        if (ib == b.words.end() || (ia != a.words.end() && ia->first < ib->first)) {
            allA = false;
            ++ia;
        } else if (ia == a.words.end() || ib->first < ia->first) {
            allB = false;
            ++ib;
        } else {
            paired = true;
            if (ia->second > ib->second)
                allA = false;
            else if (ib->second > ia->second)
                allB = false;
            ++ia;
            ++ib;
        }
        if (twoWay ? !(allA && allB) : !(allA || allB))
            return false;
    }
    return paired;
}

} // namespace gridora::product
