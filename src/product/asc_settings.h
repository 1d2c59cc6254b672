#pragma once

#include "product/title_rules.h"

#include <QMap>
#include <QString>

namespace gridora::product {

// The one set of settings of title comparison ("ASC"), as its settings window shows them.
struct AscSettings {
    int skuMatchType = 2;   // 0 "Off", 1 "SKU", 2 "SKU+Color"
    int wordsMatchType = 1; // 0 "Off", 1 "Words One Way", 2 "Words Two Way"
    int minWordsToMatch = 3;
    QString replaceRulesText; // lines "Что заменить|На что заменить"
    QString removeWordsText;  // one word per line

    friend bool operator==(const AscSettings&, const AscSettings&) = default;
};

inline constexpr int kAscMinWordsLowest = 1;
inline constexpr int kAscMinWordsHighest = 77888;

// The rule lists of the settings, loaded as every reader of the settings loads them before comparing.
CompareTitlesRules loadAscRules(const AscSettings& settings);

// One comparison with the settings: the rules are loaded from the texts each time, as the test button does.
bool compareTitlesWithAsc(const AscSettings& settings, const QString& title1, const QString& title2);

// Project file items: "F47_M1", "F47_M2", "F47_RB1" and "F47_RB4" ("1" to "3"), "F47_SPIN1".
void writeAscSettings(const AscSettings& settings, QMap<QString, QString>& items);
// Items that are missing or unreadable keep the value the settings already hold.
void readAscSettings(const QMap<QString, QString>& items, AscSettings& settings);

} // namespace gridora::product
