/*
 * Adds operator buttons and menu entries to a rule editor and carries out their commands. The bars
 * and menus are filled from lists of buttons and entries, and each command ends in run(), which
 * takes the editor's text, selection and caret, gets an edit back and applies it. Scintilla counts
 * positions in UTF-8 bytes while the edits count in UTF-16 units, so positions are converted on
 * the way in and out. An event filter adds Tab for toggling comments and silences tooltips while
 * hints are off.
 */
#include "tools/ui/rule_editor_operators.h"

#include "app/notifier.h"
#include "tools/ui/scintilla_positions.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <Qsci/qsciscintilla.h>

namespace gridora::tools::ui {

namespace {

// The caret arrives as a byte position and is converted to an index into the QString. After "яb"
// the byte position is 3, since "я" takes two bytes, but the index is 2.
RuleTextState editorState(QsciScintilla* editor) {
    const long caret = editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    return {editor->text(), editorSelection(editor), utf16FromSciPosition(editor, caret)};
}

// The edit as one undo step of the editor, then the selection it asks for.
void applyEdit(QsciScintilla* editor, const RuleTextEdit& edit) {
    // An edit that just moves the selection skips this block, so it leaves no empty undo step.
    if (edit.changesText()) {
        // Both ends are converted before anything is replaced, because they refer to the old text.
        const long from = sciPositionFromUtf16(editor, edit.start);
        const long to = sciPositionFromUtf16(editor, edit.start + edit.removed);
        const QByteArray bytes = edit.inserted.toUtf8();
        editor->beginUndoAction();
        editor->SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, from, to);
        // The length is that of the UTF-8 bytes, not of the QString: "я" counts as 2. Replacing
        // the target rather than the selection leaves the selection to the call below.
        editor->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, bytes.size(), bytes.constData());
        editor->endUndoAction();
    }
    // The selection is set last, on the text as it stands after the edit.
    setEditorSelection(editor, edit.selection);
}

} // namespace

RuleEditorOperators::RuleEditorOperators(QsciScintilla* rulesEdit, app::Notifier& notifier, QObject* parent)
    : QObject(parent), rulesEdit_(rulesEdit), notifier_(notifier) {
    rulesEdit_->installEventFilter(this);
}

void RuleEditorOperators::install(QToolBar* leftColumn, QToolBar* topBar, QMenu* contextMenu) {
    // Null if the bar is empty, and Qt then appends. Inserting each button before this same action
    // keeps the buttons in list order, ahead of what was there.
    QAction* leftFirst = leftColumn->actions().value(0);
    for (const OperatorButton& b : leftColumnOperatorButtons()) {
        auto* a = new QAction(b.caption, leftColumn);
        // The handler keeps a reference to the list element and leftButtons_ keeps its address, so
        // the button lists must outlive this object.
        connect(a, &QAction::triggered, this, [this, &b] { run(b.command); });
        leftColumn->insertAction(leftFirst, a);
        // The tooltip event goes to the button widget and not to the action, so the filter has to
        // sit on the widget.
        if (QWidget* button = leftColumn->widgetForAction(a))
            button->installEventFilter(this);
        leftButtons_.append({a, &b});
        buttonActions_.append({b.caption, a});
    }
    if (leftFirst)
        leftColumn->insertSeparator(leftFirst);

    QAction* topFirst = topBar->actions().value(0);
    for (const OperatorButton& b : topBarOperatorButtons()) {
        auto* button = new QToolButton(topBar);
        auto* a = new QAction(b.caption, button);
        a->setToolTip(b.hint);
        button->setDefaultAction(a);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        if (!b.menu.isEmpty()) {
            auto* menu = new QMenu(button);
            menu->setObjectName(b.menuName + QStringLiteral("Menu"));
            fillMenu(menu, b.menu);
            a->setMenu(menu);
            // A button with its own command runs it on a click and opens the menu from a separate
            // arrow. Without a command, a click anywhere on it opens the menu.
            button->setPopupMode(b.hasCommand ? QToolButton::MenuButtonPopup : QToolButton::InstantPopup);
        }
        if (b.hasCommand)
            connect(a, &QAction::triggered, this, [this, &b] { run(b.command); });
        topBar->insertWidget(topFirst, button);
        buttonActions_.append({b.caption, a});
    }
    if (topFirst)
        topBar->insertSeparator(topFirst);

    contextMenu->addSeparator();
    fillMenu(contextMenu, ruleEditorMenuEntries());
}

// Calls itself for submenus, so entries can nest to any depth. Topics and commands are copied into
// the handlers, so unlike the buttons, the entries need not outlive the menu.
void RuleEditorOperators::fillMenu(QMenu* menu, const QList<OperatorMenuEntry>& entries) {
    for (const OperatorMenuEntry& e : entries) {
        switch (e.type) {
        case OperatorMenuEntry::Type::Separator:
            menu->addSeparator();
            break;
        case OperatorMenuEntry::Type::Note:
            menu->addAction(e.caption)->setEnabled(false);
            break;
        case OperatorMenuEntry::Type::Help: {
            const QString topic = e.helpTopic;
            connect(menu->addAction(e.caption), &QAction::triggered, this,
                    [this, topic] { emit helpRequested(topic); });
            break;
        }
        case OperatorMenuEntry::Type::Command: {
            const OperatorCommand command = e.command;
            connect(menu->addAction(e.caption), &QAction::triggered, this, [this, command] { run(command); });
            break;
        }
        case OperatorMenuEntry::Type::Submenu:
            fillMenu(menu->addMenu(e.caption), e.entries);
            break;
        }
    }
}

// Reaches just the buttons that install() has already added, so it has to be called after
// install() for the hints to appear.
void RuleEditorOperators::applyHints(bool on) {
    hintsOn_ = on;
    for (const auto& [action, button] : leftButtons_)
        action->setToolTip(on ? fullHint(*button) : QString());
}

// Returns the first match, with the left column searched before the top bar, or null if no button
// has the caption.
QAction* RuleEditorOperators::buttonAction(const QString& caption) const {
    for (const auto& [name, action] : buttonActions_)
        if (name == caption)
            return action;
    return nullptr;
}

// If pickRuleFile_ is set, it replaces the dialog and its result is returned unchanged. An empty
// result means that no file was chosen.
QString RuleEditorOperators::pickRuleFile() {
    if (pickRuleFile_)
        return pickRuleFile_();
    // The dialog must not leave the process in another folder: relative paths elsewhere depend on it.
    const QString folder = QDir::currentPath();
    const QString path =
        QFileDialog::getOpenFileName(rulesEdit_->window(), QString(), QString(), kRuleFileFilter);
    QDir::setCurrent(folder);
    return path.isEmpty() ? path : QDir::toNativeSeparators(path);
}

void RuleEditorOperators::run(const OperatorCommand& command) {
    QString path;
    // The file is chosen before the editor's state is read. Cancelling leaves the text, selection
    // and focus alone; for other commands the path stays empty.
    if (command.action == OperatorAction::LoadFromFile) {
        path = pickRuleFile();
        if (path.isEmpty())
            return;
    }
    const RuleTextEdit edit = runOperatorCommand(command, editorState(rulesEdit_), path);
    // A refused edit shows its reason as a warning and leaves the text untouched.
    if (edit.refused())
        notifier_.show(edit.refusal, app::MessageKind::Warning);
    else
        applyEdit(rulesEdit_, edit);
    // Clicking a button or using the file dialog can take the focus away, so it is given back for
    // typing to go on.
    rulesEdit_->setFocus();
}

bool RuleEditorOperators::eventFilter(QObject* watched, QEvent* event) {
    // With hints off a button would show its caption as the tooltip; it shows nothing instead.
    if (event->type() == QEvent::ToolTip && !hintsOn_ && watched != rulesEdit_)
        return true;
    if (watched == rulesEdit_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Just the plain Tab is taken over, and returning true keeps the editor from inserting a
        // tab or indenting. Combinations such as Shift+Tab still reach the editor.
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier) {
            applyEdit(rulesEdit_, toggleLineComment(editorState(rulesEdit_)));
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace gridora::tools::ui
