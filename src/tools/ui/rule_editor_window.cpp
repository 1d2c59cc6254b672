/*
 * Builds the rule editing window, loads one rule set into it, tries the rules on sample text and
 * hands the edited rules back through a signal. openSet() fills the editor and SaveRData() emits
 * the text under the number in source_, while original_ is the text unsaved changes are measured
 * against. A test run passes the input pane's text through the replacement functions into the
 * result pane. A logged run also fills log_ and swaps the rule text for a list of steps until
 * leaveLogMode(). loading_ marks text put in by code, so the change handlers start no automatic
 * test.
 */
#include "tools/ui/rule_editor_window.h"

#include "app/notifier.h"
#include "app/ui/command_icons.h"
#include "app/ui/tool_windows.h"
#include "rules/extended_replace.h"
#include "tools/ui/rule_editor_operators.h"
#include "tools/ui/scintilla_positions.h"
#include "tools/ui/text_panes.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

namespace gridora::tools::ui {

namespace {

const QString kSearchBoxHint = QStringLiteral("enter - искать\r\nctrl+f - искать далее");
const QString kRunAllHint = QStringLiteral(
    "для тестирования поиск-замены введите текст в нижнее левое поле\r\n\r\nctrl+r для "
    "тестирования всех правил поиск замены\r\nctrl+e для тестирования выбранного правила поиск "
    "замены (строка, где находится курсор)");
const QString kRunLogHint = QStringLiteral(
    "выполнить тестирование правил поиск замены с выводом лога для отображения поэтапного изменения "
    "введенного текста\r\nделайте клик по элементам лога для контроля изменений текста");

// Esc belongs to the window (cancel), not to the editor.
void releaseEscape(QsciScintilla* editor) {
    // boundTo() gives null when no command holds the key, hence the test. Key 0 leaves the
    // editor's command without a key.
    if (QsciCommand* cmd = editor->standardCommands()->boundTo(Qt::Key_Escape))
        cmd->setKey(0);
}

QWidget* searchColumn(QLineEdit* box, QsciScintilla* pane) {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(box);
    layout->addWidget(pane, 1);
    return column;
}

QString withoutLineEnd(QString line) {
    // QScintilla returns a line together with its line end, so "a|b\r\n" loses first \n, then \r,
    // and becomes "a|b".
    while (line.endsWith(u'\n') || line.endsWith(u'\r'))
        line.chop(1);
    return line;
}

} // namespace

RuleEditorWindow::RuleEditorWindow(app::Notifier& notifier, QWidget* parent)
    : QWidget(parent, Qt::Window), notifier_(notifier), rulesEdit_(createRuleTextEditor(nullptr)),
      inputPane_(createTestPane(nullptr)), resultPane_(createTestPane(nullptr)), inputSearch_(new QLineEdit),
      resultSearch_(new QLineEdit), logList_(new QListWidget), upper_(new QStackedWidget),
      benchSide_(nullptr), operatorBar_(new QToolBar), topBar_(new QToolBar), benchBar_(new QToolBar) {
    setWindowTitle(QStringLiteral(
        "что заменить|на что заменить (каждое правило поиск-замены прописывается на новой строке)"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    resize(1041, 659);
    for (QsciScintilla* editor : {rulesEdit_, inputPane_, resultPane_})
        releaseEscape(editor);
    // Shown again (also with its owner window, which brings it back without loading a set), the window
    // starts the undo history of the rules it shows: Ctrl+Z never takes back what an earlier opening typed.
    app::ui::startUndoOnEachOpening(*this);

    // The rule text, or the step log in its place.
    auto* logPanel = new QWidget;
    auto* logLayout = new QVBoxLayout(logPanel);
    logLayout->setContentsMargins(0, 0, 0, 0);
    logLayout->addWidget(logList_, 1);
    auto* leaveLog = new QPushButton(QStringLiteral("готово"));
    logLayout->addWidget(leaveLog);
    // Page order matters: index 0 is the rule text and index 1 the log, and logMode(),
    // runWithLog() and leaveLogMode() use these numbers.
    upper_->addWidget(rulesEdit_);
    upper_->addWidget(logPanel);

    rulesEdit_->setContextMenuPolicy(Qt::CustomContextMenu);
    rulesMenu_ = new QMenu(rulesEdit_);
    addEditCommands(rulesMenu_, rulesEdit_);
    connect(rulesEdit_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { rulesMenu_->popup(rulesEdit_->mapToGlobal(at)); });

    inputSearch_->setToolTip(kSearchBoxHint);
    resultSearch_->setToolTip(kSearchBoxHint);
    benchSide_ = searchColumn(resultSearch_, resultPane_);
    auto* bench = new QWidget;
    auto* benchLayout = new QHBoxLayout(bench);
    benchLayout->setContentsMargins(0, 0, 0, 0);
    benchLayout->setSpacing(0);
    benchBar_->setOrientation(Qt::Vertical);
    benchLayout->addWidget(searchColumn(inputSearch_, inputPane_), 1);
    benchLayout->addWidget(benchBar_);
    benchLayout->addWidget(benchSide_, 1);

    auto* splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(upper_);
    splitter->addWidget(bench);
    splitter->setChildrenCollapsible(false);
    splitter->setSizes({659 - 321, 321});

    operatorBar_->setOrientation(Qt::Vertical);
    operatorBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    operatorBar_->setMinimumWidth(125); // wider when a caption needs it
    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(topBar_);
    right->addWidget(splitter, 1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(operatorBar_);
    layout->addLayout(right, 1);

    // The order matters: the operators go in front of buttons that buildBars() has already added.
    // The change signals are connected after all three calls, since their handlers read autoTest_
    // and outline_, which are null until then.
    buildBars();
    buildShortcuts();
    buildOperatorsAndOutline();

    connect(leaveLog, &QPushButton::clicked, this, &RuleEditorWindow::leaveLogMode);
    connect(logList_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { showLogRecord(logList_->row(item)); });
    connect(rulesEdit_, &QsciScintilla::textChanged, this, &RuleEditorWindow::onRulesChanged);
    connect(inputPane_, &QsciScintilla::textChanged, this, &RuleEditorWindow::onInputChanged);
    for (auto [pane, box] : {std::pair{inputPane_, inputSearch_}, std::pair{resultPane_, resultSearch_}}) {
        // textEdited reports typing, not setText(), so findNextFromPane() can fill the box without
        // starting a search from the top.
        connect(box, &QLineEdit::textEdited, this, [this, pane, box] {
            if (isVisible())
                searchPane(pane, box, false);
        });
        connect(box, &QLineEdit::returnPressed, this, [this, pane, box] { searchPane(pane, box, false); });
        // Both Ctrl+F shortcuts have widget scope, so the key isn't ambiguous: the focused widget
        // decides. In the box it goes on with the box's text; in the pane a selection comes first.
        auto* boxFind =
            new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), box, nullptr, nullptr, Qt::WidgetShortcut);
        connect(boxFind, &QShortcut::activated, this, [this, pane, box] { searchPane(pane, box, true); });
        auto* paneFind =
            new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), pane, nullptr, nullptr, Qt::WidgetShortcut);
        connect(paneFind, &QShortcut::activated, this, [this, pane, box] { findNextFromPane(pane, box); });
    }
}

void RuleEditorWindow::buildBars() {
    auto addTo = [this](QToolBar* bar, const QString& text, const QString& hint, auto slot) {
        QAction* a = bar->addAction(text);
        a->setToolTip(hint);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    addTo(operatorBar_, QStringLiteral(">>> готово <<<"),
          QStringLiteral("закрыть окно редактора с сохранением внесенных изменений (ctrl+enter)"),
          &RuleEditorWindow::done);
    addTo(operatorBar_, QStringLiteral("отмена"),
          QStringLiteral("закрыть окно редактора без сохранения внесенных изменений (esc)"),
          &RuleEditorWindow::cancel);
    addTo(operatorBar_, QStringLiteral("       очистить       "),
          QStringLiteral("очистить поле с правилами поиск-замены"), &RuleEditorWindow::clearRules);
    hints_ = addTo(operatorBar_, QStringLiteral("подсказки"),
                   QStringLiteral("включить/отключить всплывающие подсказки к кнопкам (ctrl+i)"), [this] {
                       // Qt has already flipped the check mark when triggered arrives, so the new
                       // state is read. A hidden window can skip this, since showEvent() does it.
                       if (isVisible())
                           ReBuildToolButtonCaptions();
                   });
    hints_->setCheckable(true);
    // Setting the mark from code emits toggled but not triggered, so the lambda above doesn't run
    // here, where operators_ is still null.
    hints_->setChecked(true);
    addTo(operatorBar_, QStringLiteral("справка"),
          QStringLiteral("открыть в браузере справку по функциям поиск-замены"),
          &RuleEditorWindow::helpRequested);
    operatorBar_->addSeparator();

    addTo(topBar_, QStringLiteral("готово"), QStringLiteral("готово (ctrl+enter)"), &RuleEditorWindow::done);
    topBar_->addSeparator();

    runAll_ = addTo(benchBar_, QStringLiteral("▶"), kRunAllHint, &RuleEditorWindow::runAll);
    runLog_ = addTo(benchBar_, QStringLiteral("☰"), kRunLogHint, &RuleEditorWindow::runWithLog);
    // The program's paste picture: no font the program can count on draws a glyph for it.
    QAction* paste = addTo(benchBar_, QStringLiteral("вставить текст для тестирования из буфера"),
                           QStringLiteral("вставить текст для тестирования из буфера обмена системы"),
                           &RuleEditorWindow::pasteTestText);
    paste->setIcon(app::ui::themedIcon(QStringLiteral("edit-paste")));
    paste->setObjectName(QStringLiteral("pasteTestText"));
    // Clicking does nothing beyond flipping the check mark, which is the setting itself.
    // showEvent(), onRulesChanged() and onInputChanged() read it, so switching it on starts no
    // test by itself.
    autoTest_ = addTo(benchBar_, QStringLiteral("⟳"),
                      QStringLiteral("автоматически тестировать поиск-замену при редактировании текста "
                                     "поиск-замены (активировать/деактивировать)"),
                      [] {});
    autoTest_->setCheckable(true);
}

void RuleEditorWindow::buildShortcuts() {
    auto windowKey = [this](QKeySequence key, auto slot) {
        auto* a = new QAction(this);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, slot);
    };
    // Qt treats the main Return key and the keypad's Enter as different keys, so both are bound.
    windowKey(QKeySequence(Qt::CTRL | Qt::Key_Return), &RuleEditorWindow::done);
    windowKey(QKeySequence(Qt::CTRL | Qt::Key_Enter), &RuleEditorWindow::done);
    windowKey(QKeySequence(Qt::Key_Escape), &RuleEditorWindow::cancel);
    windowKey(QKeySequence(Qt::CTRL | Qt::Key_R), &RuleEditorWindow::runAll);
    windowKey(QKeySequence(Qt::CTRL | Qt::Key_E), &RuleEditorWindow::runLine);
    windowKey(QKeySequence(Qt::CTRL | Qt::Key_I), [this] {
        // toggle() changes the mark without emitting triggered, so the captions have to be rebuilt
        // by an explicit call.
        hints_->toggle();
        ReBuildToolButtonCaptions();
    });
    // The shortcut works while the rule editor itself has the focus. The text replaces the
    // selection, or goes in at the caret when nothing is selected.
    auto insertKey = [this](Qt::Key key, const QString& text) {
        auto* s = new QShortcut(QKeySequence(key), rulesEdit_, nullptr, nullptr, Qt::WidgetShortcut);
        connect(s, &QShortcut::activated, this, [this, text] { rulesEdit_->replaceSelectedText(text); });
    };
    insertKey(Qt::Key_F3, QStringLiteral("[CSVCS]"));
    insertKey(Qt::Key_F4, QStringLiteral("[CSVLB]"));
}

bool RuleEditorWindow::logMode() const {
    return upper_->currentIndex() == 1;
}

// The question comes before source_ changes, so Yes saves the edits under the old number. With set
// 2 edited, opening set 3 saves set 2 and shows the rules passed in, while opening set 2 again
// keeps the edits on screen. With No the edits are overwritten.
void RuleEditorWindow::openSet(int setNumber, const QString& rules) {
    const bool wasVisible = isVisible();
    QString text = rules;
    if (wasVisible && hasChanges() &&
        notifier_.show(kApplyChangesQuestion, app::MessageKind::Confirmation, app::MessageButtons::YesNo) ==
            app::MessageAnswer::Yes) {
        const QString edited = rulesEdit_->text();
        SaveRData();
        if (setNumber == source_)
            text = edited; // the set now holds what was just saved, not what the caller read before
    }
    source_ = setNumber;
    loading_ = true;
    rulesEdit_->setText(text);
    loading_ = false;
    // show() on a window that is already visible sends no show event, so the baseline and the
    // caret position that showEvent() would set are set here.
    if (wasVisible) {
        // A set loaded into the open window starts unchanged, as when the window is first shown.
        original_ = rulesEdit_->text();
        rulesEdit_->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    }
    show();
    raise();
    activateWindow();
}

void RuleEditorWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    ReBuildToolButtonCaptions();
    rulesEdit_->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    rulesEdit_->setFocus();
    // openSet() loads the rules under loading_, which keeps onRulesChanged() quiet, so a set
    // opened with automatic testing on gets its first run here.
    if (autoTest_->isChecked())
        runAll();
    original_ = rulesEdit_->text();
}

// done() saves first, which makes hasChanges() false, so the question comes up on the other ways
// of closing. Neither answer keeps the window open: No just leaves out the save.
void RuleEditorWindow::closeEvent(QCloseEvent* event) {
    if (hasChanges() && notifier_.show(kApplyChangesQuestion, app::MessageKind::Confirmation,
                                       app::MessageButtons::YesNo) == app::MessageAnswer::Yes)
        SaveRData();
    if (logMode())
        leaveLogMode();
    QWidget::closeEvent(event);
}

// The baseline moves before the signal goes out, so a receiver that calls hasChanges() gets false.
// source_ is 0 until a set is opened, and then nothing is emitted.
void RuleEditorWindow::SaveRData() {
    const QString text = rulesEdit_->text();
    original_ = text;
    if (source_ >= 1 && source_ <= 5)
        emit rulesSaved(source_, text);
}

void RuleEditorWindow::done() {
    SaveRData();
    close();
}

// loading_ is a plain flag, not a counter: calling this while another load has it set would clear
// it too early. keepFirstLine serves the log, where the reader's place should stay put from one
// step to the next; the line is read before the text is replaced.
void RuleEditorWindow::setPaneText(QsciScintilla* pane, const QString& text, bool keepFirstLine) {
    const int firstLine = pane->firstVisibleLine();
    loading_ = true;
    pane->setText(text);
    loading_ = false;
    if (keepFirstLine)
        pane->setFirstVisibleLine(firstLine);
}

// The log has to be left before the input is read: leaveLogMode() puts the starting input back,
// and without it the run would test the text of whichever step was clicked last.
void RuleEditorWindow::runRules(const QString& rules) {
    if (outlineShown())
        HideTreeView1Panel();
    if (logMode())
        leaveLogMode();
    const QString result = rules::extendedreplace(inputPane_->text(), rules, true, false, true);
    setPaneText(resultPane_, result, false);
}

void RuleEditorWindow::runAll() {
    runRules(rulesEdit_->text());
}

// With the caret on the second line of "a|b\r\nc|d\r\n", line is 1 and the rules passed on are
// "c|d".
void RuleEditorWindow::runLine() {
    int line = 0;
    int index = 0;
    rulesEdit_->getCursorPosition(&line, &index);
    runRules(withoutLineEnd(rulesEdit_->text(line)));
}

void RuleEditorWindow::runWithLog() {
    // The replacement call blocks the event loop, so pending events are run first to let the
    // button show itself disabled.
    runLog_->setEnabled(false);
    QCoreApplication::processEvents();
    if (outlineShown())
        HideTreeView1Panel();
    log_.clear();
    const QString result =
        rules::extendedreplaceWithLog(inputPane_->text(), rulesEdit_->text(), true, true, log_);
    setPaneText(resultPane_, result, false);
    logList_->setUpdatesEnabled(false);
    logList_->clear();
    // Record 0 holds the starting input and gets no row, so list row 0 stands for record 1.
    for (qsizetype i = 1; i < log_.size(); ++i)
        logList_->addItem(log_[i].value(0));
    logList_->setUpdatesEnabled(true);
    upper_->setCurrentIndex(1);
    runLog_->setEnabled(true);
    QCoreApplication::processEvents();
}

// A step record needs three fields: the caption, the text for the input pane and the text for the
// result pane. With 4 records, rows 0 to 2 map to records 1 to 3; row 3 gives record 4 and is
// turned away, as is row -1.
void RuleEditorWindow::showLogRecord(int line) {
    const qsizetype record = qsizetype(line) + 1;
    if (line < 0 || record >= log_.size())
        return;
    if (log_[record].size() < 3) {
        notifier_.show(kLogRecordError, app::MessageKind::Error);
        return;
    }
    setPaneText(inputPane_, log_[record][1], true);
    setPaneText(resultPane_, log_[record][2], true);
}

// Field 0 of record 0 is the input the logged run started from, so it must be read before log_ is
// cleared. With an empty log the input pane stays as it is.
void RuleEditorWindow::leaveLogMode() {
    if (!log_.isEmpty() && !log_[0].isEmpty())
        setPaneText(inputPane_, log_[0][0], true);
    upper_->setCurrentIndex(0);
    log_.clear();
    logList_->clear();
}

void RuleEditorWindow::clearRules() {
    if (notifier_.show(kClearQuestion, app::MessageKind::Confirmation, app::MessageButtons::YesNo) !=
        app::MessageAnswer::Yes)
        return;
    rulesEdit_->clear();
    rulesEdit_->setFocus();
}

// Clearing first makes the clipboard text replace the whole input. loading_ stays off, so outside
// the log an automatic test can follow.
void RuleEditorWindow::pasteTestText() {
    inputPane_->clear();
    inputPane_->paste();
}

void RuleEditorWindow::ReBuildToolButtonCaptions() {
    hints_->setText(hints_->isChecked() ? QStringLiteral("подсказки (on)")
                                        : QStringLiteral("подсказки (off)"));
    operators_->applyHints(hints_->isChecked());
}

void RuleEditorWindow::searchPane(QsciScintilla* pane, QLineEdit* box, bool findNext) {
    MakeSynEditSearch_NEW(pane, box->text(), findNext, true, notifier_);
}

// With an empty box and no selection there is nothing to look for, so the focus moves to the box.
// A selection wins over the box: with foo in the box and bar selected, the box becomes bar and the
// search goes on to the next bar.
void RuleEditorWindow::findNextFromPane(QsciScintilla* pane, QLineEdit* box) {
    const bool hasSelection = editorSelection(pane).length > 0;
    if (box->text().isEmpty() && !hasSelection) {
        box->setFocus();
        return;
    }
    if (hasSelection && pane->selectedText() != box->text())
        box->setText(pane->selectedText());
    searchPane(pane, box, true);
}

bool RuleEditorWindow::hasChanges() const {
    return rulesEdit_->text() != original_;
}

void RuleEditorWindow::onRulesChanged() {
    if (loading_)
        return;
    if (autoTest_->isChecked())
        runAll();
}

void RuleEditorWindow::onInputChanged() {
    // In log mode an automatic run would go through leaveLogMode(), which would put the starting
    // input back over what the user has just typed.
    if (!loading_ && autoTest_->isChecked() && !logMode())
        runAll();
}

} // namespace gridora::tools::ui
