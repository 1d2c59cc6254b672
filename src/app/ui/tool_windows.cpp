#include "app/ui/tool_windows.h"

#include "app/ui/sheet_page.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTextDocument>
#include <QTextEdit>
#include <QWidget>
#include <QWindow>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

namespace gridora::app::ui {

namespace {

class RightPressFilter final : public QObject {
public:
    RightPressFilter(QObject* parent, std::function<void()> run) : QObject(parent), run_(std::move(run)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
            run_();
            return true;
        }
        return false;
    }

private:
    std::function<void()> run_;
};

// The window an action belongs to: the first window among its owners, looking through menus to the
// window the menu opens from.
const QWidget* owningWindow(const QObject* object) {
    for (; object; object = object->parent()) {
        if (!object->isWidgetType())
            continue;
        const auto* widget = static_cast<const QWidget*>(object);
        if (widget->isWindow() && !qobject_cast<const QMenu*>(widget))
            return widget;
    }
    return nullptr;
}

// True when `owner` is among the widget's parents, across window boundaries.
bool ownedBy(const QWidget& widget, const QWidget& owner) {
    for (const QWidget* p = widget.parentWidget(); p; p = p->parentWidget())
        if (p == &owner)
            return true;
    return false;
}

bool bindsKey(const QAction* action, const QKeySequence& key) {
    return action->shortcuts().contains(key);
}

bool lineCanUndo(const QLineEdit* line) {
    return line && !line->isReadOnly() && line->isUndoAvailable();
}

// True when the widget is a text field or editor with an edit of its own to undo.
bool editorCanUndo(QWidget& widget) {
    if (auto* line = qobject_cast<QLineEdit*>(&widget))
        return lineCanUndo(line);
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(&widget))
        return lineCanUndo(spin->findChild<QLineEdit*>());
    if (auto* combo = qobject_cast<QComboBox*>(&widget))
        return combo->isEditable() && lineCanUndo(combo->lineEdit());
    if (auto* plain = qobject_cast<QPlainTextEdit*>(&widget))
        return !plain->isReadOnly() && plain->document()->isUndoAvailable();
    if (auto* rich = qobject_cast<QTextEdit*>(&widget))
        return !rich->isReadOnly() && rich->document()->isUndoAvailable();
    if (auto* scintilla = qobject_cast<QsciScintilla*>(&widget))
        return !scintilla->isReadOnly() && scintilla->isUndoAvailable();
    return false;
}

} // namespace

void adoptToolWindow(QWidget& owner, QWidget& window) {
    const bool visible = window.isVisible();
    window.setParent(&owner, (window.windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
    if (visible)
        window.show();
}

void showToolWindow(QWidget& window) {
    window.show();
    window.raise();
    if (QWindow* native = window.windowHandle())
        native->requestActivate();
}

bool windowUsesKey(const QWidget& window, const QKeySequence& key) {
    const auto owned = [&window](const QObject* object) { return owningWindow(object) == &window; };
    for (const QAction* action : window.findChildren<QAction*>())
        if (bindsKey(action, key) && owned(action))
            return true;
    for (const QAction* action : window.actions())
        if (bindsKey(action, key))
            return true;
    for (const QShortcut* shortcut : window.findChildren<QShortcut*>())
        if (shortcut->keys().contains(key) && owned(shortcut))
            return true;
    return false;
}

MainWindowKeys::MainWindowKeys(QWidget& mainWindow, std::function<bool()> holdKeys,
                               std::function<void()> undoTable)
    : QObject(&mainWindow), mainWindow_(mainWindow), holdKeys_(std::move(holdKeys)),
      undoTable_(std::move(undoTable)) {
    qApp->installEventFilter(this);
}

MainWindowKeys::~MainWindowKeys() {
    qApp->removeEventFilter(this);
}

QAction* MainWindowKeys::commandForKey(const QKeySequence& key) const {
    QList<QAction*> actions = mainWindow_.actions();
    actions += mainWindow_.findChildren<QAction*>();
    for (QAction* action : std::as_const(actions)) {
        if (action->isEnabled() && action->shortcutContext() != Qt::WidgetShortcut && bindsKey(action, key) &&
            owningWindow(action) == &mainWindow_)
            return action;
    }
    return nullptr;
}

bool MainWindowKeys::undoesTable(QWidget& receiver) const {
    // The press is seen where it arrives first: at the focus widget, or the window when none has focus.
    QWidget* focus = QApplication::focusWidget();
    if (focus ? focus != &receiver : !receiver.isWindow())
        return false;
    QWidget* window = receiver.window();
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget() ||
        qobject_cast<QMenu*>(window))
        return false;
    if (window == &mainWindow_) {
        // The grids and cell editors of the tabs have their own Ctrl+Z.
        for (const QWidget* w = &receiver; w; w = w->parentWidget())
            if (qobject_cast<const SheetPage*>(w))
                return false;
    } else if (!ownedBy(*window, mainWindow_) || windowUsesKey(*window, QKeySequence::Undo)) {
        return false;
    }
    return !editorCanUndo(receiver);
}

bool MainWindowKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* receiver = static_cast<QWidget*>(watched);
    if (undoTable_ && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Undo) && undoesTable(*receiver)) {
        undoTable_();
        return true;
    }
    // A key press reaches a window only when none of its widgets took it on the way up; a text editor takes
    // every key with Ctrl, so it is asked first whether it has a command for the key.
    const auto* editor = qobject_cast<QsciScintilla*>(receiver);
    if (!receiver->isWindow() && !editor)
        return false;
    QWidget* window = receiver->window();
    // The program's other windows are the main window's tool windows and dialogs.
    if (!ownedBy(*window, mainWindow_) || qobject_cast<QMenu*>(window) || QApplication::activeModalWidget() ||
        QApplication::activePopupWidget())
        return false;
    const auto* press = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = press->modifiers() & ~Qt::KeypadModifier;
    const bool functionKey = press->key() >= Qt::Key_F1 && press->key() <= Qt::Key_F35;
    if (press->key() == 0 || press->key() == Qt::Key_unknown ||
        ((modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier) && !functionKey))
        return false; // typing never runs a command
    const QKeySequence key(QKeyCombination(modifiers, Qt::Key(press->key())));
    if (editor && const_cast<QsciScintilla*>(editor)->standardCommands()->boundTo(int(key[0].toCombined())))
        return false;
    if (windowUsesKey(*window, key))
        return false;
    QAction* command = commandForKey(key);
    if (!command || (holdKeys_ && holdKeys_()))
        return false;
    command->trigger();
    return true;
}

void onRightPress(QWidget& widget, std::function<void()> run) {
    widget.installEventFilter(new RightPressFilter(&widget, std::move(run)));
}

} // namespace gridora::app::ui
