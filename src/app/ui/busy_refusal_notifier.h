#pragma once

#include "app/notifier.h"

#include <functional>

namespace gridora::app::ui {

// The main window's notifier: a command refused because its tab is busy says so in the status bar, not
// in a modal box (a key held or pressed again during a long run would otherwise stack one box per press);
// every other message goes on to `next`.
class BusyRefusalNotifier final : public Notifier {
public:
    BusyRefusalNotifier(Notifier& next, std::function<void(const QString&)> showInStatusBar)
        : next_(next), showInStatusBar_(std::move(showInStatusBar)) {}
    MessageAnswer show(const QString& text, MessageKind kind, MessageButtons buttons) override;

private:
    Notifier& next_;
    std::function<void(const QString&)> showInStatusBar_;
};

} // namespace gridora::app::ui
