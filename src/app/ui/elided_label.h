#pragma once

#include <QLabel>

namespace gridora::app::ui {

// A one-line label for a status text of any length (an address, a path): it never asks its window for more
// width than the window has, and shows what does not fit cut short with "…", the whole text in its tip.
// text() is the whole text.
class ElidedLabel final : public QLabel {
public:
    explicit ElidedLabel(const QString& text = {}, QWidget* parent = nullptr);

    void setText(const QString& text);
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace gridora::app::ui
