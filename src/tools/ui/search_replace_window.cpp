#include "tools/ui/search_replace_window.h"

#include "app/notifier.h"
#include "app/ui/help_pages.h"
#include "app/ui/main_window.h"
#include "app/ui/run_controls.h"
#include "app/ui/sheet_page.h"
#include "app/ui/text_pane_zoom.h"
#include "app/ui/tool_windows.h"
#include "app/workspace.h"
#include "tools/ui/rule_editor_operators.h"
#include "tools/ui/rule_editor_window.h"
#include "tools/ui/rule_set_page.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>

namespace gridora::tools::ui {

namespace {

// Pumping events costs time; a repaint every 30 ms keeps the window live and the stop button working.
constexpr qint64 kPumpIntervalMs = 30;

// The idle state comes back however the run ends: buttons, the cell editor.
class RunFrame {
public:
    RunFrame(app::ui::RunControls& controls, app::ui::SheetPage* page) : controls_(controls), page_(page) {
        controls_.begin();
        if (page_)
            page_->disableeditcelltext();
    }
    ~RunFrame() {
        controls_.end();
        if (page_)
            page_->enableeditcelltext();
    }
    RunFrame(const RunFrame&) = delete;
    RunFrame& operator=(const RunFrame&) = delete;

private:
    app::ui::RunControls& controls_;
    QPointer<app::ui::SheetPage> page_; // the tab may be closed while the run pumps events
};

} // namespace

SearchReplaceWindow::SearchReplaceWindow(app::ui::MainWindow& mainWindow, QWidget* parent)
    : QWidget(parent, Qt::Window), mainWindow_(mainWindow), tabs_(new QTabWidget),
      run_(new QPushButton(QStringLiteral("Выполнить"))),
      stop_(new QPushButton(QStringLiteral("Остановить"))), gauge_(new QProgressBar), status_(new QLabel) {
    setWindowTitle(QStringLiteral(" Функция поиск-замены"));
    tabs_->setDocumentMode(true);
    for (int i = 0; i < kRuleSetCount; ++i) {
        auto* page = new RuleSetPage(i + 1);
        pages_.append(page);
        tabs_->addTab(page, QStringLiteral("Set %1").arg(i + 1));
        connect(page, &RuleSetPage::editorRequested, this, &SearchReplaceWindow::openRuleEditor);
    }
    stop_->setEnabled(false);
    gauge_->setRange(0, 100);
    gauge_->setValue(0);
    gauge_->setTextVisible(false);
    // A run that ended early says how far it got at length: the line wraps rather than being cut or
    // widening the window.
    status_->setWordWrap(true);
    status_->setContentsMargins(2, 2, 2, 4);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Room for two lines whether a message is shown or not, so the buttons above do not move when one comes.
    status_->setMinimumHeight(2 * status_->fontMetrics().lineSpacing() + 6);
    status_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(run_);
    buttons->addWidget(stop_);
    buttons->addWidget(gauge_, 1);
    auto* help = new QPushButton(QStringLiteral("Справка"));
    help->setObjectName(QStringLiteral("helpButton"));
    buttons->addWidget(help);
    connect(help, &QPushButton::clicked, this, &SearchReplaceWindow::helpRequested);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addWidget(tabs_, 1);
    layout->addLayout(buttons);
    layout->addWidget(status_);
    resize(720, 480);

    connect(run_, &QPushButton::clicked, this, [this] { runCurrentSet(); });
    connect(stop_, &QPushButton::clicked, this, [this] { stopRequested_ = true; });
    controls_ = std::make_unique<app::ui::RunControls>(QList<QAbstractButton*>{run_}, stop_, gauge_);
    // The window repeats the main window's end-of-run message and lets it go with it, the gauge too.
    connect(&mainWindow_, &app::ui::MainWindow::runEndCleared, this, [this] {
        status_->clear();
        controls_->reset();
    });
}

SearchReplaceWindow::~SearchReplaceWindow() = default;

SearchReplaceSettings SearchReplaceWindow::settings() const {
    SearchReplaceSettings s;
    for (int i = 0; i < kRuleSetCount; ++i)
        s.sets[size_t(i)] = pages_[i]->ruleSet();
    return s;
}

void SearchReplaceWindow::setSettings(const SearchReplaceSettings& settings) {
    for (int i = 0; i < kRuleSetCount; ++i)
        pages_[i]->setRuleSet(settings.sets[size_t(i)]);
}

int SearchReplaceWindow::currentSet() const {
    return tabs_->currentIndex();
}

void SearchReplaceWindow::setCurrentSet(int index) {
    tabs_->setCurrentIndex(index);
}

QString SearchReplaceWindow::statusText() const {
    return status_->text();
}

RuleSetOutcome SearchReplaceWindow::runCurrentSet() {
    if (!run_->isEnabled() || controls_->running())
        return {};
    const RuleSet set = pages_[currentSet()]->ruleSet();
    app::Workspace& workspace = mainWindow_.workspace();
    const int slot = workspace.activeIndex();
    RuleSetOutcome outcome;
    if (workspace.isBusy(slot)) {
        outcome.busy = true;
        mainWindow_.notifier().show(app::kTableBusyMessage, app::MessageKind::Warning);
        return outcome;
    }
    {
        stopRequested_ = false;
        RunFrame frame(*controls_, mainWindow_.pageOfSlot(slot));
        outcome = runRuleSet(workspace, slot, set, *this);
    }
    if (outcome.busy || !workspace.isAlive(slot))
        return outcome;
    // A run that went through every cell reads full beside its «Готово» (the last percentage reported may be
    // any below 100 on a small table); a run that ended early keeps the share of the cells it got through.
    if (!outcome.stopped && !outcome.failed && !outcome.overBudget)
        controls_->setPercent(100);
    const QString text = ruleSetOutcomeText(outcome);
    mainWindow_.showRunEnd(slot, text);
    status_->setText(text);
    return outcome;
}

void SearchReplaceWindow::start() {
    // The run clears the stop flag as it begins; a stop pressed while it got ready stays.
    if (!controls_->running())
        stopRequested_ = false;
    controls_->setPercent(0);
    sincePump_.start();
}

void SearchReplaceWindow::setPercent(int percent) {
    controls_->setPercent(percent);
    if (sincePump_.elapsed() >= kPumpIntervalMs) {
        QCoreApplication::processEvents();
        sincePump_.restart();
    }
}

void SearchReplaceWindow::finishing() {
    controls_->finishing();
}

void SearchReplaceWindow::openRuleEditor(int setNumber) {
    if (!ruleEditor_) {
        ruleEditor_ = new RuleEditorWindow(mainWindow_.notifier(), this);
        mainWindow_.adoptToolWindow(*ruleEditor_);
        for (QsciScintilla* pane :
             {ruleEditor_->rulesEdit(), ruleEditor_->inputPane(), ruleEditor_->resultPane()})
            mainWindow_.textPaneZoom().attach(pane);
        connect(ruleEditor_, &RuleEditorWindow::rulesSaved, this, &SearchReplaceWindow::writeBackRules);
        connect(ruleEditor_, &RuleEditorWindow::helpRequested, this,
                [this] { mainWindow_.openHelpPage(app::ui::help::kRuleLanguage); });
        // The "справка" items of the operator menus: the rule language's page at their topic.
        connect(
            ruleEditor_->operators(), &RuleEditorOperators::helpRequested, this,
            [this](const QString& topic) { mainWindow_.openHelpPage(app::ui::help::kRuleLanguage, topic); });
    }
    ruleEditor_->openSet(setNumber, pages_[setNumber - 1]->rules());
    app::ui::showToolWindow(*ruleEditor_);
}

void SearchReplaceWindow::writeBackRules(int setNumber, const QString& text) {
    if (setNumber < 1 || setNumber > kRuleSetCount)
        return;
    RuleSetPage* page = pages_[setNumber - 1];
    page->setRules(text);
    if (isVisible())
        page->focusRulesEnd();
    else
        page->rulesField()->moveCursor(QTextCursor::End);
}

void SearchReplaceWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && run_->isEnabled()) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace gridora::tools::ui
