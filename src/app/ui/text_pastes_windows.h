#pragma once

#include <QDialog>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace gridora::app::ui {

// "Настройка быстрой вставки": the quick-paste snippets, one a line ("{br}" is a line break inside a
// snippet). Every change of the text is announced, so the next paste reads the snippets again.
class QuickPastesWindow final : public QWidget {
    Q_OBJECT
public:
    explicit QuickPastesWindow(QWidget* parent = nullptr);

    QString text() const; // lines joined by CR LF
    void setText(const QString& text);
    QPlainTextEdit* editor() const { return editor_; }
    QPushButton* selectedButton() const { return selectedButton_; }
    QPushButton* helpButton() const { return helpButton_; }

signals:
    void textEdited();
    void helpRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPlainTextEdit* editor_;
    QPushButton* selectedButton_;
    QPushButton* helpButton_;
    bool loading_ = false;
};

// "Smart Copy": the template filled from every selected row and the row separator.
class SmartCopyWindow final : public QWidget {
    Q_OBJECT
public:
    explicit SmartCopyWindow(QWidget* parent = nullptr);

    QString copyTemplate() const; // lines joined by CR LF
    void setCopyTemplate(const QString& text);
    QString rowSeparator() const;
    void setRowSeparator(const QString& text);
    // Puts "[CELL(n)]" at the template's caret, over its selected text.
    void insertColumnPlaceholder(int col);
    void insertIntoTemplate(const QString& text);

    QPlainTextEdit* templateEdit() const { return templateEdit_; }
    QLineEdit* separatorEdit() const { return separatorEdit_; }
    QLabel* helpLink() const { return helpLink_; }
    QLabel* selectedLink() const { return selectedLink_; }
    QLabel* clearLink() const { return clearLink_; }

signals:
    void helpRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPlainTextEdit* templateEdit_;
    QLineEdit* separatorEdit_;
    QLabel* helpLink_;
    QLabel* selectedLink_;
    QLabel* clearLink_;
};

// "Установить текст для всех выделенных ячеек": one text for every selected cell. Ctrl+Enter or the
// button accepts, Esc closes without a change.
class SetTextWindow final : public QDialog {
    Q_OBJECT
public:
    explicit SetTextWindow(QWidget* parent = nullptr);

    QString text() const; // lines joined by CR LF
    // Shows `text` all selected, the editor focused.
    void presetText(const QString& text);
    QPlainTextEdit* editor() const { return editor_; }
    QPushButton* setButton() const { return setButton_; }

signals:
    void helpRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPlainTextEdit* editor_;
    QPushButton* setButton_;
};

} // namespace gridora::app::ui
