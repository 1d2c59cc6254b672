#pragma once

#include "project/settings_registry.h"

#include <QStringList>

namespace gridora::project {

// The fixed places of the items in a project file (the user's projects and the project cache file):
// the order they are written in and the order they are read in, which differ. Both end with the open
// tables, "F1_ACTIVETAB" and "F1_FILELIST".
const QStringList& projectWriteOrder();
const QStringList& projectReadOrder();
// The options file writes and reads its items in one order.
const QStringList& optionsItemOrder();

SettingsRegistry makeProjectRegistry();
SettingsRegistry makeOptionsRegistry();

inline const QString kActiveTabTag = QStringLiteral("F1_ACTIVETAB");
inline const QString kFileListTag = QStringLiteral("F1_FILELIST");

} // namespace gridora::project
