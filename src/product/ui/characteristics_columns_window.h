#pragma once

#include "product/characteristics_columns.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QSpinBox;

namespace gridora::app::ui {
class MainWindow;
}

namespace gridora::product::ui {

// "Извлечение характеристик товаров из ячеек в столбцы": spreads the name-value pairs of one column of
// the active tab into one new column per characteristic name, as one undoable edit.
class CharacteristicsColumnsWindow final : public QDialog {
    Q_OBJECT
public:
    explicit CharacteristicsColumnsWindow(app::ui::MainWindow& mainWindow);

    CharacteristicsSettings settings() const;
    void setSettings(const CharacteristicsSettings& settings);

    // "Извлечь характеристики".
    void extract();

    QPushButton* extractButton() const { return extractButton_; }
    QPushButton* helpButton() const { return helpButton_; }

signals:
    void helpRequested();

private:
    app::ui::MainWindow& mainWindow_;
    QSpinBox* sourceColumnSpin_;
    QLineEdit* nameSeparatorEdit_;
    QLineEdit* pairSeparatorEdit_;
    QPushButton* extractButton_;
    QPushButton* helpButton_;
};

} // namespace gridora::product::ui
