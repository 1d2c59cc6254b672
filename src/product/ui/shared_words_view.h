#pragma once

#include "product/title_match_colors.h"

#include <QWidget>

namespace gridora::product::ui {

// Two titles drawn on two lines, the words they share first on a green background, then the others
// on white, so the user sees at a glance what two product titles have in common.
class SharedWordsView final : public QWidget {
    Q_OBJECT
public:
    explicit SharedWordsView(QWidget* parent = nullptr);

    void showTitles(const QString& title1, const QString& title2);
    void clear();
    const TitleWordPairs& pairs() const { return pairs_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TitleWordPairs pairs_;
};

} // namespace gridora::product::ui
