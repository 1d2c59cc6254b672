#pragma once

#include "product/title_rules.h"

#include <QString>
#include <QStringView>

namespace gridora::product {

// SKU modes of CompareTwoTitles.
enum : int { SkuMatchOff = 0, SkuMatchSku = 1, SkuMatchSkuColor = 2 };
// Word modes of CompareTwoTitles.
enum : int { WordsMatchOff = 0, WordsMatchOneWay = 1, WordsMatchTwoWay = 2 };

// True when two product titles name the same product. The SKU step (SKUMatchType 1, or 2 with agreeing
// colours) is tried first; otherwise the words decide (WordsMatchType 1: all words of one title paired,
// 2: all words of both), each title needing at least MinWordsToMatch words that are not colours.
// This is the reference form; TitleComparer gives the same answers for many pairs at a lower cost.
bool CompareTwoTitles(const CompareTitlesRules& rules, const QString& Title1, const QString& Title2,
                      int WordsMatchType, int SKUMatchType, int MinWordsToMatch);

// The title's words (runs of letters and digits that may go on over "-", "_", "+", ".") joined by single
// spaces, each as the title spells it with "ё" as "е" and no final "."; a word that the replace rules turn
// into an empty word is left out.
QString MakeFancyTitle(const CompareTitlesRules& rules, QStringView Title1);
// MakeFancyTitle that also writes each word a rule replaces as its replacement ("кроссовки|кеды": "Кроссовки
// Nike" -> "Кеды Nike", a capital first letter kept): the title clean-up of the table tools.
QString cleanTitleWords(const CompareTitlesRules& rules, QStringView title);

// The title with every letter run that equals a remove rule (case ignored, "ё" as "е") deleted.
QString removeTitleWords(const TitleRuleList& removeRules, QStringView title);

// The normalised SKU that decides a comparison, or "" when the title has none that can decide on its own
// side; `trustLevel` is the level of the extracted SKU.
QString skuForTitleComparison(QStringView title, int& trustLevel);

} // namespace gridora::product
