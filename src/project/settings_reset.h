#pragma once

#include "project/settings_registry.h"

#include <QList>
#include <QString>

namespace gridora::project {

inline const QString kResetSettingsQuestion = QStringLiteral("Подтверждаете сброс всех настроек?");

// One setting "Сбросить все настройки" puts back: the item's tag and the value as a project file holds it.
struct ResetValue {
    QString tag;
    QString value;
};

// The settings the reset puts back, window by window in the order it puts them: mostly the windows'
// defaults, except that the mass-processing script and the merge's key columns are emptied and the page
// preview's second script column becomes 1. Every setting not listed keeps its value, and so do the notes,
// the open tables and the options file.
const QList<ResetValue>& projectResetValues();

// Puts every reset value into its item, as reading it from a project file would (so a tool's window shows
// it at once); an item no tool registered has its carried value replaced. Writes no file.
void ReSETPROjectSettings(SettingsRegistry& items);

} // namespace gridora::project
