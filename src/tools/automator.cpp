/*
 * Turns the action lines of a script into steps and performs them one by one until the script ends
 * or a step is not done. The run keeps the lines and the position of the next one; for each it
 * parses an action and calls the host, which answers with a step result. The workspace host
 * carries one target tab between steps: an opened file replaces it, while saves and rule sets work
 * on it. The closing message is built from the run's position, failure and collected notes, so it
 * has to be asked for after the last step.
 */
#include "tools/automator.h"

#include "app/csv_file_load.h"
#include "app/file_commands.h"
#include "app/notifier.h"
#include "app/workspace.h"
#include "text/string_core.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <exception>
#include <filesystem>
#include <system_error>

namespace gridora::tools {

Q_LOGGING_CATEGORY(lcAutomator, "gridora.tools.automator")

namespace {

// Both tags have this length, which lets one cut serve both: "[OPENCSV] a.csv" leaves " a.csv",
// and the blank is then trimmed. A tag of another length would need its own cut.
constexpr int kTagLength = 9; // "[OPENCSV]" and "[SAVECSV]"

// Wider than the set of known tags: "[OPENXLS] a" passes here and later parses to an action that
// does nothing, yet it still takes its turn as a step of the run.
bool isActionLine(const QString& line) {
    return line.startsWith(u"[OPEN") || line.startsWith(u"[SAVE") || line.startsWith(u"[SR_");
}

} // namespace

QString automatorRuleSetTag(int index) {
    return QStringLiteral("[SR_SET%1]").arg(index + 1);
}

QStringList automatorActionLines(const QString& script) {
    QStringList lines;
    for (const AutomatorLine& line : automatorScriptLines(script))
        lines.append(line.text);
    return lines;
}

// Only the beginning of the line is compared, so text behind a rule set tag is ignored. An open or
// save tag with nothing behind it gives an empty path, which the workspace host refuses.
AutomatorAction parseAutomatorAction(const QString& line) {
    AutomatorAction action;
    if (line.startsWith(kAutomatorOpenTag) || line.startsWith(kAutomatorSaveTag)) {
        action.kind =
            line.startsWith(kAutomatorOpenTag) ? AutomatorAction::Kind::Open : AutomatorAction::Kind::Save;
        action.path = text::ClearStringTails(line.mid(kTagLength));
        return action;
    }
    // The closing bracket is part of each tag, so "[SR_SET10]" does not match "[SR_SET1]" and
    // falls through to the action that does nothing.
    for (int i = 0; i < 5; ++i) {
        if (line.startsWith(automatorRuleSetTag(i))) {
            action.kind = AutomatorAction::Kind::RuleSet;
            action.set = i;
            return action;
        }
    }
    return action;
}

// Removes one mark at most: "||x" becomes "|x". A marked line no longer starts with a bracket,
// which is what keeps it out of the action lines.
QString toggleAutomatorComment(const QString& line) {
    return line.startsWith(kAutomatorCommentMark) ? line.mid(1) : kAutomatorCommentMark + line;
}

// The order of the checks decides the wording: an outcome flagged both stopped and failed is
// reported as stopped, and a busy table comes before either.
AutomatorStepResult automatorStepOf(const RuleSetOutcome& outcome) {
    if (outcome.busy)
        return AutomatorStepResult::failed(QStringLiteral("Сет поиска-замены не выполнен: ") +
                                           app::kTableBusyMessage);
    if (outcome.stopped)
        return AutomatorStepResult::stopped(QStringLiteral("Поиск-замена остановлена: ") +
                                            ruleSetOutcomeText(outcome) +
                                            QStringLiteral(". Таблица обработана не целиком."));
    if (outcome.failed || outcome.overBudget)
        return AutomatorStepResult::failed(QStringLiteral("Поиск-замена не завершена: ") +
                                           ruleSetOutcomeText(outcome) +
                                           QStringLiteral(". Таблица обработана не целиком."));
    return AutomatorStepResult::ok();
}

namespace {

// Passes a step's progress on and remembers whether its loop was told to stop, so that a step that
// returns without its work can tell a stop from a failure.
class StepProgress final : public app::ProgressSink {
public:
    explicit StepProgress(app::ProgressSink& inner) : inner_(inner) {}
    void start() override { inner_.start(); }
    void setPercent(int percent) override { inner_.setPercent(percent); }
    bool stopped() const override {
        const bool stop = inner_.stopped();
        // Once seen, a stop stays remembered even if the inner sink answers false later. It is
        // recorded only when the working loop asks, so a stop that the loop never noticed does not
        // count.
        sawStop_ = sawStop_ || stop;
        return stop;
    }
    void finishing() override { inner_.finishing(); }
    void finish() override { inner_.finish(); }
    bool sawStop() const { return sawStop_; }

private:
    app::ProgressSink& inner_;
    mutable bool sawStop_ = false;
};

// Whether two paths name one file: the same file on disk when both exist, else the same absolute path.
bool namesSameFile(const QString& a, const QString& b) {
    const QFileInfo first(a);
    const QFileInfo second(b);
    // The comparison on disk also recognises one file reached through a link or another spelling,
    // but it needs both files to exist.
    if (first.exists() && second.exists()) {
        std::error_code error;
        const bool same = std::filesystem::equivalent(std::filesystem::path(a.toStdU16String()),
                                                      std::filesystem::path(b.toStdU16String()), error);
        return same && !error;
    }
    // Cleaning resolves "." and ".." first, so "out/../a.csv" and "a.csv" compare equal without
    // touching the disk.
    return QDir::cleanPath(first.absoluteFilePath()) == QDir::cleanPath(second.absoluteFilePath());
}

// The reason of a step that was not done: the messages its code gave, or `fallback` when it gave none.
QString stepReason(const QStringList& held, const QString& fallback) {
    return held.isEmpty() ? fallback : held.join(QStringLiteral("\r\n"));
}

} // namespace

// The target starts as the tab active at construction, so a script without an open line works on
// that tab. Switching tabs by hand later does not move it.
WorkspaceAutomatorHost::WorkspaceAutomatorHost(app::Workspace& workspace,
                                               std::function<app::CsvOptions()> options,
                                               std::function<RuleSetOutcome(int, int)> runRuleSet,
                                               app::ProgressSink& progress, app::Notifier& notifier)
    : workspace_(workspace), options_(std::move(options)), runRuleSet_(std::move(runRuleSet)),
      progress_(progress), notifier_(notifier), target_(workspace.activeIndex()) {}

// Asked anew before each save and rule set, because the tab can be closed or taken by other work
// between two steps. A value means the step must not begin.
std::optional<QString> WorkspaceAutomatorHost::targetUnavailable() const {
    if (!workspace_.isAlive(target_))
        return QStringLiteral("Вкладка, с которой работал сценарий, закрыта.");
    if (workspace_.isBusy(target_))
        return app::kTableBusyMessage;
    return std::nullopt;
}

// The path is checked before a tab is created, so a missing file leaves neither a blank tab nor a
// changed target. The options are fetched at each step, not once per run.
AutomatorStepResult WorkspaceAutomatorHost::openCsv(const QString& path) {
    if (path.isEmpty())
        return AutomatorStepResult::failed(QStringLiteral("Не указан файл для открытия."));
    if (!QFileInfo(path).isFile())
        return AutomatorStepResult::failed(QStringLiteral("Файл ") + path + QStringLiteral(" не найден."));
    const app::CsvLoadParams params = options_().load;
    // Always a new tab, even when the active one is fresh; the lines after this one work on it.
    const int slot = workspace_.createBlankSheet();
    target_ = slot;
    app::HeldMessages held(notifier_);
    StepProgress progress(progress_);
    const bool loaded = app::LoadCSVFileToStringGrid(workspace_, slot, path, params.encoding,
                                                     params.separator, params.container, progress, held);
    workspace_.forgetSnapshot(slot);
    if (loaded) {
        held.release();
        return AutomatorStepResult::ok();
    }
    // The loader answers false for a stop and for a failure alike; what the progress wrapper saw
    // tells them apart.
    if (progress.sawStop())
        return AutomatorStepResult::stopped(stepReason(
            held.takeTexts(), QStringLiteral("Загрузка файла ") + path + QStringLiteral(" остановлена.")));
    return AutomatorStepResult::failed(
        stepReason(held.takeTexts(), QStringLiteral("Файл ") + path + QStringLiteral(" не загружен.")));
}

AutomatorStepResult WorkspaceAutomatorHost::saveCsv(const QString& path) {
    if (path.isEmpty())
        return AutomatorStepResult::failed(QStringLiteral("Не указан файл для сохранения."));
    if (const std::optional<QString> why = targetUnavailable())
        return AutomatorStepResult::failed(*why);
    // Saving a partly loaded table over its own source would lose the rows that were not loaded.
    // Only that file is refused; the same tab may be saved under another name.
    const QString& partOf = workspace_.sheet(target_).partOfFile();
    if (!partOf.isEmpty() && namesSameFile(partOf, path))
        return AutomatorStepResult::failed(
            QStringLiteral("Во вкладке только часть файла ") + path +
            QStringLiteral(" (его загрузка была остановлена или прервана): она не сохраняется поверх этого "
                           "файла, файл не изменён."));
    app::HeldMessages held(notifier_);
    StepProgress progress(progress_);
    // Filled by the save when characters were replaced. The step still counts as done, and the
    // loss travels as a note to the closing message.
    app::AnsiLoss replaced;
    if (app::saveTableAs(workspace_, target_, path, options_().save, progress, held,
                         app::AnsiLossPolicy::Replace, &replaced)) {
        held.release();
        return AutomatorStepResult::ok(
            replaced.any() ? app::ansiReplacedReport(replaced, app::cleanSavePath(path)) : QString());
    }
    const QString fallback = QStringLiteral("Таблица не сохранена в файл ") + path + QStringLiteral(".");
    if (progress.sawStop())
        return AutomatorStepResult::stopped(stepReason(held.takeTexts(), fallback));
    return AutomatorStepResult::failed(stepReason(held.takeTexts(), fallback));
}

AutomatorStepResult WorkspaceAutomatorHost::runRuleSet(int index) {
    if (const std::optional<QString> why = targetUnavailable())
        return AutomatorStepResult::failed(QStringLiteral("Сет поиска-замены не выполнен: ") + *why);
    // Calling an empty std::function would throw, so without a runner the step ends as done with
    // nothing performed.
    if (!runRuleSet_)
        return AutomatorStepResult::ok();
    // The search-replace window runs on the active tab.
    workspace_.setActiveIndex(target_);
    return automatorStepOf(runRuleSet_(index, target_));
}

QList<AutomatorLine> automatorScriptLines(const QString& script) {
    QList<AutomatorLine> lines;
    const QStringList raw = text::splitLines(script);
    // The number counts the skipped lines too: when the second line is the first action, it gets
    // number 2, which is what the messages quote.
    for (int i = 0; i < raw.size(); ++i) {
        const QString line = text::ClearStringTails(raw.at(i));
        if (isActionLine(line))
            lines.append({i + 1, line});
    }
    return lines;
}

bool AutomatorRun::runNext(AutomatorHost& host) {
    // Guards the access below, since the position equals the list size after the last line. It
    // also keeps a failed run from trying its line again.
    if (done() || failed_)
        return false;
    const AutomatorLine& line = lines_.at(next_);
    const AutomatorAction action = parseAutomatorAction(line.text);
    AutomatorStepResult result;
    // An exception from the host becomes a failed step, so it ends the run with a message. Only
    // types derived from std::exception are caught.
    try {
        switch (action.kind) {
        case AutomatorAction::Kind::Open:
            result = host.openCsv(action.path);
            break;
        case AutomatorAction::Kind::Save:
            result = host.saveCsv(action.path);
            break;
        case AutomatorAction::Kind::RuleSet:
            result = host.runRuleSet(action.set);
            break;
        case AutomatorAction::Kind::Nothing:
            break;
        }
    } catch (const std::exception& e) {
        qCWarning(lcAutomator) << "automator action failed:" << line.text << e.what();
        result = AutomatorStepResult::failed(QStringLiteral("Ошибка: ") + QString::fromLocal8Bit(e.what()));
    }
    // The position is deliberately not advanced here: the closing message finds the failed line at
    // it and the completed lines before it.
    if (!result.done()) {
        failed_ = true;
        failure_ = result;
        return false;
    }
    if (!result.note.isEmpty())
        notes_.append(result.note);
    ++next_;
    // False also follows a successful last action, so the caller must ask failed() to learn how
    // the run ended.
    return !done();
}

QString automatorStoppedMessage(const AutomatorLine& line, const AutomatorStepResult& result,
                                const QList<AutomatorLine>& doneBefore) {
    constexpr int kLinesListed = 10;
    const auto quoted = [](const AutomatorLine& l) {
        return QString::number(l.number) + QStringLiteral(" «") + l.text + QStringLiteral("»");
    };
    QString text = QStringLiteral("Сценарий автоматора прерван на строке ") + quoted(line) +
                   (result.outcome == AutomatorStepResult::Outcome::Stopped
                        ? QStringLiteral(": действие остановлено.")
                        : QStringLiteral(": действие не выполнено."));
    if (!result.why.isEmpty())
        text += QStringLiteral("\r\n") + result.why;
    if (doneBefore.isEmpty()) {
        text += QStringLiteral("\r\nДо неё не выполнено ни одной строки.");
    } else {
        QStringList listed;
        // With 12 completed lines, the first 10 are quoted and the remaining 2 appear only as a
        // count.
        for (int i = 0; i < doneBefore.size() && i < kLinesListed; ++i)
            listed.append(quoted(doneBefore.at(i)));
        if (doneBefore.size() > kLinesListed)
            listed.append(QStringLiteral("и ещё %1").arg(doneBefore.size() - kLinesListed));
        text += QStringLiteral("\r\nДо неё выполнены строки: ") + listed.join(QStringLiteral(", ")) +
                QStringLiteral(".");
    }
    return text + QStringLiteral("\r\nСледующие строки сценария не выполнялись.");
}

// An unfailed run without notes gives an empty text, meaning there is nothing to tell. Asked
// before the end, a run with notes would already be described as completed.
QString AutomatorRun::endMessage() const {
    if (failed_) {
        // If the third action failed, the position is 2: that entry is the failed line and the
        // first two are the completed ones.
        const QString text = automatorStoppedMessage(lines_.at(next_), failure_, lines_.mid(0, next_));
        return notes_.isEmpty() ? text : text + QStringLiteral("\r\n") + notes_.join(QStringLiteral("\r\n"));
    }
    if (notes_.isEmpty())
        return {};
    return QStringLiteral("Сценарий автоматора выполнен.\r\n") + notes_.join(QStringLiteral("\r\n"));
}

bool runAutomatorScript(const QString& script, AutomatorHost& host, QString* endMessage) {
    AutomatorRun run(script);
    while (run.runNext(host)) {
    }
    if (endMessage)
        *endMessage = run.endMessage();
    return !run.failed();
}

} // namespace gridora::tools
