#pragma once

#include "product/asc_settings.h"

#include <QDialog>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

namespace gridora::product::ui {

// The settings of title comparison ("ASC") with a test bench comparing two typed texts. A tool window
// shown without being modal; tools read its settings at the moment they run.
class AscSettingsWindow final : public QDialog {
    Q_OBJECT
public:
    explicit AscSettingsWindow(QWidget* parent = nullptr);

    // The controls as settings; memo texts use CR LF between lines.
    AscSettings settings() const;
    void setSettings(const AscSettings& settings);

    // Compares "Строка 1" with "Строка 2" under the current settings and shows the answer.
    void runTest();
    QString resultText() const;

signals:
    // "Справка" was pressed; the owner opens the help page.
    void helpRequested();

private:
    QButtonGroup* skuModeGroup_;
    QButtonGroup* wordsModeGroup_;
    QSpinBox* minWordsSpin_;
    QPlainTextEdit* replaceRulesEdit_;
    QPlainTextEdit* removeWordsEdit_;
    QLineEdit* firstTextEdit_;
    QLineEdit* secondTextEdit_;
    QLabel* resultLabel_;
};

} // namespace gridora::product::ui
