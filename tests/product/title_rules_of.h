#pragma once

#include "product/title_compare.h"

#include <QString>

// Title-comparison rules loaded from the texts of the replace and remove-words rules.
inline gridora::product::CompareTitlesRules makeRules(const QString& replace, const QString& remove) {
    gridora::product::CompareTitlesRules rules;
    gridora::product::LoadCompareTwoTitlesReplaceRules(rules, replace);
    gridora::product::LoadCompareTwoTitlesRemoveWordsRules(rules, remove);
    return rules;
}
