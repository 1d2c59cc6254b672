/*
 * Turns the title comparison settings into text items and back, and runs a comparison with them.
 * writeAscSettings and readAscSettings share one set of keys; the two modes are 0 to 2 in memory
 * and "1" to "3" in the items. loadAscRules builds a new rule set from the two texts, and
 * compareTitlesWithAsc hands it on with the modes and the word minimum, so no rules are kept
 * between calls.
 */
#include "product/asc_settings.h"

#include "product/title_compare.h"

#include <algorithm>

namespace gridora::product {

namespace {

const QString kM1 = QStringLiteral("F47_M1");
const QString kM2 = QStringLiteral("F47_M2");
const QString kRb1 = QStringLiteral("F47_RB1");
const QString kRb4 = QStringLiteral("F47_RB4");
const QString kSpin1 = QStringLiteral("F47_SPIN1");

// A radio group item "1".."3" to the mode 0..2.
void readMode(const QMap<QString, QString>& items, const QString& key, int& mode) {
    auto it = items.constFind(key);
    if (it == items.constEnd())
        return;
    bool ok = false;
    const int button = it.value().trimmed().toInt(&ok);
    // "2" gives mode 1; "0", "4" or "abc" leave the mode as it was.
    if (ok && button >= 1 && button <= 3)
        mode = button - 1;
}

} // namespace

CompareTitlesRules loadAscRules(const AscSettings& settings) {
    CompareTitlesRules rules;
    LoadCompareTwoTitlesReplaceRules(rules, settings.replaceRulesText);
    LoadCompareTwoTitlesRemoveWordsRules(rules, settings.removeWordsText);
    return rules;
}

bool compareTitlesWithAsc(const AscSettings& settings, const QString& title1, const QString& title2) {
    // The words mode goes before the SKU mode, the reverse of their order in AscSettings. Both are
    // int, so a swap would still compile.
    return CompareTwoTitles(loadAscRules(settings), title1, title2, settings.wordsMatchType,
                            settings.skuMatchType, settings.minWordsToMatch);
}

void writeAscSettings(const AscSettings& settings, QMap<QString, QString>& items) {
    items.insert(kM1, settings.replaceRulesText);
    items.insert(kM2, settings.removeWordsText);
    // Clamped first, so that a mode out of range still becomes an item readMode accepts: 7 is
    // written as "3", -1 as "1".
    items.insert(kRb1, QString::number(std::clamp(settings.skuMatchType, 0, 2) + 1));
    items.insert(kRb4, QString::number(std::clamp(settings.wordsMatchType, 0, 2) + 1));
    items.insert(kSpin1, QString::number(settings.minWordsToMatch));
}

void readAscSettings(const QMap<QString, QString>& items, AscSettings& settings) {
    if (auto it = items.constFind(kM1); it != items.constEnd())
        settings.replaceRulesText = it.value();
    if (auto it = items.constFind(kM2); it != items.constEnd())
        settings.removeWordsText = it.value();
    readMode(items, kRb1, settings.skuMatchType);
    readMode(items, kRb4, settings.wordsMatchType);
    if (auto it = items.constFind(kSpin1); it != items.constEnd()) {
        bool ok = false;
        // A number out of range moves to the nearest limit ("0" gives 1); text that is no number
        // changes nothing.
        const int value = it.value().trimmed().toInt(&ok);
        if (ok)
            settings.minWordsToMatch = std::clamp(value, kAscMinWordsLowest, kAscMinWordsHighest);
    }
}

} // namespace gridora::product
