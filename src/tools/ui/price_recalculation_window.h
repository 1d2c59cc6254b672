#pragma once

#include "tools/price_recalculation.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace gridora::app::ui {
class MainWindow;
}

namespace gridora::tools::ui {

// " Пересчет цен": recalculates the prices of one column of the active tab by a factor.
class PriceRecalculationWindow final : public QDialog {
    Q_OBJECT
public:
    explicit PriceRecalculationWindow(app::ui::MainWindow& mainWindow);

    PriceRecalculationSettings settings() const;
    void setSettings(const PriceRecalculationSettings& settings);

    // "Пересчитать": the factor field is normalised in place first.
    void recalculate();

    QPushButton* recalculateButton() const { return recalculateButton_; }
    QPushButton* helpButton() const { return helpButton_; }
    QLineEdit* factorEdit() const { return factorEdit_; }

signals:
    void helpRequested();

private:
    app::ui::MainWindow& mainWindow_;
    QSpinBox* columnSpin_;
    QSpinBox* startRowSpin_;
    QLineEdit* factorEdit_;
    QRadioButton* operationButtons_[4];
    QSpinBox* roundingSpin_;
    QPushButton* recalculateButton_;
    QPushButton* helpButton_;
};

} // namespace gridora::tools::ui
