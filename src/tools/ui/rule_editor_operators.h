#pragma once

#include "tools/rule_operator_catalog.h"

#include <QObject>
#include <functional>

class QAction;
class QMenu;
class QToolBar;
class QsciScintilla;

namespace gridora::app {
class Notifier;
}

namespace gridora::tools::ui {

// The operator-insertion commands of the rule editor: the buttons of its left column and top bar, the
// operator items of its context menu, and Tab, which comments or uncomments the caret's line. Every command
// is one edit of the rule text (one undo step) worked out by core; this class reads the editor's state,
// applies the edit and shows a refusal through the notifier.
class RuleEditorOperators final : public QObject {
    Q_OBJECT
public:
    // Picks the rule file for [LOADFROMFILE]; an empty path means the user cancelled.
    using RuleFilePicker = std::function<QString()>;

    RuleEditorOperators(QsciScintilla* rulesEdit, app::Notifier& notifier, QObject* parent = nullptr);

    // The operator buttons go in front of `leftColumn`'s own buttons and of `topBar`'s; the operator items
    // are added to `contextMenu`.
    void install(QToolBar* leftColumn, QToolBar* topBar, QMenu* contextMenu);

    // Sets the long hints of the left column's operator buttons, or empties them.
    void applyHints(bool on);

    // Carries out one command on the rule editor.
    void run(const OperatorCommand& command);

    void setRuleFilePicker(RuleFilePicker picker) { pickRuleFile_ = std::move(picker); }

    // The action of a left-column or top-bar button by its caption (the menu buttons included).
    QAction* buttonAction(const QString& caption) const;

signals:
    // A "справка" item: the help of one topic of the rule language.
    void helpRequested(const QString& topic);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillMenu(QMenu* menu, const QList<OperatorMenuEntry>& entries);
    QString pickRuleFile();

    QsciScintilla* rulesEdit_;
    app::Notifier& notifier_;
    RuleFilePicker pickRuleFile_;
    bool hintsOn_ = true;
    QList<std::pair<QAction*, const OperatorButton*>> leftButtons_;
    QList<std::pair<QString, QAction*>> buttonActions_;
};

} // namespace gridora::tools::ui
