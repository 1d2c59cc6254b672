#include "project/project_files.h"

#include "app/file_text_io.h"
#include "app/notifier.h"
#include "app/undo.h"
#include "app/workspace.h"
#include "project/item_orders.h"
#include "project/project_log.h"
#include "project/tagged_settings.h"
#include "text/exception_text.h"
#include "text/string_core.h"

#include <QFileInfo>
#include <exception>
#include <vector>

namespace gridora::project {

namespace {
bool listed(const app::Workspace& workspace, int slot) {
    return workspace.isAlive(slot) && !workspace.sheet(slot).path().isEmpty();
}
} // namespace

QString GETOpenedFileList(const app::Workspace& workspace) {
    QString list;
    for (int slot = 0; slot < workspace.slotCount(); ++slot) {
        if (!listed(workspace, slot))
            continue;
        if (!list.isEmpty())
            list += QStringLiteral("\r\n");
        list += workspace.sheet(slot).path();
    }
    return list;
}

int activeIndexAmongOpenedFiles(const app::Workspace& workspace) {
    const int active = workspace.activeIndex();
    if (!listed(workspace, active))
        return -1;
    int index = 0;
    for (int slot = 0; slot < active; ++slot)
        index += listed(workspace, slot) ? 1 : 0;
    return index;
}

ProjectFiles::ProjectFiles(app::Workspace& workspace, app::Notifier& notifier, SettingsRegistry& items)
    : workspace_(workspace), notifier_(notifier), items_(items) {}

bool ProjectFiles::SavePROjectToAFile(const QString& rawPath) {
    const QString path = text::ClearStringTails(rawPath);
    const auto fail = [&](const QString& why) {
        notifier_.show(QStringLiteral("Не удалось сохранить файл проекта ") + path + QStringLiteral(" (") +
                           why + QStringLiteral(")!"),
                       app::MessageKind::Error);
        return false;
    };
    QString text;
    QStringList unstorable;
    try {
        text = items_.writeText(&unstorable);
    } catch (const std::exception& e) {
        qCWarning(projectLog) << "the settings of project" << path
                              << "could not be written:" << text::exceptionText(e);
        return fail(QString::fromLocal8Bit(e.what()));
    }
    try {
        TaggedTextWriter tables;
        tables.add(kActiveTabTag, QString::number(activeIndexAmongOpenedFiles(workspace_)));
        tables.add(kFileListTag, GETOpenedFileList(workspace_));
        text += tables.text();
    } catch (const std::exception& e) {
        // The settings matter more than the list of tables: save them anyway.
        qCWarning(projectLog) << "the table list of project" << path
                              << "is left out:" << text::exceptionText(e);
    }
    QString error;
    if (!writeSettingsFile(path, text, &error))
        return fail(error);
    if (!unstorable.isEmpty())
        notifier_.show(unstorableSettingsMessage(path, unstorable), app::MessageKind::Warning);
    return true;
}

QString unstorableSettingsMessage(const QString& path, const QStringList& tags) {
    return QStringLiteral("Файл проекта ") + path + QStringLiteral(" сохранён без значений настроек ") +
           tags.join(QStringLiteral(", ")) +
           QStringLiteral(": в них есть метки, которыми файл проекта отделяет одну настройку от другой "
                          "(вида «<ИМЯ>» или «</ИМЯ>»), и после загрузки они были бы испорчены. Остальные "
                          "настройки сохранены полностью; уберите такие метки из этих значений.");
}

bool ProjectFiles::LoadPROjectFromAFile(const QString& rawPath) {
    const QString path = text::ClearStringTails(rawPath);
    const auto fail = [&](const QString& why) {
        notifier_.show(QStringLiteral("Не удалось загрузить файл проекта ") + path + QStringLiteral(" (") +
                           why + QStringLiteral(")!"),
                       app::MessageKind::Error);
        return false;
    };
    QString error;
    const std::optional<QString> raw = readSettingsFile(path, &error);
    if (!raw)
        return fail(error);
    const QString text = app::normalizeLineBreaks(*raw);
    QString failedTag;
    if (!items_.readText(text, &failedTag))
        return fail(QStringLiteral("ошибка в значении ") + failedTag);
    if (fileOpenedFromParamStrMode)
        return true;

    int index = 0;
    if (const std::optional<QString> active = findTaggedValue(text, kActiveTabTag))
        index = parseSettingInteger(*active).value_or(0);
    if (const std::optional<QString> list = findTaggedValue(text, kFileListTag)) {
        try {
            LoadOpenedFileList(*list, index);
        } catch (const std::exception& e) {
            // A failure while reopening tables ends the reopening; the settings stay loaded.
            qCWarning(projectLog) << "reopening the tables of project" << path
                                  << "broke off:" << text::exceptionText(e);
        }
    }
    return true;
}

void ProjectFiles::LoadOpenedFileList(const QString& list, int index) {
    std::vector<int> reopened; // slot per list entry, -1 when the entry was skipped
    for (const QString& line : splitSettingLines(list)) {
        if (line.isEmpty() || !QFileInfo(line).isFile()) {
            reopened.push_back(-1);
            continue;
        }
        const int slot = workspace_.createBlankSheet();
        reopened.push_back(slot);
        if (loadTable)
            loadTable(slot, line);
        app::ResetUndoButtonState(workspace_, slot);
    }
    int target = index >= 0 && index < int(reopened.size()) ? reopened[size_t(index)] : -1;
    if (!workspace_.isAlive(target)) {
        target = -1;
        for (const int slot : reopened) {
            if (workspace_.isAlive(slot)) {
                target = slot;
                break;
            }
        }
    }
    if (target >= 0)
        workspace_.setActiveIndex(target);
}

} // namespace gridora::project
