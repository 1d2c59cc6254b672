#include "app/ui/message_box_notifier.h"

#include "app/ui/tool_windows.h"

#include <QApplication>
#include <QFontMetrics>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTextBoundaryFinder>
#include <algorithm>

namespace gridora::app::ui {

namespace {

// The text with every run that cannot wrap (a long folder or address with no place to break a line) wider
// than `room` cut short in the middle: such a run would make a box as wide as the screen, or wider.
QString withLongRunsElided(const QString& text, const QFontMetrics& metrics, int room) {
    QString shown;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    qsizetype from = 0;
    while (from < text.size()) {
        qsizetype to = breaks.toNextBoundary();
        if (to <= from)
            to = text.size();
        const QString run = text.mid(from, to - from);
        shown += metrics.horizontalAdvance(run) > room ? metrics.elidedText(run, Qt::ElideMiddle, room) : run;
        from = to;
    }
    return shown;
}

// Runs a modal dialog over `owner` and gives the keyboard back to the widget of `owner` that had it.
int runOver(QWidget* owner, QDialog& dialog) {
    QPointer<QWidget> window = owner;
    QPointer<QWidget> focus = owner ? owner->focusWidget() : nullptr;
    const int result = dialog.exec();
    dialog.hide();
    returnKeyboard(window, focus);
    return result;
}

} // namespace

MessageAnswer showMessageBox(QWidget* owner, const QString& text, MessageKind kind, MessageButtons buttons) {
    QMessageBox box(owner);
    box.setWindowTitle(QApplication::applicationName());
    // Texts are shown as they are: a file name or a rule with "<" in it is no markup.
    box.setTextFormat(Qt::PlainText);
    // A run that cannot wrap is cut short to the width a box's lines wrap at, and the whole text is in the
    // box's details.
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    const int room = std::min(screen ? screen->availableGeometry().width() / 2 : 400, 480);
    const QString shown = withLongRunsElided(text, box.fontMetrics(), room);
    box.setText(shown);
    if (shown != text)
        box.setDetailedText(text);
    switch (kind) {
    case MessageKind::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MessageKind::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MessageKind::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case MessageKind::Confirmation:
        box.setIcon(QMessageBox::Question);
        break;
    }
    switch (buttons) {
    case MessageButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MessageButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case MessageButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case MessageButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case MessageButtons::EncodingChoice:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.button(QMessageBox::Yes)->setText(QStringLiteral("Сохранить в UTF-8"));
        box.button(QMessageBox::No)->setText(QStringLiteral("Сохранить с заменой"));
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("Не сохранять"));
        box.setDefaultButton(QMessageBox::Yes);
        break;
    }
    switch (runOver(owner, box)) {
    case QMessageBox::Ok:
        return MessageAnswer::Ok;
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    default:
        break;
    }
    return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Cancel;
}

std::optional<QString> askForText(QWidget* owner, const QString& label, const QString& value) {
    QInputDialog dialog(owner);
    dialog.setWindowTitle(QApplication::applicationName());
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setLabelText(label);
    dialog.setTextValue(value);
    if (runOver(owner, dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

MessageAnswer MessageBoxNotifier::show(const QString& text, MessageKind kind, MessageButtons buttons) {
    // The box belongs to the window that asked (a tool window, when its command shows the message): keys
    // typed after it closes must not land in the main window's current cell.
    return showMessageBox(parent_ ? &dialogOwner(*parent_) : nullptr, text, kind, buttons);
}

} // namespace gridora::app::ui
