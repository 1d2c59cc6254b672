/*
 * Declares the dialog that numbers a column, with access to its settings and buttons. It works on
 * whichever tab is active when the run starts.
 */
#pragma once

#include "tools/id_generation.h"

#include <QDialog>

class QCheckBox;
class QPushButton;
class QSpinBox;

namespace gridora::app::ui {
class MainWindow;
}

namespace gridora::tools::ui {

// " Генерация ID": fills one column of the active tab with consecutive numbers.
class IdGenerationWindow final : public QDialog {
    Q_OBJECT
public:
    explicit IdGenerationWindow(app::ui::MainWindow& mainWindow);

    IdGenerationSettings settings() const;
    // Values outside a field's range are clamped, so settings() can differ from what was set: a
    // start row of 0 reads back as 1.
    void setSettings(const IdGenerationSettings& settings);

    // "Добавить id".
    void generate();

    QPushButton* generateButton() const { return generateButton_; }
    QPushButton* helpButton() const { return helpButton_; }

signals:
    // Emitted by the help button. The dialog opens no help itself, so its creator has to connect
    // this.
    void helpRequested();

private:
    app::ui::MainWindow& mainWindow_;
    QSpinBox* columnSpin_;
    QSpinBox* startRowSpin_;
    QSpinBox* firstIdSpin_;
    QSpinBox* stepSpin_;
    QCheckBox* overwriteCheck_;
    QPushButton* generateButton_;
    QPushButton* helpButton_;
};

} // namespace gridora::tools::ui
