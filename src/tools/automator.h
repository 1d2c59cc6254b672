#pragma once

#include "app/csv_options.h"

#include <QString>
#include <QStringList>
#include <functional>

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

// What the actions act on.
class AutomatorHost {
public:
    virtual ~AutomatorHost() = default;
    virtual void openCsv(const QString& path) = 0;
    virtual void saveCsv(const QString& path) = 0;
    virtual void runRuleSet(int index) = 0;
};

// The actions over a workspace: a file that exists opens in a new tab with the current load options (a
// missing one is skipped); the active table is saved with the current save options through the safe save
// (a file that does not exist yet is created); a rule set runs through `runRuleSet`. A script asks no
// question about characters a save in ANSI cannot hold: it writes "?" for them and keeps a line about it
// for the run's closing message (closingNotes).
class WorkspaceAutomatorHost final : public AutomatorHost {
public:
    WorkspaceAutomatorHost(app::Workspace& workspace, std::function<app::CsvOptions()> options,
                           std::function<void(int)> runRuleSet, app::ProgressSink& progress,
                           app::Notifier& notifier);
    void openCsv(const QString& path) override;
    void saveCsv(const QString& path) override;
    void runRuleSet(int index) override;
    // What the run's closing message must say: one line per file written with replaced characters.
    const QStringList& closingNotes() const { return closingNotes_; }

private:
    app::Workspace& workspace_;
    std::function<app::CsvOptions()> options_;
    std::function<void(int)> runRuleSet_;
    app::ProgressSink& progress_;
    app::Notifier& notifier_;
    QStringList closingNotes_;
};

// One run of a script: the action lines are taken when it is made, so editing the script meanwhile does
// not change it. Each runNext() performs one action; an error escaping an action ends the run (logged).
class AutomatorRun {
public:
    explicit AutomatorRun(const QString& script) : lines_(automatorActionLines(script)) {}
    bool done() const { return next_ >= lines_.size(); }
    bool failed() const { return failed_; }
    int actionCount() const { return int(lines_.size()); }
    // Performs the next action; false when the run is over (also after a failure).
    bool runNext(AutomatorHost& host);

private:
    QStringList lines_;
    qsizetype next_ = 0;
    bool failed_ = false;
};

// Runs a whole script at once, without a window. Returns false when an error ended it.
bool runAutomatorScript(const QString& script, AutomatorHost& host);

} // namespace gridora::tools
