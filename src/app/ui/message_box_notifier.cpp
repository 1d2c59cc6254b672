#include "app/ui/message_box_notifier.h"

#include "app/ui/tool_windows.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

namespace gridora::app::ui {

MessageAnswer MessageBoxNotifier::show(const QString& text, MessageKind kind, MessageButtons buttons) {
    // The box belongs to the window the user works in (a tool window, when its command shows the
    // message), and the keyboard goes back there when it closes: keys typed next must not land in the
    // main window's current cell.
    QPointer<QWidget> owner = parent_ ? &dialogOwner(*parent_) : nullptr;
    QPointer<QWidget> focus = owner ? owner->focusWidget() : nullptr;
    QMessageBox box(owner);
    box.setWindowTitle(QApplication::applicationName());
    box.setText(text);
    switch (kind) {
    case MessageKind::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MessageKind::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MessageKind::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case MessageKind::Confirmation:
        box.setIcon(QMessageBox::Question);
        break;
    }
    switch (buttons) {
    case MessageButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MessageButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case MessageButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case MessageButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    const int answer = box.exec();
    box.hide();
    returnKeyboard(owner, focus);
    switch (answer) {
    case QMessageBox::Ok:
        return MessageAnswer::Ok;
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    default:
        break;
    }
    // Closing the box is Cancel where Cancel is offered, and No for a yes-or-no question.
    return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Cancel;
}

} // namespace gridora::app::ui
