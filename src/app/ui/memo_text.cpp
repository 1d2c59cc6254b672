/*
 * Line breaks are LF inside the edit and CR LF outside it.
 */
#include "app/ui/memo_text.h"

#include <QPlainTextEdit>

namespace gridora::app::ui {

QString memoText(const QPlainTextEdit* edit) {
    QString text = edit->toPlainText();
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

void setMemoText(QPlainTextEdit* edit, QString text) {
    // Pairs go first: replacing lone CRs before them would turn "\r\n" into two breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    edit->setPlainText(text);
}

} // namespace gridora::app::ui
