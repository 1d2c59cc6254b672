#pragma once

#include "project/settings_registry.h"

#include <QString>

namespace gridora::project {

// The options file: written at every normal exit and read at every start, never reporting anything.
// A failed write leaves the old file as it was; a missing or unreadable file changes nothing.
bool SavePROgramOptions(const SettingsRegistry& items, const QString& path);
bool LoadPROgramOptions(SettingsRegistry& items, const QString& path);

} // namespace gridora::project
