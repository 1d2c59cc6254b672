#pragma once

#include "project/settings_registry.h"

#include <QString>

namespace gridora::project {

// The options file: written at every normal exit and read at every start. A failed write leaves the old
// file as it was and gives false with the reason in `error` (the caller says so); a missing or unreadable
// file changes nothing.
bool SavePROgramOptions(const SettingsRegistry& items, const QString& path, QString* error = nullptr);
bool LoadPROgramOptions(SettingsRegistry& items, const QString& path);

} // namespace gridora::project
