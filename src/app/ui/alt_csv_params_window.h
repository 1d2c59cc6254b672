#pragma once

#include "app/csv_options.h"

#include <QDialog>

class QLineEdit;
class QRadioButton;

namespace gridora::app::ui {

// "Альтернативные параметры загрузки/сохранения CSV": separator, quote and encoding for the two
// "с указанием разделителей" commands, asked modally each time; the values stay for the run.
class AltCsvParamsWindow final : public QDialog {
    Q_OBJECT
public:
    explicit AltCsvParamsWindow(QWidget* parent = nullptr);

    AltCsvParams params() const;
    // Shows the window modally and returns its values once it is closed (by "Готово", Esc or its box).
    AltCsvParams ask();

private:
    QLineEdit* separator_;
    QLineEdit* quote_;
    QRadioButton* ansi_;
    QRadioButton* utf8_;
};

} // namespace gridora::app::ui
