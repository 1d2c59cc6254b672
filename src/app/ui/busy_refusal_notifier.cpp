/*
 * Sends the busy-table message to the status bar and passes other messages to the wrapped
 * notifier.
 */
#include "app/ui/busy_refusal_notifier.h"

#include "app/workspace.h"

namespace gridora::app::ui {

MessageAnswer BusyRefusalNotifier::show(const QString& text, MessageKind kind, MessageButtons buttons) {
    // Only a message with a lone Ok button is diverted, because its answer is known without
    // asking.
    if (text == kTableBusyMessage && buttons == MessageButtons::Ok && kind != MessageKind::Confirmation) {
        showInStatusBar_(text);
        return MessageAnswer::Ok;
    }
    return next_.show(text, kind, buttons);
}

} // namespace gridora::app::ui
