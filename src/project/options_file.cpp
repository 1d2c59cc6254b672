/*
 * Saves the registry's items to the options file and loads them back, turning failures into a
 * false result. Saving also logs the reason and passes it to the caller.
 */
#include "project/options_file.h"

#include "app/file_text_io.h"
#include "project/project_log.h"
#include "project/tagged_settings.h"
#include "text/exception_text.h"

#include <exception>

namespace gridora::project {

bool SavePROgramOptions(const SettingsRegistry& items, const QString& path, QString* error) {
    try {
        QString why;
        // writeText runs inside the try as well, so an exception while the items are gathered is
        // reported like a failed write.
        if (writeSettingsFile(path, items.writeText(), &why))
            return true;
        qCWarning(projectLog) << "the options file" << path << "could not be written:" << why;
        if (error)
            *error = why;
        return false;
    } catch (const std::exception& e) {
        qCWarning(projectLog) << "the options file" << path
                              << "could not be written:" << text::exceptionText(e);
        if (error)
            *error = text::exceptionText(e);
        return false;
    }
}

bool LoadPROgramOptions(SettingsRegistry& items, const QString& path) {
    const std::optional<QString> text = readSettingsFile(path);
    if (!text)
        return false;
    // Line breaks are brought to one form before the registry parses the text.
    return items.readText(app::normalizeLineBreaks(*text));
}

} // namespace gridora::project
