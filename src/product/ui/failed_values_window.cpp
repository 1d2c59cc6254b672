/*
 * Shows a list of failed values as editable text and offers three actions on one of them. The
 * window changes no table itself: each button only emits a signal without arguments. The receiver
 * is expected to read chosenValue(), and replacement() where it applies, while handling that
 * signal, and can report back through setStatus.
 */
#include "product/ui/failed_values_window.h"

#include "app/ui/memo_text.h"
#include "app/ui/tool_windows.h"
#include "text/string_core.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTextBlock>

namespace gridora::product::ui {

FailedValuesWindow::FailedValuesWindow(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Работа с непрошедшими значениями"));
    failedEdit_ = new QPlainTextEdit;
    failedEdit_->setObjectName(QStringLiteral("failedEdit"));
    addButton_ = new QPushButton(QStringLiteral("Добавить выделенное значение"));
    addButton_->setObjectName(QStringLiteral("addButton"));
    deleteButton_ = new QPushButton(QStringLiteral("Удалить выделенное из столбца"));
    deleteButton_->setObjectName(QStringLiteral("deleteButton"));
    replaceButton_ = new QPushButton(QStringLiteral("Заменить выделенное на"));
    replaceButton_->setObjectName(QStringLiteral("replaceButton"));
    replacementEdit_ = new QLineEdit;
    replacementEdit_->setObjectName(QStringLiteral("replacementEdit"));
    status_ = new QLabel;
    status_->setObjectName(QStringLiteral("statusLabel"));
    // Push buttons in a QDialog are auto-default, so without this Enter in the replacement field
    // would click one of them.
    for (QPushButton* b : {addButton_, deleteButton_, replaceButton_})
        b->setAutoDefault(false);
    auto* layout = new QGridLayout(this);
    layout->addWidget(failedEdit_, 0, 0, 1, 2);
    layout->addWidget(addButton_, 1, 0, 1, 2);
    layout->addWidget(deleteButton_, 2, 0, 1, 2);
    layout->addWidget(replaceButton_, 3, 0);
    layout->addWidget(replacementEdit_, 3, 1);
    layout->addWidget(status_, 4, 0, 1, 2);
    resize(420, 360);
    connect(addButton_, &QPushButton::clicked, this, &FailedValuesWindow::addRequested);
    connect(deleteButton_, &QPushButton::clicked, this, &FailedValuesWindow::deleteRequested);
    connect(replaceButton_, &QPushButton::clicked, this, &FailedValuesWindow::replaceRequested);
    // Escape goes through close(), so the window gets a close event just as it does from its title
    // bar.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);
    // Shown on its own, and kept with the replacement typed from one opening to the next.
    app::ui::startUndoOnEachOpening(*this);
}

void FailedValuesWindow::setFailedText(const QString& text) {
    app::ui::setMemoText(failedEdit_, text);
}

// A selection is returned as it stands, outer blanks included; only the fallback line is trimmed.
// Qt separates selected lines with U+2029, so selecting "red" and "blue" on two lines gives "red",
// CR LF, "blue".
QString FailedValuesWindow::chosenValue() const {
    const QTextCursor cursor = failedEdit_->textCursor();
    if (cursor.hasSelection())
        return cursor.selectedText().replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    // A block is a whole paragraph, so a long value that wraps on screen is still returned in one
    // piece.
    return text::ClearStringTails(cursor.block().text());
}

QString FailedValuesWindow::replacement() const {
    return text::ClearStringTails(replacementEdit_->text());
}

void FailedValuesWindow::setStatus(const QString& text) {
    status_->setText(text);
}

} // namespace gridora::product::ui
