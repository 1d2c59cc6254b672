/*
 * Puts a caption, a spin box and a help button into a window of their own and passes the box's
 * changes and the button's clicks on as the window's signals.
 */
#include "web/ui/image_gallery_windows.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace gridora::web::ui {

ImageGallerySettingWindow::ImageGallerySettingWindow(const QString& title, const QString& caption, int min,
                                                     int max, int step, int value, QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setWindowTitle(title);
    spin_ = new QSpinBox;
    // The range goes in before the value: a spin box clips to its current range, so 200 set
    // against the default 0 to 99 would become 99.
    spin_->setRange(min, max);
    spin_->setSingleStep(step);
    spin_->setValue(value);
    auto* help = new QPushButton(QStringLiteral("Справка"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(caption));
    layout->addWidget(spin_);
    layout->addWidget(help);
    // Connected after the first value is set, so building the window emits no valueChanged.
    connect(spin_, &QSpinBox::valueChanged, this, &ImageGallerySettingWindow::valueChanged);
    connect(help, &QPushButton::clicked, this, &ImageGallerySettingWindow::helpRequested);
}

int ImageGallerySettingWindow::value() const {
    return spin_->value();
}

void ImageGallerySettingWindow::setValue(int value) {
    spin_->setValue(value);
}

void ImageGallerySettingWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace gridora::web::ui
