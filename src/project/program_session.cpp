/*
 * Carries the program's state from one run to the next. F1OnStart loads the options, then the
 * project cache, then a file named on the command line, and makes sure that at least one tab is
 * open. FormClose asks about each modified tab and, once none objects, writes the cache and the
 * options. Both work through the same two registries and the same paths in the program folder, and
 * the table loader and saver are callbacks to be set before these calls.
 */
#include "project/program_session.h"

#include "app/notifier.h"
#include "app/tabs.h"
#include "app/undo.h"
#include "app/workspace.h"
#include "project/item_orders.h"
#include "project/options_file.h"
#include "project/program_folder.h"
#include "project/project_log.h"
#include "text/exception_text.h"
#include "text/string_core.h"

#include <QDir>
#include <QFileInfo>
#include <exception>

namespace gridora::project {

bool isCommandLineFilePath(const QString& trimmedArgument) {
    return !trimmedArgument.isEmpty() && QDir::isAbsolutePath(trimmedArgument);
}

// projectFiles_ is given projectItems_, and members are initialised in the order of their
// declaration, so the registry has to be declared before it.
ProgramSession::ProgramSession(app::Workspace& workspace, app::Notifier& notifier, QString programFolder)
    : workspace_(workspace), notifier_(notifier), programFolder_(std::move(programFolder)),
      projectItems_(makeProjectRegistry()), optionItems_(makeOptionsRegistry()),
      projectFiles_(workspace, notifier, projectItems_) {}

void ProgramSession::setTableLoader(std::function<bool(int, const QString&)> load) {
    projectFiles_.loadTable = std::move(load);
}

QString ProgramSession::projectCachePath() const {
    return projectCachePathIn(programFolder_);
}

QString ProgramSession::optionsFilePath() const {
    return optionsFilePathIn(programFolder_);
}

void ProgramSession::F1OnStart(const QStringList& arguments) {
    try {
        // value(0) gives an empty string when there are no arguments, which then doesn't count as
        // a file path.
        const QString argument = text::ClearStringTails(arguments.value(0));
        projectFiles_.fileOpenedFromParamStrMode = isCommandLineFilePath(argument);
        LoadPROgramOptions(optionItems_, optionsFilePath());
        // The first run has no project cache file yet, which is nothing to report.
        if (QFileInfo::exists(projectCachePath()))
            projectFiles_.loadProjectCache(projectCachePath());
        // Runs after the cache is loaded, so the file gets a new sheet beside the restored tabs.
        if (projectFiles_.fileOpenedFromParamStrMode) {
            const int slot = workspace_.createBlankSheet();
            if (projectFiles_.loadTable)
                projectFiles_.loadTable(slot, argument);
            app::ResetUndoButtonState(workspace_, slot);
        }
    } catch (const std::exception& e) {
        // Nothing of the hand-off may keep the program from starting.
        qCWarning(projectLog) << "the start-up hand-off broke off:" << text::exceptionText(e);
    }
    // Stands outside the try so that a blank sheet is there even when loading broke off.
    if (app::aliveTabCount(workspace_) == 0)
        workspace_.createBlankSheet();
}

bool ProgramSession::FormClose() {
    for (int slot = 0; slot < workspace_.slotCount(); ++slot) {
        if (!workspace_.isAlive(slot) || !workspace_.sheet(slot).modified())
            continue;
        const QString question = QStringLiteral("Сохранить изменения в открытом файле ") +
                                 app::tabCaptionAmongTabs(workspace_, slot) + QStringLiteral("?");
        const app::MessageAnswer answer =
            notifier_.show(question, app::MessageKind::Confirmation, app::MessageButtons::YesNoCancel);
        if (answer == app::MessageAnswer::No)
            continue;
        // Cancel, or any answer but Yes and No, ends the closing at once: later tabs aren't asked
        // about and neither the cache nor the options are written, but tabs already saved stay
        // saved.
        if (answer != app::MessageAnswer::Yes)
            return false;
        // A table the user wanted saved and that was not saved keeps the program open, as Cancel does.
        bool saved = false;
        try {
            // With no saveTable set, the table counts as not saved.
            saved = saveTable && saveTable(slot);
        } catch (const std::exception& e) {
            qCWarning(projectLog) << "saving tab" << slot << "at exit failed:" << text::exceptionText(e);
            saved = false;
        }
        if (!saved)
            return false;
    }
    projectFiles_.SavePROjectToAFile(projectCachePath());
    QString why;
    // A failed options write is shown to the user but doesn't keep the program open.
    if (!SavePROgramOptions(optionItems_, optionsFilePath(), &why))
        notifier_.show(optionsSaveFailedMessage(optionsFilePath(), why), app::MessageKind::Error);
    return true;
}

} // namespace gridora::project
