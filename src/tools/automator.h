#pragma once

#include "app/csv_options.h"
#include "tools/rule_set_run.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace gridora::app {
class Notifier;
class ProgressSink;
class Workspace;
} // namespace gridora::app

// The automator: a script of table actions, one per line, replayed in order. "[OPENCSV] path" opens a
// file in a new tab, "[SAVECSV] path" saves the active table, "[SR_SET1]" to "[SR_SET5]" run a rule set
// of the search-replace tool on the active table. Each action works on whatever tab is active when it runs.
namespace gridora::tools {

inline const QString kAutomatorOpenTag = QStringLiteral("[OPENCSV]");
inline const QString kAutomatorSaveTag = QStringLiteral("[SAVECSV]");
inline const QString kAutomatorCommentMark = QStringLiteral("|");
inline const QString kAutomatorInfoMessage =
    QStringLiteral("Для комментирования выбранной строки нажимайте кнопку TAB");

// The tag of rule set `index` (0 to 4): "[SR_SET1]" to "[SR_SET5]".
QString automatorRuleSetTag(int index);

struct AutomatorAction {
    enum class Kind { Open, Save, RuleSet, Nothing };
    Kind kind = Kind::Nothing;
    QString path; // of Open and Save: what follows the tag, trimmed
    int set = -1; // of RuleSet: 0 to 4
};

// The action lines of a script, in order: each line trimmed of blanks, kept when it starts with "[OPEN",
// "[SAVE" or "[SR_" (case-sensitive). Every other line (empty, free text, "|" comments) does nothing.
QStringList automatorActionLines(const QString& script);

// What one action line does; a line with a known prefix but no known tag does nothing.
AutomatorAction parseAutomatorAction(const QString& line);

// The Tab key of the script editor: a line starting with "|" loses it, any other line gets it.
QString toggleAutomatorComment(const QString& line);

// How one step of a script ended. Every action reports through it, so that the run can tell a step
// that did its work from one the user stopped or that failed, and end the script there.
struct AutomatorStepResult {
    enum class Outcome { Done, Stopped, Failed };
    Outcome outcome = Outcome::Done;
    // Of a step that did not end Done: what happened, in the user's words (the messages the step's own
    // code gave, or the automator's reason).
    QString why;
    // Of a step that ended Done: what the user should still hear once the script is over (said in its
    // closing message instead of a question in the middle of the run).
    QString note;

    bool done() const { return outcome == Outcome::Done; }
    static AutomatorStepResult ok(QString note = {}) { return {Outcome::Done, {}, std::move(note)}; }
    static AutomatorStepResult stopped(QString why) { return {Outcome::Stopped, std::move(why), {}}; }
    static AutomatorStepResult failed(QString why) { return {Outcome::Failed, std::move(why), {}}; }
};

// A rule set's run as a step: stopped, broken off, over its budget or not run at all (the tab or the
// search-replace window was busy) is no step done.
AutomatorStepResult automatorStepOf(const RuleSetOutcome& outcome);

// What the actions act on.
class AutomatorHost {
public:
    virtual ~AutomatorHost() = default;
    virtual AutomatorStepResult openCsv(const QString& path) = 0;
    virtual AutomatorStepResult saveCsv(const QString& path) = 0;
    virtual AutomatorStepResult runRuleSet(int index) = 0;
};

// The actions over a workspace. A run works on one tab: the tab active when it began, then the tab of its
// last "[OPENCSV]", whichever tab the user looks at between steps (a rule set makes it active again, as
// the search-replace window runs on the active tab). A file that exists opens in a new tab with the current
// load options; a missing file, a load the user stopped or that failed is a step not done. The tab is saved
// with the current save options through the safe save (a file that does not exist yet is created); a tab
// that holds only part of a file (its load was stopped) is never saved over that file. A rule set runs
// through `runRuleSet` (set index, slot). The messages a step's code gives while it runs are held: shown
// when the step is done, handed back as its reason when it is not; questions go through at once.
class WorkspaceAutomatorHost final : public AutomatorHost {
public:
    WorkspaceAutomatorHost(app::Workspace& workspace, std::function<app::CsvOptions()> options,
                           std::function<RuleSetOutcome(int set, int slot)> runRuleSet,
                           app::ProgressSink& progress, app::Notifier& notifier);
    AutomatorStepResult openCsv(const QString& path) override;
    AutomatorStepResult saveCsv(const QString& path) override;
    AutomatorStepResult runRuleSet(int index) override;
    // The tab the next step works on.
    int targetSlot() const { return target_; }

private:
    // The tab when the next step may work on it; otherwise the reason it may not.
    std::optional<QString> targetUnavailable() const;

    app::Workspace& workspace_;
    std::function<app::CsvOptions()> options_;
    std::function<RuleSetOutcome(int, int)> runRuleSet_;
    app::ProgressSink& progress_;
    app::Notifier& notifier_;
    int target_;
};

// One action line of a script: its number among the script's lines (from 1, as the editor counts them)
// and its text, trimmed.
struct AutomatorLine {
    int number = 0;
    QString text;
};

// The action lines of a script with their numbers (see automatorActionLines).
QList<AutomatorLine> automatorScriptLines(const QString& script);

// One run of a script: the action lines are taken when it is made, so editing the script meanwhile does
// not change it. Each runNext() performs one action. A step the user stopped or that failed ends the run
// there (an error escaping an action too, logged), and endMessage() then names the line, says what
// happened and which lines ran before it; no later line runs.
class AutomatorRun {
public:
    explicit AutomatorRun(const QString& script) : lines_(automatorScriptLines(script)) {}
    bool done() const { return next_ >= lines_.size(); }
    bool failed() const { return failed_; }
    int actionCount() const { return int(lines_.size()); }
    // Performs the next action; false when the run is over (also after a step that was not done).
    bool runNext(AutomatorHost& host);
    // The message to close the run with: for a run that ended early, the line, what happened and what
    // ran before it; for a finished run, its steps' notes; empty when there is nothing to say.
    QString endMessage() const;

private:
    QList<AutomatorLine> lines_;
    qsizetype next_ = 0;
    bool failed_ = false;
    AutomatorStepResult failure_;
    QStringList notes_;
};

// The closing message of a run that ended early at `line`.
QString automatorStoppedMessage(const AutomatorLine& line, const AutomatorStepResult& result,
                                const QList<AutomatorLine>& doneBefore);

// Runs a whole script at once, without a window. Returns false when a step that was not done ended it;
// `endMessage` gets the run's closing message.
bool runAutomatorScript(const QString& script, AutomatorHost& host, QString* endMessage = nullptr);

} // namespace gridora::tools
