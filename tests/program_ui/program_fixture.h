#pragma once

// The whole program as main() builds it, on a program folder of its own (or a given one, for a restart),
// with a recording notifier; and the settings items' values as the project files hold them.
#include "scripted_notifier.h"

#include "app/ui/main_window.h"
#include "program/program_tools.h"
#include "project/program_session.h"
#include "project/ui/project_commands_tool.h"

#include <QHash>
#include <QTemporaryDir>
#include <QUrl>
#include <optional>

struct WholeProgram {
    explicit WholeProgram(const QString& folder) : window(folder, &notifier) {
        window.setUrlOpener([this](const QUrl& url) {
            opened.append(url);
            return true;
        });
        gridora::program::installProgramTools(window);
    }

    gridora::project::SettingsRegistry& projectItems() { return window.session().projectItems(); }
    gridora::project::SettingsRegistry& optionItems() { return window.session().optionItems(); }
    gridora::project::ui::ProjectCommandsTool& commands() {
        return *window.findChild<gridora::project::ui::ProjectCommandsTool*>();
    }
    gridora::app::Workspace& ws() { return window.workspace(); }

    ScriptedNotifier notifier;
    gridora::app::ui::MainWindow window;
    QList<QUrl> opened;
};

// Each registered item's value as written to a file (none: the item writes nothing, as a group with
// nothing checked).
using ItemValues = QHash<QString, std::optional<QString>>;

inline ItemValues itemValues(const gridora::project::SettingsRegistry& items) {
    ItemValues values;
    for (const gridora::project::SettingItem* item : items.inWriteOrder())
        values.insert(item->tag, item->write());
    return values;
}

inline std::string describe(const std::optional<QString>& value) {
    return value ? "\"" + value->toStdString() + "\"" : std::string("(no item)");
}
