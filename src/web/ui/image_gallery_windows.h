#pragma once

#include <QWidget>
#include <functional>

class QSpinBox;

namespace gridora::web::ui {

// One of the two small settings windows of the preview's images: "Настройка просмотра картинок" (the
// image height of the "IV" table) and "Вставка в таблицу URL адресов картинок" (the column of the F6
// pick). A spin box, a "Справка" button; Esc closes.
class ImageGallerySettingWindow final : public QWidget {
    Q_OBJECT
public:
    ImageGallerySettingWindow(const QString& title, const QString& caption, int min, int max, int step,
                              int value, QWidget* parent = nullptr);
    int value() const;
    void setValue(int value);
    QSpinBox* spinBox() const { return spin_; }

signals:
    void valueChanged(int value);
    void helpRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QSpinBox* spin_;
};

} // namespace gridora::web::ui
