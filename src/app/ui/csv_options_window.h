#pragma once

#include "app/csv_options.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace gridora::app::ui {

// " Опции загрузки/сохранения CSV": the load and save options every loader and writer reads. The
// window edits the options it is given in place, so a reader always sees what the controls show;
// reload() shows values set from elsewhere (a project file).
class CsvOptionsWindow final : public QDialog {
    Q_OBJECT
public:
    explicit CsvOptionsWindow(CsvOptions& options, QWidget* parent = nullptr);

    void reload();
    // Shows the window (not modal) centred on its parent.
    void showCentred();

private:
    void store();

    CsvOptions& options_;
    QRadioButton* loadAuto_;
    QRadioButton* loadAnsi_;
    QRadioButton* loadUtf8_;
    QLineEdit* loadSeparator_;
    QLineEdit* loadQuote_;
    QRadioButton* saveAuto_;
    QRadioButton* saveAnsi_;
    QRadioButton* saveUtf8_;
    QLineEdit* saveSeparator_;
    QLineEdit* saveQuote_;
    QCheckBox* numbersBare_;
    QCheckBox* bom_;
    bool loading_ = false;
};

} // namespace gridora::app::ui
