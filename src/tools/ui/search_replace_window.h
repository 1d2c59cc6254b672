#pragma once

#include "app/progress.h"
#include "tools/rule_set.h"
#include "tools/rule_set_run.h"

#include <QElapsedTimer>
#include <QList>
#include <QWidget>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace gridora::app::ui {
class MainWindow;
class RunControls;
} // namespace gridora::app::ui

namespace gridora::tools::ui {

class RuleEditorWindow;
class RuleSetPage;

// The search-replace window: five rule sets on tabs, one of which runs over the active tab's table.
// The window is its run's progress: its gauge shows the run and its stop button stops it.
class SearchReplaceWindow final : public QWidget, public app::ProgressSink {
    Q_OBJECT
public:
    explicit SearchReplaceWindow(app::ui::MainWindow& mainWindow, QWidget* parent = nullptr);
    ~SearchReplaceWindow() override;

    SearchReplaceSettings settings() const;
    void setSettings(const SearchReplaceSettings& settings);

    // The set of the selected tab (0 to 4) is the one "Выполнить" runs.
    int currentSet() const;
    void setCurrentSet(int index);
    RuleSetPage* page(int index) const { return pages_.at(index); }

    // Runs the selected set over the active tab (the "Выполнить" button).
    RuleSetOutcome runCurrentSet();
    void openRuleEditor(int setNumber);
    RuleEditorWindow* ruleEditor() const { return ruleEditor_; }

    QPushButton* runButton() const { return run_; }
    QPushButton* stopButton() const { return stop_; }
    QProgressBar* gauge() const { return gauge_; }
    // The window's copy of the end-of-run message, gone when the main window's goes.
    QString statusText() const;

    // ProgressSink
    void start() override;
    void setPercent(int percent) override;
    bool stopped() const override { return stopRequested_; }
    void finishing() override;

signals:
    // "Справка": the tool's help page, which the tool opens.
    void helpRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void writeBackRules(int setNumber, const QString& text);

    app::ui::MainWindow& mainWindow_;
    QTabWidget* tabs_;
    QList<RuleSetPage*> pages_;
    QPushButton* run_;
    QPushButton* stop_;
    QProgressBar* gauge_;
    QLabel* status_;
    RuleEditorWindow* ruleEditor_ = nullptr; // created when first opened
    QElapsedTimer sincePump_;
    std::unique_ptr<app::ui::RunControls> controls_;
    bool stopRequested_ = false;
};

} // namespace gridora::tools::ui
