#pragma once

#include <QString>

namespace gridora::app {

// The system clipboard as the table commands see it: plain Unicode text only. The program's is the
// desktop clipboard; tests keep the text in memory.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    // The clipboard's text; empty when it holds no text.
    virtual QString text() const = 0;
    virtual void setText(const QString& text) = 0;
};

// A clipboard that keeps its text to itself.
class MemoryClipboard final : public Clipboard {
public:
    QString text() const override { return text_; }
    void setText(const QString& text) override { text_ = text; }

private:
    QString text_;
};

} // namespace gridora::app
