/*
 * Collects a source column and two separators and runs the extraction on the tab that is active
 * when the button is pressed. The controls hold the settings, which settings() reads and
 * setSettings() writes; the constructor loads the defaults once the controls exist. extract()
 * takes the workspace and the notifier from the main window and leaves the work on the cells to
 * extractCharacteristicsInTab().
 */
#include "product/ui/characteristics_columns_window.h"

#include "app/ui/main_window.h"
#include "app/workspace.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace gridora::product::ui {

CharacteristicsColumnsWindow::CharacteristicsColumnsWindow(app::ui::MainWindow& mainWindow)
    : QDialog(&mainWindow, Qt::Tool), mainWindow_(mainWindow) {
    setWindowTitle(QStringLiteral("Извлечение характеристик товаров из ячеек в столбцы"));
    setModal(false);

    sourceColumnSpin_ = new QSpinBox;
    sourceColumnSpin_->setObjectName(QStringLiteral("sourceColumnSpin"));
    // Columns count from 1 here, and setSettings() cannot go outside these limits because the spin
    // box clamps the value: a source column of 0 is shown as 1.
    sourceColumnSpin_->setRange(1, kCharacteristicsColumnMax);
    nameSeparatorEdit_ = new QLineEdit;
    nameSeparatorEdit_->setObjectName(QStringLiteral("nameSeparatorEdit"));
    pairSeparatorEdit_ = new QLineEdit;
    pairSeparatorEdit_->setObjectName(QStringLiteral("pairSeparatorEdit"));
    extractButton_ = new QPushButton(QStringLiteral("Извлечь характеристики"));
    extractButton_->setObjectName(QStringLiteral("extractButton"));
    helpButton_ = new QPushButton(QStringLiteral("Справка"));
    helpButton_->setObjectName(QStringLiteral("helpButton"));
    // Keeps Enter in the separator fields from starting the extraction or opening the help.
    extractButton_->setAutoDefault(false);
    helpButton_->setAutoDefault(false);

    auto* fixed = new QWidget;
    auto* form = new QFormLayout(fixed);
    form->addRow(QStringLiteral("Укажите номер столбца с характеристиками"), sourceColumnSpin_);
    form->addRow(QStringLiteral("Чем разделены имена характеристик от значений"), nameSeparatorEdit_);
    form->addRow(QStringLiteral("Чем разделены пары имен и значений"), pairSeparatorEdit_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(extractButton_);
    buttons->addStretch();
    buttons->addWidget(helpButton_);
    form->addRow(buttons);

    auto* html = new QWidget;
    auto* htmlLayout = new QVBoxLayout(html);
    auto* note =
        new QLabel(QStringLiteral("Добавим функционал парсинга характеристик из HTML таблиц по запросу."));
    note->setWordWrap(true);
    htmlLayout->addWidget(note);
    htmlLayout->addStretch();

    auto* pages = new QTabWidget;
    pages->addTab(fixed, QStringLiteral("Фиксированный формат"));
    pages->addTab(html, QStringLiteral("В виде HTML таблиц"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages);

    connect(extractButton_, &QPushButton::clicked, this, &CharacteristicsColumnsWindow::extract);
    connect(helpButton_, &QPushButton::clicked, this, &CharacteristicsColumnsWindow::helpRequested);
    setSettings(CharacteristicsSettings{});
}

CharacteristicsSettings CharacteristicsColumnsWindow::settings() const {
    // Filled in field order. The separators are passed on as typed, with any spaces kept, and the
    // two strings could be swapped without a compile error.
    return {sourceColumnSpin_->value(), nameSeparatorEdit_->text(), pairSeparatorEdit_->text()};
}

void CharacteristicsColumnsWindow::setSettings(const CharacteristicsSettings& s) {
    sourceColumnSpin_->setValue(s.sourceColumn);
    nameSeparatorEdit_->setText(s.nameSeparator);
    pairSeparatorEdit_->setText(s.pairSeparator);
}

void CharacteristicsColumnsWindow::extract() {
    app::Workspace& workspace = mainWindow_.workspace();
    // A copy of the settings is taken before the work starts, so the run keeps one set of values
    // even if the controls change.
    const CharacteristicsSettings s = settings();
    // Should events be handled during the extraction, a second click cannot start another one on
    // top of it. The button has to be enabled again after the call, whatever the outcome, or the
    // window could not be used for a further run.
    extractButton_->setEnabled(false);
    extractCharacteristicsInTab(workspace, workspace.activeIndex(), s, mainWindow_.notifier());
    extractButton_->setEnabled(true);
}

} // namespace gridora::product::ui
