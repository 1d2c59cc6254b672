#pragma once

#include <QString>

class QPlainTextEdit;

namespace gridora::app::ui {

// A memo's text with CR LF between lines, as settings keep it.
QString memoText(const QPlainTextEdit* edit);
// Shows a settings text of any line breaks in a memo.
void setMemoText(QPlainTextEdit* edit, QString text);

} // namespace gridora::app::ui
