#pragma once

#include "files/csv_action_script.h"

#include <QWidget>

class QPlainTextEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace gridora::files::ui {

// " Настройка функций массовой обработки CSV файлов": the settings of the script action "[FILTERROWS]",
// on its own tab. The action reads them when it runs.
class FilterRowsWindow final : public QWidget {
    Q_OBJECT
public:
    explicit FilterRowsWindow(QWidget* parent = nullptr);

    FilterRowsSettings settings() const;
    void setSettings(const FilterRowsSettings& settings);
    void showFilterRowsPage();

    QPlainTextEdit* wordsEdit() const { return words_; }

private:
    QTabWidget* tabs_;
    QSpinBox* keyColumn_;
    QSpinBox* headerRows_;
    QRadioButton* fullMatch_;
    QRadioButton* partialMatch_;
    QRadioButton* removeMatching_;
    QRadioButton* keepMatching_;
    QPlainTextEdit* words_;
};

} // namespace gridora::files::ui
