#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace gridora::product::ui {

// "Работа с непрошедшими значениями": the parts of the chosen cell that are not allowed values, one per
// line. Its buttons act on the selected text (or the line of the cursor): add it to the allowed values,
// delete it from every cell of the column, or replace it there.
class FailedValuesWindow final : public QDialog {
    Q_OBJECT
public:
    explicit FailedValuesWindow(QWidget* parent);

    void setFailedText(const QString& text);
    // The selected text, or without a selection the cursor's line, trimmed.
    QString chosenValue() const;
    QString replacement() const;
    void setStatus(const QString& text);

    QPlainTextEdit* failedEdit() const { return failedEdit_; }
    QLineEdit* replacementEdit() const { return replacementEdit_; }
    QPushButton* addButton() const { return addButton_; }
    QPushButton* deleteButton() const { return deleteButton_; }
    QPushButton* replaceButton() const { return replaceButton_; }
    QLabel* statusLabel() const { return status_; }

signals:
    void addRequested();
    void deleteRequested();
    void replaceRequested();

private:
    QPlainTextEdit* failedEdit_;
    QPushButton* addButton_;
    QPushButton* deleteButton_;
    QPushButton* replaceButton_;
    QLineEdit* replacementEdit_;
    QLabel* status_;
};

} // namespace gridora::product::ui
