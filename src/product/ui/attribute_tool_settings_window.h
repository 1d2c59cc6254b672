#pragma once

#include <QDialog>

class QLineEdit;

namespace gridora::product::ui {

// The attribute tool's two addresses of the shop's admin panel: the page with the list of models (what
// the web page preview's "Поиск модели" loads) and the prefix put before an option's link.
struct AttributeToolSettings {
    QString modelListAddress = QStringLiteral("https://www.google.com/"); // "F4_EDIT1"
    QString adminPrefix;                                                  // "F4_EDIT2"
    friend bool operator==(const AttributeToolSettings&, const AttributeToolSettings&) = default;
};

// " Настройка инструмента сведения атрибутов товаров".
class AttributeToolSettingsWindow final : public QDialog {
    Q_OBJECT
public:
    explicit AttributeToolSettingsWindow(QWidget* parent);
    AttributeToolSettings settings() const;
    void setSettings(const AttributeToolSettings& settings);
    QLineEdit* modelListEdit() const { return modelListEdit_; }
    QLineEdit* prefixEdit() const { return prefixEdit_; }

private:
    QLineEdit* modelListEdit_;
    QLineEdit* prefixEdit_;
};

} // namespace gridora::product::ui
