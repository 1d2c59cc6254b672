#pragma once

#include "app/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace gridora::app::ui {

// The desktop's clipboard, plain text only.
class SystemClipboard final : public Clipboard {
public:
    QString text() const override { return QGuiApplication::clipboard()->text(); }
    void setText(const QString& text) override { QGuiApplication::clipboard()->setText(text); }
};

} // namespace gridora::app::ui
