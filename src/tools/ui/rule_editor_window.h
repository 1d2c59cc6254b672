#pragma once

#include "rules/step_log.h"

#include <QWidget>

class QAction;
class QLineEdit;
class QListWidget;
class QMenu;
class QSplitter;
class QStackedWidget;
class QToolBar;
class QToolButton;
class QsciScintilla;

namespace gridora::app {
class Notifier;
}

namespace gridora::tools::ui {

class JsonOutlinePanel;
class RuleEditorOperators;

// The rule editor: the rule text of one rule set above, a test bench below (input pane, result pane, step
// log, searches in both panes). It touches no table. Done writes the text back through rulesSaved.
// The left and top tool bars and the context menu carry the operator-insertion commands; the right side of
// the bench can show the JSON outline of the input in place of the result.
class RuleEditorWindow final : public QWidget {
    Q_OBJECT
public:
    static inline const QString kApplyChangesQuestion = QStringLiteral("Применить внесенные изменения?");
    static inline const QString kClearQuestion = QStringLiteral("Подтверждаете очистку?");
    static inline const QString kLogRecordError =
        QStringLiteral("Ошибка получения данных! Выполните функцию снова.");

    explicit RuleEditorWindow(app::Notifier& notifier, QWidget* parent = nullptr);

    // Puts the rules of set `setNumber` (1 to 5) into the editor and shows the window. While the window
    // holds unsaved changes of a set, the user is asked first whether to apply them.
    void openSet(int setNumber, const QString& rules);

    int source() const { return source_; }
    // True when the rule text differs from the one the set had when put in or last saved (text typed and
    // undone again, or typed back as it was, is no change).
    bool hasChanges() const;
    bool logMode() const;

    QsciScintilla* rulesEdit() const { return rulesEdit_; }
    QsciScintilla* inputPane() const { return inputPane_; }
    QsciScintilla* resultPane() const { return resultPane_; }
    QLineEdit* inputSearch() const { return inputSearch_; }
    QLineEdit* resultSearch() const { return resultSearch_; }
    QListWidget* logList() const { return logList_; }
    QToolBar* operatorBar() const { return operatorBar_; }
    QToolBar* topBar() const { return topBar_; }
    QWidget* benchSideArea() const { return benchSide_; }
    QAction* autoTestAction() const { return autoTest_; }
    QAction* hintsAction() const { return hints_; }
    QMenu* rulesMenu() const { return rulesMenu_; }
    RuleEditorOperators* operators() const { return operators_; }
    JsonOutlinePanel* outlinePanel() const { return outline_; }
    QAction* outlineAction() const { return outlineToggle_; }
    bool outlineShown() const;

    // The commands of the window.
    void runAll();
    void runLine();
    void runWithLog();
    void leaveLogMode();
    void showLogRecord(int line);
    void done();
    void cancel() { close(); }
    void clearRules();
    void pasteTestText();
    void SaveRData();
    void ReBuildToolButtonCaptions();
    // The JSON outline of the input pane over the result pane: shown (and built) or hidden.
    void ShowTreeView1Panel();
    void HideTreeView1Panel();
    void toggleOutline();
    // Selects the characters of an outline node in the input pane.
    void selectOutlineNode(int node);
    // Find in a pane with its box's text: from the start, or the next occurrence.
    void searchPane(QsciScintilla* pane, QLineEdit* box, bool findNext);
    // Ctrl+F inside a pane.
    void findNextFromPane(QsciScintilla* pane, QLineEdit* box);

signals:
    void rulesSaved(int setNumber, const QString& text);
    // "справка": the rule language's help page, which the window's owner opens.
    void helpRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildBars();
    void buildShortcuts();
    void buildOperatorsAndOutline();
    void setPaneText(QsciScintilla* pane, const QString& text, bool keepFirstLine);
    void runRules(const QString& rules);
    void onRulesChanged();
    void onInputChanged();

    app::Notifier& notifier_;
    QsciScintilla* rulesEdit_;
    QsciScintilla* inputPane_;
    QsciScintilla* resultPane_;
    QLineEdit* inputSearch_;
    QLineEdit* resultSearch_;
    QListWidget* logList_;
    QStackedWidget* upper_;
    QWidget* benchSide_;
    QToolBar* operatorBar_;
    QToolBar* topBar_;
    QToolBar* benchBar_;
    QAction* runAll_ = nullptr;
    QAction* runLog_ = nullptr;
    QAction* autoTest_ = nullptr;
    QAction* hints_ = nullptr;
    QAction* outlineToggle_ = nullptr;
    QMenu* rulesMenu_ = nullptr;
    RuleEditorOperators* operators_ = nullptr;
    JsonOutlinePanel* outline_ = nullptr;

    int source_ = 0;
    QString original_;     // the rule text as put in or last saved: closing asks only when the text differs
    bool loading_ = false; // text put in by the program, not typed
    rules::StepLog log_;
};

} // namespace gridora::tools::ui
