#pragma once

#include "app/notifier.h"

#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <functional>

class QAction;
class QWidget;

namespace gridora::app::ui {

// Makes a window a tool window of `owner` (the main window): its child, so it goes with it, and a window
// the window manager keeps above its owner (a transient one), so it never falls behind the main window
// after a message box or another window closes. Not Qt's tool-window type: with that, Qt itself sends the
// owner's keys to the owner even when the window binds the same key, and the key then does nothing at all
// (see MainWindowKeys for how keys reach the owner instead). Each of its openings starts the undo history of
// its texts (startUndoOnEachOpening), and it opens again where it was when it was closed
// (keepPlaceBetweenOpenings). Call before the window is first shown.
void adoptToolWindow(QWidget& owner, QWidget& window);

// A window hidden and shown again opens where it was, not centred anew on its owner nor placed anew by the
// window manager (a close button clicked twice must not land on what lies under the moved window). Asking
// again changes nothing.
void keepPlaceBetweenOpenings(QWidget& window);

// Each opening of `window` starts the undo history of the texts it keeps from one opening to the next (a
// rule set, notes, a list, a template): whenever the window is shown again, and not only brought back by the
// window system, every text field and editor of its own forgets the typing of the openings before, so Ctrl+Z
// never takes a text back past what it was when the window opened. adoptToolWindow asks for it for every tool
// window; a window shown on its own asks for it itself. Asking again changes nothing.
void startUndoOnEachOpening(QWidget& window);

// Shows a tool window in front and gives it the keyboard. (QWidget::activateWindow() asks for nothing while
// the owner is active, as a window kept above its owner counts as active with it.)
void showToolWindow(QWidget& window);

// The window a message box, question or input dialog of the program belongs to, so that the box shows
// above the window that asked and the keyboard goes back there when it closes:
// - the window an AskingWindow names, while it lives;
// - the owner of the box that closed last, until the program is back in its event loop: the second box of
//   a command (the answer to a question) belongs where the first did, even though the window the first
//   box gave the keyboard back to may not be active yet;
// - the active window, when it is `mainWindow` or a window it owns (a tool window, or a window opened from
//   one); menus and popups count as the window they open from;
// - else `mainWindow`.
QWidget& dialogOwner(QWidget& mainWindow);

// While it lives, the boxes the program shows belong to `window`, whichever window is active: for a window
// whose message comes after a wait (a network answer), when the user may be working elsewhere meanwhile.
// The innermost one holds; a window no longer shown is passed over.
class AskingWindow final {
public:
    explicit AskingWindow(QWidget& window);
    ~AskingWindow();
    AskingWindow(const AskingWindow&) = delete;
    AskingWindow& operator=(const AskingWindow&) = delete;

private:
    QPointer<QWidget> previous_;
};

// Passes every message to `next` with its boxes owned by `window` (an AskingWindow around each): the
// notifier for a run or a page a window starts whose messages come after a wait, from code that knows no
// window.
class AskingNotifier final : public Notifier {
public:
    AskingNotifier(QWidget& window, Notifier& next) : window_(window), next_(next) {}
    MessageAnswer show(const QString& text, MessageKind kind, MessageButtons buttons) override;

private:
    QWidget& window_;
    Notifier& next_;
};

// Gives the keyboard back to `window` after a modal box over it closed: activates it (when it is still
// shown) and puts the focus back on `focus` when that is still one of its widgets. The window stays the
// owner of the boxes shown before the program is back in its event loop (see dialogOwner).
void returnKeyboard(QWidget* window, QWidget* focus);

// Runs `run` when the right mouse button is pressed on the widget (a toolbar button's second command,
// which a QToolButton would otherwise ignore); the press goes no further, nor does the context menu it
// brings.
void onRightPress(QWidget& widget, std::function<void()> run);

// True when the window binds the key itself, to an action or a shortcut of its own.
bool windowUsesKey(const QWidget& window, const QKeySequence& key);

// The main window's commands that have keys (open, save, search, ...) work while any other window of the
// program (a tool window or dialog it owns) has the focus: a key press that no widget of that window took
// (a text editor is asked whether it has a command of its own for the key), and that the window does not
// bind itself, triggers the main window's enabled command with that key. Nothing is passed on while a
// modal dialog or a menu is open.
//
// Undo (Ctrl+Z) is the table's undo in every tool window and in the panels of the main window while the focus
// is on a widget that edits no text of its own (a button, a list, a check box). A widget where text is typed
// keeps the key for its own typing, also when it has nothing left to undo: a one-line or multi-line field, a
// number field, an editable list, a rule or text editor, and a web page shown in a window (the page undoes
// its own fields). The tabs' grids and cell editors keep their own handling of the key; a window that binds
// the key itself keeps it.
class MainWindowKeys final : public QObject {
    Q_OBJECT
public:
    // Watches the whole application; goes with `mainWindow`. Nothing is passed on while `holdKeys` says
    // the main window takes no commands (a long operation shows its progress). `undoTable` is the main
    // window's undo of the active tab (which refuses a busy tab itself).
    MainWindowKeys(QWidget& mainWindow, std::function<bool()> holdKeys, std::function<void()> undoTable = {});
    ~MainWindowKeys() override;

    // The main window's enabled command bound to the key, or null.
    QAction* commandForKey(const QKeySequence& key) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // True when an Undo key press that `receiver` (the focus widget) got is the table's undo.
    bool undoesTable(QWidget& receiver) const;

    QWidget& mainWindow_;
    std::function<bool()> holdKeys_;
    std::function<void()> undoTable_;
};

// Qt's own file dialog (shown where the desktop offers none of its own) opens narrow, its detail columns cut
// ("...") so names, sizes and dates cannot be read. Every one the application shows is widened to fit the
// screen (up to 900 pixels) and its columns fit their contents whenever its folder has been read.
class FileDialogColumns final : public QObject {
    Q_OBJECT
public:
    // Watches the whole application; goes with `parent`.
    explicit FileDialogColumns(QObject* parent);
    ~FileDialogColumns() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace gridora::app::ui
