#pragma once

#include <QDialog>

class QCheckBox;
class QPlainTextEdit;

namespace gridora::product::ui {

// "Дополнительная настройка" of the duplicate finder: the words kept when only Latin words are compared.
class DuplicateKeepListWindow final : public QDialog {
    Q_OBJECT
public:
    explicit DuplicateKeepListWindow(QWidget* parent = nullptr);

    bool keepColours() const;
    bool keepWords() const;
    QString coloursText() const; // lines joined by CR LF
    QString wordsText() const;
    void setKeepLists(bool keepColours, bool keepWords, const QString& colours, const QString& words);

private:
    QCheckBox* keepColoursCheck_;
    QCheckBox* keepWordsCheck_;
    QPlainTextEdit* coloursEdit_;
    QPlainTextEdit* wordsEdit_;
};

} // namespace gridora::product::ui
