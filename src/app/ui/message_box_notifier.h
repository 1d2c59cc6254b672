#pragma once

#include "app/notifier.h"

class QWidget;

namespace gridora::app::ui {

// Shows the messages of core code in modal message boxes. `parent` is the main window: a box is owned by
// the main window's window the user works in (see dialogOwner), which gets the keyboard back afterwards.
class MessageBoxNotifier final : public Notifier {
public:
    explicit MessageBoxNotifier(QWidget* parent = nullptr) : parent_(parent) {}
    MessageAnswer show(const QString& text, MessageKind kind, MessageButtons buttons) override;

private:
    QWidget* parent_;
};

} // namespace gridora::app::ui
