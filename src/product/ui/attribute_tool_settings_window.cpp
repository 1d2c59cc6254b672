/*
 * Shows two addresses as editable lines; the line edits hold the state, which settings() and
 * setSettings() convert from and to AttributeToolSettings.
 */
#include "product/ui/attribute_tool_settings_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QVBoxLayout>

namespace gridora::product::ui {

AttributeToolSettingsWindow::AttributeToolSettingsWindow(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral(" Настройка инструмента сведения атрибутов товаров"));
    modelListEdit_ = new QLineEdit;
    modelListEdit_->setObjectName(QStringLiteral("modelListEdit"));
    prefixEdit_ = new QLineEdit;
    prefixEdit_->setObjectName(QStringLiteral("prefixEdit"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral("URL адрес админ-панели интернет магазина со списком моделей (поиск модели) ")));
    layout->addWidget(modelListEdit_);
    layout->addWidget(
        new QLabel(QStringLiteral("Префикс адреса админ-панели (например, https://shop.example/admin)")));
    layout->addWidget(prefixEdit_);
    resize(560, 140);
    // The shortcut takes Escape before the dialog's own key handling, which would call reject(),
    // so the key goes through close() and its close event.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);
    // The empty braces still apply the struct's member defaults, so the first line starts with the
    // default address and the second one empty.
    setSettings({});
}

AttributeToolSettings AttributeToolSettingsWindow::settings() const {
    // The values fill the struct in field order; both are strings, so swapping them would still
    // compile.
    return {modelListEdit_->text(), prefixEdit_->text()};
}

void AttributeToolSettingsWindow::setSettings(const AttributeToolSettings& settings) {
    modelListEdit_->setText(settings.modelListAddress);
    prefixEdit_->setText(settings.adminPrefix);
}

} // namespace gridora::product::ui
