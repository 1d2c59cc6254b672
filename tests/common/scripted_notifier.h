#pragma once

// A notifier for tests: records every message and answers with the answers it was given, in order.
#include "app/notifier.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

class ScriptedNotifier final : public gridora::app::Notifier {
public:
    struct Message {
        QString text;
        gridora::app::MessageKind kind;
        gridora::app::MessageButtons buttons;
    };

    explicit ScriptedNotifier(QList<gridora::app::MessageAnswer> answers = {})
        : answers_(std::move(answers)) {}

    void answerNext(gridora::app::MessageAnswer answer) { answers_.append(answer); }

    gridora::app::MessageAnswer show(const QString& text, gridora::app::MessageKind kind,
                                     gridora::app::MessageButtons buttons) override {
        messages.append({text, kind, buttons});
        if (onShow)
            onShow(text);
        if (buttons == gridora::app::MessageButtons::Ok)
            return gridora::app::MessageAnswer::Ok;
        if (answers_.isEmpty()) {
            ADD_FAILURE() << "unexpected question: " << text.toStdString();
            return gridora::app::MessageAnswer::Cancel;
        }
        return answers_.takeFirst();
    }

    QStringList texts() const {
        QStringList out;
        for (const Message& m : messages)
            out.append(m.text);
        return out;
    }
    int pendingAnswers() const { return int(answers_.size()); }

    QList<Message> messages;
    // Called as each message shows, to see what the program shows around it at that moment.
    std::function<void(const QString&)> onShow;

private:
    QList<gridora::app::MessageAnswer> answers_;
};
