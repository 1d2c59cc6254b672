/*
 * Shows a status text in one line, however long it is. setText stores the whole text and repeats
 * it as the tool tip; paintEvent cuts a copy to the current width, so widening the label brings
 * back more of the text.
 */
#include "app/ui/elided_label.h"

#include <QPainter>
#include <QStyle>

namespace gridora::app::ui {

namespace {

// The width a status label asks for: enough for a short text; the layout gives it the rest of the row.
constexpr int kHintChars = 20;

} // namespace

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setText(text);
}

void ElidedLabel::setText(const QString& text) {
    QLabel::setText(text);
    setToolTip(text);
}

QSize ElidedLabel::minimumSizeHint() const {
    return {0, QLabel::minimumSizeHint().height()};
}

QSize ElidedLabel::sizeHint() const {
    const QSize full = QLabel::sizeHint();
    // The smaller width wins: with characters of 7 pixels on average the cap is 140, so a text of
    // 300 pixels asks for 140 and one of 90 asks for 90.
    return {std::min(full.width(), fontMetrics().averageCharWidth() * kHintChars), full.height()};
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawFrame(&painter);
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, room.width());
    style()->drawItemText(&painter, room, int(QStyle::visualAlignment(layoutDirection(), alignment())),
                          palette(), isEnabled(), shown, foregroundRole());
}

} // namespace gridora::app::ui
