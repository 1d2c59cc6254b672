#pragma once

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace gridora::app {

enum class MessageKind { Information, Warning, Error, Confirmation };
// EncodingChoice is the question before a save that an encoding cannot hold: its buttons say «Сохранить в
// UTF-8» (Yes), «Сохранить с заменой» (No) and «Не сохранять» (Cancel).
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, EncodingChoice };
enum class MessageAnswer { Ok, Cancel, Yes, No };

// How core code talks to the user: the program answers with a message box, tests record the text.
class Notifier {
public:
    virtual ~Notifier() = default;
    virtual MessageAnswer show(const QString& text, MessageKind kind,
                               MessageButtons buttons = MessageButtons::Ok) = 0;
};

// A run's notifier that keeps the messages which only inform (an OK button) until the run has ended, so
// that its window shows them once its gauge and the status bar say the run is over and the tab is free;
// questions go through at once, as the run waits for their answer.
class HeldMessages final : public Notifier {
public:
    explicit HeldMessages(Notifier& target) : target_(target) {}
    MessageAnswer show(const QString& text, MessageKind kind,
                       MessageButtons buttons = MessageButtons::Ok) override {
        if (buttons != MessageButtons::Ok)
            return target_.show(text, kind, buttons);
        held_.emplace_back(text, kind);
        return MessageAnswer::Ok;
    }
    // Shows the messages kept so far, in their order.
    void release() {
        for (const auto& [text, kind] : std::exchange(held_, {}))
            target_.show(text, kind);
    }
    // Hands the texts of the messages kept so far over instead of showing them (for a caller that says
    // them in a message of its own).
    QStringList takeTexts() {
        QStringList texts;
        for (const auto& held : std::exchange(held_, {}))
            texts.append(held.first);
        return texts;
    }

private:
    Notifier& target_;
    std::vector<std::pair<QString, MessageKind>> held_;
};

} // namespace gridora::app
