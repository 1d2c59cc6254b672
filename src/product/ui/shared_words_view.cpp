/*
 * Draws two titles on two lines, shared words first. showTitles gets the paired words from
 * pairTitleWords and keeps them in pairs_; clear empties it, and both ask for a repaint.
 * paintEvent works from pairs_ alone and passes a separate x for each line through drawWord.
 */
#include "product/ui/shared_words_view.h"

#include <QPainter>

namespace gridora::product::ui {

namespace {

const QColor kSharedBackground(192, 220, 192);
constexpr int kLeft = 3;
constexpr int kFirstLineTop = 3;
constexpr int kSecondLineTop = 23;
constexpr int kWordGap = 7;

// Writes a word on its background at x and returns the x of the next word.
int drawWord(QPainter& painter, const QString& word, bool shared, int x, int top) {
    const QFontMetrics metrics = painter.fontMetrics();
    const int width = metrics.horizontalAdvance(word);
    const QRect box(x, top, width, metrics.height());
    painter.fillRect(box, shared ? kSharedBackground : QColor(Qt::white));
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, word);
    return x + width + kWordGap;
}

} // namespace

SharedWordsView::SharedWordsView(QWidget* parent) : QWidget(parent) {
    setMinimumHeight(sizeHint().height());
}

QSize SharedWordsView::sizeHint() const {
    return {400, kSecondLineTop + fontMetrics().height() + 4};
}

void SharedWordsView::showTitles(const QString& title1, const QString& title2) {
    pairs_ = pairTitleWords(title1, title2);
    update();
}

void SharedWordsView::clear() {
    pairs_ = {};
    update();
}

void SharedWordsView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(Qt::black);
    // The pairs side by side in the first title's order, then the words left over on each line.
    int x1 = kLeft;
    // Each line advances by its own word widths, so two partners need not start at the same x.
    int x2 = kLeft;
    for (qsizetype i = 0; i < pairs_.first.size(); ++i) {
        // The index of the partner in the second title; -1 or a missing entry leaves the word to
        // the next loop. With first {A, B} and firstPartner {-1, 0}, B is drawn first, above
        // second[0], and A follows it.
        const int partner = pairs_.firstPartner.value(i, -1);
        if (partner < 0)
            continue;
        x1 = drawWord(painter, pairs_.first[i], true, x1, kFirstLineTop);
        x2 = drawWord(painter, pairs_.second.value(partner), true, x2, kSecondLineTop);
    }
    for (qsizetype i = 0; i < pairs_.first.size(); ++i)
        if (pairs_.firstPartner.value(i, -1) < 0)
            x1 = drawWord(painter, pairs_.first[i], false, x1, kFirstLineTop);
    for (qsizetype j = 0; j < pairs_.second.size(); ++j)
        if (!pairs_.secondPaired.value(j))
            x2 = drawWord(painter, pairs_.second[j], false, x2, kSecondLineTop);
}

} // namespace gridora::product::ui
