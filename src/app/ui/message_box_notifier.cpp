#include "app/ui/message_box_notifier.h"

#include "app/ui/tool_windows.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>

namespace gridora::app::ui {

namespace {

// Runs a modal dialog over `owner` and gives the keyboard back to the widget of `owner` that had it.
int runOver(QWidget* owner, QDialog& dialog) {
    QPointer<QWidget> window = owner;
    QPointer<QWidget> focus = owner ? owner->focusWidget() : nullptr;
    const int result = dialog.exec();
    dialog.hide();
    returnKeyboard(window, focus);
    return result;
}

} // namespace

MessageAnswer showMessageBox(QWidget* owner, const QString& text, MessageKind kind, MessageButtons buttons) {
    QMessageBox box(owner);
    box.setWindowTitle(QApplication::applicationName());
    // Texts are shown as they are: a file name or a rule with "<" in it is no markup.
    box.setTextFormat(Qt::PlainText);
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
    switch (runOver(owner, box)) {
    case QMessageBox::Ok:
        return MessageAnswer::Ok;
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    default:
        break;
    }
    return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Cancel;
}

std::optional<QString> askForText(QWidget* owner, const QString& label, const QString& value) {
    QInputDialog dialog(owner);
    dialog.setWindowTitle(QApplication::applicationName());
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setLabelText(label);
    dialog.setTextValue(value);
    if (runOver(owner, dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

MessageAnswer MessageBoxNotifier::show(const QString& text, MessageKind kind, MessageButtons buttons) {
    // The box belongs to the window that asked (a tool window, when its command shows the message): keys
    // typed after it closes must not land in the main window's current cell.
    return showMessageBox(parent_ ? &dialogOwner(*parent_) : nullptr, text, kind, buttons);
}

} // namespace gridora::app::ui
