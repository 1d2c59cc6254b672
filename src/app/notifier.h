#pragma once

#include <QString>

namespace gridora::app {

enum class MessageKind { Information, Warning, Error, Confirmation };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Cancel, Yes, No };

// How core code talks to the user: the program answers with a message box, tests record the text.
class Notifier {
public:
    virtual ~Notifier() = default;
    virtual MessageAnswer show(const QString& text, MessageKind kind,
                               MessageButtons buttons = MessageButtons::Ok) = 0;
};

} // namespace gridora::app
