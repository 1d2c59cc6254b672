#include "project/options_file.h"

#include "project/tagged_settings.h"

#include <exception>

namespace gridora::project {

bool SavePROgramOptions(const SettingsRegistry& items, const QString& path) {
    try {
        return WriteSettingsFile(path, items.writeText());
    } catch (const std::exception&) {
        return false;
    }
}

bool LoadPROgramOptions(SettingsRegistry& items, const QString& path) {
    const std::optional<QString> text = ReadSettingsFile(path);
    if (!text)
        return false;
    return items.readText(NormalizeLineBreaks(*text));
}

} // namespace gridora::project
