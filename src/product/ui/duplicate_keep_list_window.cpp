/*
 * Builds a modeless tool window with two check boxes, each above its own multi-line text box. It
 * keeps no copy of the state: the getters read the widgets at the moment of the call, and
 * setKeepLists writes to the same widgets. No signal is connected here, so code that needs the
 * values has to ask for them.
 */
#include "product/ui/duplicate_keep_list_window.h"

#include "app/ui/memo_text.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QPlainTextEdit>

namespace gridora::product::ui {

DuplicateKeepListWindow::DuplicateKeepListWindow(QWidget* parent) : QDialog(parent, Qt::Tool) {
    setWindowTitle(QStringLiteral("Дополнительная настройка"));
    setModal(false);
    keepColoursCheck_ = new QCheckBox(QStringLiteral("Оставлять перечисленные цвета"));
    keepColoursCheck_->setObjectName(QStringLiteral("keepColoursCheck"));
    keepWordsCheck_ = new QCheckBox(QStringLiteral("Оставлять перечисленные слова"));
    keepWordsCheck_->setObjectName(QStringLiteral("keepWordsCheck"));
    coloursEdit_ = new QPlainTextEdit;
    coloursEdit_->setObjectName(QStringLiteral("coloursEdit"));
    wordsEdit_ = new QPlainTextEdit;
    wordsEdit_->setObjectName(QStringLiteral("wordsEdit"));
    // The widgets are created without a parent; adding them to this layout makes them children of
    // the dialog, which then deletes them.
    auto* layout = new QGridLayout(this);
    layout->addWidget(keepColoursCheck_, 0, 0);
    layout->addWidget(keepWordsCheck_, 0, 1);
    layout->addWidget(coloursEdit_, 1, 0);
    layout->addWidget(wordsEdit_, 1, 1);
}

bool DuplicateKeepListWindow::keepColours() const {
    return keepColoursCheck_->isChecked();
}

bool DuplicateKeepListWindow::keepWords() const {
    return keepWordsCheck_->isChecked();
}

QString DuplicateKeepListWindow::coloursText() const {
    return app::ui::memoText(coloursEdit_);
}

QString DuplicateKeepListWindow::wordsText() const {
    return app::ui::memoText(wordsEdit_);
}

// Overwrites both ticks and both texts, so whatever the user had typed is replaced. A text is
// stored even when its box is unticked.
void DuplicateKeepListWindow::setKeepLists(bool keepColours, bool keepWords, const QString& colours,
                                           const QString& words) {
    keepColoursCheck_->setChecked(keepColours);
    keepWordsCheck_->setChecked(keepWords);
    app::ui::setMemoText(coloursEdit_, colours);
    app::ui::setMemoText(wordsEdit_, words);
}

} // namespace gridora::product::ui
