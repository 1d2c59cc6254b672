#include "app/ui/tool_windows.h"

#include "app/ui/sheet_page.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShortcut>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>
#include <QWidget>
#include <QWindow>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

#include <functional>
#include <utility>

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
        // The right button is the widget's own command: the context menu the press brings (the toolbar's,
        // which a button passes on) would pop up over what the command opened.
        return event->type() == QEvent::ContextMenu;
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

// True inside a web page: the page's own focus widget is a child of the browser control. Asked by class
// name, as the program loads the browser's library only when the first web window opens.
bool inWebPage(const QWidget& widget) {
    for (const QWidget* w = &widget; w; w = w->parentWidget())
        if (w->inherits("QWebEngineView"))
            return true;
    return false;
}

// True when Ctrl+Z belongs to the widget rather than to the table: every widget where text is typed (a
// one-line field, a number field, an editable list, a multi-line editor, a web page) keeps the key for its
// own typing, also when it has nothing left to undo, so that one press too many never throws away the table's
// last change (the table has one level of undo and no redo). A web page undoes its own fields; which of its
// elements has the focus is not known here, so the whole page keeps the key.
bool editorKeepsUndo(QWidget& widget) {
    if (inWebPage(widget))
        return true;
    if (auto* line = qobject_cast<QLineEdit*>(&widget))
        return !line->isReadOnly();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(&widget))
        return !spin->isReadOnly();
    if (auto* combo = qobject_cast<QComboBox*>(&widget))
        return combo->isEditable() && combo->lineEdit() && !combo->lineEdit()->isReadOnly();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(&widget))
        return !plain->isReadOnly();
    if (auto* rich = qobject_cast<QTextEdit*>(&widget))
        return !rich->isReadOnly();
    if (auto* scintilla = qobject_cast<QsciScintilla*>(&widget))
        return !scintilla->isReadOnly();
    return false;
}

// A one-line field forgets its typing when its text is set; set to the text it holds, it keeps its text,
// its caret and its selection, and says nothing (the text did not change).
void startUndoHistory(QLineEdit& line) {
    if (!line.inputMask().isEmpty() || (!line.isUndoAvailable() && !line.isRedoAvailable()))
        return;
    const int caret = line.cursorPosition();
    const int selectionStart = line.selectionStart();
    const int selectionLength = line.selectionLength();
    line.setText(line.text());
    if (selectionStart >= 0 && selectionLength > 0) {
        // The caret stays at the end of the selection it was at.
        if (caret == selectionStart)
            line.setSelection(selectionStart + selectionLength, -selectionLength);
        else
            line.setSelection(selectionStart, selectionLength);
    } else {
        line.setCursorPosition(caret);
    }
}

// Every text field and editor of `window` itself (not of the windows it owns) starts a new undo history.
void startUndoHistories(QWidget& window) {
    const auto own = [&window](const QWidget* widget) { return widget->window() == &window; };
    for (QLineEdit* line : window.findChildren<QLineEdit*>())
        if (own(line))
            startUndoHistory(*line);
    for (QPlainTextEdit* plain : window.findChildren<QPlainTextEdit*>())
        if (own(plain))
            plain->document()->clearUndoRedoStacks();
    for (QTextEdit* rich : window.findChildren<QTextEdit*>())
        if (own(rich))
            rich->document()->clearUndoRedoStacks();
    for (QsciScintilla* scintilla : window.findChildren<QsciScintilla*>())
        if (own(scintilla))
            scintilla->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
}

// Runs `act` when the program itself (not the window system: a window brought back after it was minimised
// is no new opening) shows or hides `window`; one hook of a name per window.
class OpeningHook final : public QObject {
public:
    static void install(QWidget& window, const QString& name, QEvent::Type type, std::function<void()> act) {
        if (!window.findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
            new OpeningHook(window, name, type, std::move(act));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == type_ && !event->spontaneous())
            act_();
        return false;
    }

private:
    OpeningHook(QWidget& window, const QString& name, QEvent::Type type, std::function<void()> act)
        : QObject(&window), window_(window), type_(type), act_(std::move(act)) {
        setObjectName(name);
        window.installEventFilter(this);
    }

    QWidget& window_;
    QEvent::Type type_;
    std::function<void()> act_;
};

} // namespace

void startUndoOnEachOpening(QWidget& window) {
    OpeningHook::install(window, QStringLiteral("undoOnEachOpening"), QEvent::Show,
                         [&window] { startUndoHistories(window); });
}

void keepPlaceBetweenOpenings(QWidget& window) {
    // Pinned where it is as it is hidden: a dialog is otherwise centred on its owner at each opening, and a
    // window the user dragged is placed afresh by the window manager (its place was never set by the
    // program), so the next opening would put it, and its close button, somewhere else.
    OpeningHook::install(window, QStringLiteral("placeBetweenOpenings"), QEvent::Hide, [&window] {
        if (!window.isMinimized())
            window.move(window.pos());
    });
}

void adoptToolWindow(QWidget& owner, QWidget& window) {
    startUndoOnEachOpening(window);
    keepPlaceBetweenOpenings(window);
    const bool visible = window.isVisible();
    window.setParent(&owner, (window.windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
    if (visible)
        window.show();
}

namespace {

// The window an AskingWindow names.
QPointer<QWidget>& askingWindow() {
    static QPointer<QWidget> window;
    return window;
}

// The owner of the box that closed last, until the event loop runs again.
QPointer<QWidget>& lastBoxOwner() {
    static QPointer<QWidget> window;
    return window;
}

bool canOwnBoxes(const QWidget* window, QWidget& mainWindow) {
    return window && window->isVisible() && (window == &mainWindow || ownedBy(*window, mainWindow));
}

} // namespace

AskingWindow::AskingWindow(QWidget& window) : previous_(askingWindow()) {
    askingWindow() = &window;
}

AskingWindow::~AskingWindow() {
    askingWindow() = previous_;
}

MessageAnswer AskingNotifier::show(const QString& text, MessageKind kind, MessageButtons buttons) {
    AskingWindow asking(window_);
    return next_.show(text, kind, buttons);
}

QWidget& dialogOwner(QWidget& mainWindow) {
    for (QWidget* named : {askingWindow().data(), lastBoxOwner().data()})
        if (canOwnBoxes(named, mainWindow))
            return *named;
    QWidget* active = QApplication::activePopupWidget();
    if (!active)
        active = QApplication::activeWindow();
    // A menu or popup belongs to the window it opens from.
    while (active && (active->windowType() == Qt::Popup || qobject_cast<QMenu*>(active)))
        active = active->parentWidget() ? active->parentWidget()->window() : nullptr;
    if (active && (active == &mainWindow || ownedBy(*active, mainWindow)))
        return *active;
    return mainWindow;
}

void returnKeyboard(QWidget* window, QWidget* focus) {
    if (!window || !window->isVisible())
        return;
    // Until the event loop runs again, the next box of the same command belongs here too: the activation
    // asked for below arrives later, and meanwhile no window (or the main window) counts as active.
    if (!lastBoxOwner())
        QTimer::singleShot(0, qApp, [] { lastBoxOwner() = nullptr; });
    lastBoxOwner() = window;
    // Asked of the native window: QWidget::activateWindow() asks nothing while a window counts as active.
    if (QWindow* native = window->windowHandle())
        native->requestActivate();
    if (focus && focus->window() == window && focus->isEnabled() && focus->isVisible())
        focus->setFocus(Qt::ActiveWindowFocusReason);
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
    return !editorKeepsUndo(receiver);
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

FileDialogColumns::FileDialogColumns(QObject* parent) : QObject(parent) {
    qApp->installEventFilter(this);
}

FileDialogColumns::~FileDialogColumns() {
    qApp->removeEventFilter(this);
}

bool FileDialogColumns::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Show)
        return false;
    auto* dialog = qobject_cast<QFileDialog*>(watched);
    auto* tree = dialog ? dialog->findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr;
    auto* model = dialog ? dialog->findChild<QFileSystemModel*>() : nullptr;
    if (!tree || !model || dialog->property("gridoraColumnsFit").toBool())
        return false; // not Qt's own dialog (a native one has no widgets), or seen already
    dialog->setProperty("gridoraColumnsFit", true);
    if (const QScreen* screen = dialog->screen()) {
        const QRect room = screen->availableGeometry();
        const QSize wanted(qMin(900, room.width() * 9 / 10), qMin(560, room.height() * 8 / 10));
        if (dialog->width() < wanted.width() || dialog->height() < wanted.height())
            dialog->resize(dialog->size().expandedTo(wanted));
    }
    auto fit = [tree] {
        for (int column = 0; column < tree->header()->count(); ++column)
            tree->resizeColumnToContents(column);
    };
    connect(model, &QFileSystemModel::directoryLoaded, tree, [fit](const QString&) { fit(); });
    QTimer::singleShot(0, tree, fit);
    return false;
}

} // namespace gridora::app::ui
