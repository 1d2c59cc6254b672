/*
 * Saves the program's settings and the list of open tables as one tagged text file, and loads such
 * a file back. Saving takes the settings text from the registry and appends the active-tab and
 * file-list tags. Loading inspects the whole text first, then lets the registry apply it, and
 * reopens tables last. Both public loaders run loadProject and differ only in where damage is
 * reported: to the user, or to the log with a copy kept beside the file. The saved active index
 * counts places in the saved list, not workspace slots, so the two functions that produce them
 * must skip the same slots.
 */
#include "project/project_files.h"

#include "app/file_text_io.h"
#include "app/notifier.h"
#include "app/safe_save.h"
#include "app/undo.h"
#include "app/workspace.h"
#include "project/item_orders.h"
#include "project/project_log.h"
#include "project/tagged_settings.h"
#include "text/exception_text.h"
#include "text/string_core.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <exception>
#include <vector>

namespace gridora::project {

namespace {
// The one test for belonging to the saved list. The list and the active index both use it; if they
// differed, the index would point at another table after loading.
bool listed(const app::Workspace& workspace, int slot) {
    return workspace.isAlive(slot) && !workspace.sheet(slot).path().isEmpty();
}
} // namespace

QString GETOpenedFileList(const app::Workspace& workspace) {
    QString list;
    for (int slot = 0; slot < workspace.slotCount(); ++slot) {
        if (!listed(workspace, slot))
            continue;
        // The separator goes before every path but the first, so the list has no trailing line
        // break and is empty when no table has a file.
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
    // Counts the listed slots before the active one. With slot 0 on a.csv, slot 1 without a file
    // and slot 2 on b.csv and active, the result is 1, which is the place of b.csv in the list.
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
    // The settings text is complete before the file is touched, so a setting that throws while
    // being written ends the save without calling writeSettingsFile.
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
        // The two table tags are built apart and appended in one step, so an exception here leaves
        // both out rather than one of them. The file list must stay the last item, because
        // projectDamage takes its absence as the sign of a file cut short.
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
    // Values left out do not make the save a failure: the file is already written, so the user
    // gets a warning and the result is still true.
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

QString notAProjectMessage(const QString& path) {
    return QStringLiteral("Файл ") + path +
           QStringLiteral(" не является файлом проекта: в нём нет ни одной настройки программы. Настройки не "
                          "изменены.");
}

QString damagedProjectMessage(const QString& path, const QStringList& damage, int settingsTaken) {
    return QStringLiteral("Файл проекта ") + path + QStringLiteral(" повреждён или неполон: ") +
           damage.join(QStringLiteral("; ")) + QStringLiteral(".\r\nПрочитано настроек: ") +
           QString::number(settingsTaken) + QStringLiteral(". Остальные настройки остались прежними.");
}

namespace {

// What is wrong with a project file that was read, each a phrase of damagedProjectMessage; empty for a
// file as the program writes it.
QStringList projectDamage(const TaggedTextShape& shape, const SettingsRegistry::ReadReport& read) {
    QStringList damage;
    // An unclosed item already shows that the file is cut or spoilt, so the missing file list is
    // mentioned only when no item is unclosed. That covers a file cut exactly between two items,
    // where each remaining item looks whole.
    if (!shape.unclosed.isEmpty())
        damage << QStringLiteral("не закончены настройки ") + shape.unclosed.join(QStringLiteral(", ")) +
                      QStringLiteral(" (файл обрезан или испорчен)");
    else if (!shape.tags.contains(kFileListTag))
        damage << QStringLiteral("нет списка открытых таблиц, которым заканчивается каждый сохранённый "
                                 "проект (файл обрезан)");
    if (shape.strayText)
        damage << QStringLiteral("между настройками есть посторонний текст");
    if (!read.notFitting.isEmpty())
        damage << QStringLiteral("значения не подходят к настройкам ") +
                      read.notFitting.join(QStringLiteral(", "));
    return damage;
}

} // namespace

bool ProjectFiles::LoadPROjectFromAFile(const QString& rawPath) {
    return loadProject(rawPath, true);
}

bool ProjectFiles::loadProjectCache(const QString& path) {
    return loadProject(path, false);
}

void ProjectFiles::reportDamage(const QString& path, const QString& message, bool tellUser) {
    if (tellUser) {
        notifier_.show(message, app::MessageKind::Warning);
        return;
    }
    // The message is a whole sentence that may contain line breaks, so it is logged without quotes
    // and escapes.
    qCWarning(projectLog).noquote() << message;
    QFile file(path);
    const QFileInfo info(path);
    // The copy keeps all of the name but its last suffix: last.run.gproj becomes
    // last.run.damaged.gproj. A name without a suffix gets gproj. The name is fixed, so each
    // damaged load of the same file aims at the same copy.
    const QString copy =
        info.dir().filePath(info.completeBaseName() + QStringLiteral(".damaged.") +
                            (info.suffix().isEmpty() ? QStringLiteral("gproj") : info.suffix()));
    QString error;
    // The raw bytes are copied, not the decoded text, so the copy holds exactly what was on disk.
    // When the file cannot be opened, no copy is attempted and the error text stays empty.
    if (!file.open(QIODevice::ReadOnly) || !app::saveFileSafely(copy, file.readAll(), &error))
        qCWarning(projectLog) << "the damaged file" << path << "could not be kept as" << copy << error;
    else
        qCWarning(projectLog) << "the damaged file" << path << "is kept as" << copy;
}

bool ProjectFiles::loadProject(const QString& rawPath, bool tellUser) {
    const QString path = text::ClearStringTails(rawPath);
    const auto fail = [&](const QString& why, const QString& after = {}) {
        notifier_.show(QStringLiteral("Не удалось загрузить файл проекта ") + path + QStringLiteral(" (") +
                           why + QStringLiteral(")!") + after,
                       app::MessageKind::Error);
        return false;
    };
    QString error;
    const std::optional<QString> raw = readSettingsFile(path, &error);
    if (!raw)
        return fail(error);
    const QString text = app::normalizeLineBreaks(*raw);
    // A file of another kind changes nothing: not even the settings carried for tools not built yet.
    const TaggedTextShape shape = inspectTaggedText(text, items_.fileTags());
    // An unclosed item is enough to go on: a file cut inside its very first item has no complete
    // one, yet it is treated as a damaged project and not as a file of another kind.
    if (shape.knownItems == 0 && shape.unclosed.isEmpty()) {
        reportDamage(path, notAProjectMessage(path), tellUser);
        return false;
    }
    QString failedTag;
    SettingsRegistry::ReadReport read;
    // On failure the items read before the failing one stay applied, which is why the message
    // gives their number. The tables are not reopened then.
    if (!items_.readText(text, &failedTag, &read))
        return fail(QStringLiteral("ошибка в значении ") + failedTag,
                    QStringLiteral("\r\nПрочитано настроек до неё: ") + QString::number(read.taken) +
                        QStringLiteral(". Остальные настройки остались прежними."));
    // Damage is reported but does not stop the load: the settings are already applied, and the
    // tables that can be found are still reopened.
    if (const QStringList damage = projectDamage(shape, read); !damage.isEmpty())
        reportDamage(path, damagedProjectMessage(path, damage, read.taken), tellUser);
    // The settings above are applied in this mode too; only the reopening of tables is skipped,
    // and the load still counts as a success.
    if (fileOpenedFromParamStrMode)
        return true;

    // A missing or malformed active tab gives 0, the first entry. A saved -1 is a valid integer
    // and passes through; LoadOpenedFileList then picks the first reopened tab.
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
        // A skipped entry still takes a place in the vector, because the index counts entries of
        // the list and not opened tabs. For a.csv, a missing b.csv and c.csv, index 2 must still
        // find c.csv.
        if (line.isEmpty() || !QFileInfo(line).isFile()) {
            reopened.push_back(-1);
            continue;
        }
        const int slot = workspace_.createBlankSheet();
        reopened.push_back(slot);
        if (loadTable)
            loadTable(slot, line);
        // Runs whatever loadTable returned, and also when no loader is set, so every reopened tab
        // gets the same treatment.
        app::ResetUndoButtonState(workspace_, slot);
    }
    // The range check comes before the access because the index is read from a file and may be
    // negative or beyond the list.
    int target = index >= 0 && index < int(reopened.size()) ? reopened[size_t(index)] : -1;
    // Covers an index out of range as well as an entry that was skipped: with slots 4, -1 and 5
    // and index 1, the first living slot, 4, is chosen. If nothing was reopened, the active tab
    // stays as it is.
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
