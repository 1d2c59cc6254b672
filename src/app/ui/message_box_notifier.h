#pragma once

#include "app/notifier.h"

#include <optional>

class QWidget;

namespace gridora::app::ui {

// Every message box, question and line-of-text question of the program is shown by one of these two
// functions (a check over the sources keeps it so): modal over `owner`, titled with the program's name; once
// it closes, the keyboard goes back to `owner` and to the widget of it that had the focus (see
// returnKeyboard), so that keys typed next never land in another window, nor replace a field's text.

// A message box; closing it is Cancel where Cancel is offered, and No for a yes-or-no question.
MessageAnswer showMessageBox(QWidget* owner, const QString& text, MessageKind kind,
                             MessageButtons buttons = MessageButtons::Ok);

// Asks for a line of text under `label`, offering `value`; nothing when the question is cancelled.
std::optional<QString> askForText(QWidget* owner, const QString& label, const QString& value);

// Shows the messages of core code in modal message boxes. `parent` is the main window: a box is owned by
// the main window's window that asked (see dialogOwner), which gets the keyboard back afterwards.
class MessageBoxNotifier final : public Notifier {
public:
    explicit MessageBoxNotifier(QWidget* parent = nullptr) : parent_(parent) {}
    MessageAnswer show(const QString& text, MessageKind kind, MessageButtons buttons) override;

private:
    QWidget* parent_;
};

} // namespace gridora::app::ui
