#include "tools/automator.h"

#include "app/csv_file_load.h"
#include "app/file_commands.h"
#include "app/notifier.h"
#include "app/workspace.h"
#include "text/string_core.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <exception>

namespace gridora::tools {

Q_LOGGING_CATEGORY(lcAutomator, "gridora.tools.automator")

namespace {

constexpr int kTagLength = 9; // "[OPENCSV]" and "[SAVECSV]"

} // namespace

QString automatorRuleSetTag(int index) {
    return QStringLiteral("[SR_SET%1]").arg(index + 1);
}

QStringList automatorActionLines(const QString& script) {
    QStringList lines;
    for (const QString& raw : text::splitLines(script)) {
        const QString line = text::ClearStringTails(raw);
        if (line.startsWith(u"[OPEN") || line.startsWith(u"[SAVE") || line.startsWith(u"[SR_"))
            lines.append(line);
    }
    return lines;
}

AutomatorAction parseAutomatorAction(const QString& line) {
    AutomatorAction action;
    if (line.startsWith(kAutomatorOpenTag) || line.startsWith(kAutomatorSaveTag)) {
        action.kind =
            line.startsWith(kAutomatorOpenTag) ? AutomatorAction::Kind::Open : AutomatorAction::Kind::Save;
        action.path = text::ClearStringTails(line.mid(kTagLength));
        return action;
    }
    for (int i = 0; i < 5; ++i) {
        if (line.startsWith(automatorRuleSetTag(i))) {
            action.kind = AutomatorAction::Kind::RuleSet;
            action.set = i;
            return action;
        }
    }
    return action;
}

QString toggleAutomatorComment(const QString& line) {
    return line.startsWith(kAutomatorCommentMark) ? line.mid(1) : kAutomatorCommentMark + line;
}

WorkspaceAutomatorHost::WorkspaceAutomatorHost(app::Workspace& workspace,
                                               std::function<app::CsvOptions()> options,
                                               std::function<void(int)> runRuleSet,
                                               app::ProgressSink& progress, app::Notifier& notifier)
    : workspace_(workspace), options_(std::move(options)), runRuleSet_(std::move(runRuleSet)),
      progress_(progress), notifier_(notifier) {}

void WorkspaceAutomatorHost::openCsv(const QString& path) {
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    const app::CsvLoadParams params = options_().load;
    // Always a new tab, even when the active one is fresh.
    const int slot = workspace_.createBlankSheet();
    app::LoadCSVFileToStringGrid(workspace_, slot, path, params.encoding, params.separator, params.container,
                                 progress_, notifier_);
    workspace_.forgetSnapshot(slot);
}

void WorkspaceAutomatorHost::saveCsv(const QString& path) {
    const int slot = workspace_.activeIndex();
    if (path.isEmpty() || !workspace_.isAlive(slot))
        return;
    app::AnsiLoss replaced;
    if (app::saveTableAs(workspace_, slot, path, options_().save, progress_, notifier_,
                         app::AnsiLossPolicy::Replace, &replaced) &&
        replaced.any())
        closingNotes_.append(app::ansiReplacedReport(replaced, app::cleanSavePath(path)));
}

void WorkspaceAutomatorHost::runRuleSet(int index) {
    if (runRuleSet_)
        runRuleSet_(index);
}

bool AutomatorRun::runNext(AutomatorHost& host) {
    if (done() || failed_)
        return false;
    const AutomatorAction action = parseAutomatorAction(lines_.at(next_++));
    try {
        switch (action.kind) {
        case AutomatorAction::Kind::Open:
            host.openCsv(action.path);
            break;
        case AutomatorAction::Kind::Save:
            host.saveCsv(action.path);
            break;
        case AutomatorAction::Kind::RuleSet:
            host.runRuleSet(action.set);
            break;
        case AutomatorAction::Kind::Nothing:
            break;
        }
    } catch (const std::exception& e) {
        qCWarning(lcAutomator) << "automator action failed:" << lines_.at(next_ - 1) << e.what();
        failed_ = true;
        return false;
    }
    return !done();
}

bool runAutomatorScript(const QString& script, AutomatorHost& host) {
    AutomatorRun run(script);
    while (run.runNext(host)) {
    }
    return !run.failed();
}

} // namespace gridora::tools
