/*
 * Edits an ImageProcessingSettings value through plain Qt controls. The constructor builds the
 * controls and then loads a default-constructed value through setSettings(), so the window starts
 * from the struct's own defaults. From then on the controls hold the state, and settings()
 * assembles a fresh value from them on each call. No signal reports a change, so a caller has to
 * ask for the settings when it needs them.
 */
#include "web/ui/image_processing_window.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

namespace gridora::web::ui {

ImageProcessingWindow::ImageProcessingWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), resize_(new QCheckBox(QStringLiteral("изменять размеры"))),
      width_(new QSpinBox), height_(new QSpinBox),
      keepProportions_(new QCheckBox(QStringLiteral("сохраняя пропорции"))),
      widthLeads_(new QCheckBox(QStringLiteral("ширина главная"))), quality_(new QSlider(Qt::Horizontal)),
      mirror_(new QCheckBox(QStringLiteral("отразить изображение по горизонтали"))),
      convertToJpg_(new QCheckBox(QStringLiteral("конвертация всех картинок в jpg"))) {
    setWindowTitle(QStringLiteral(" Настройка функции обработки изображений"));
    // Caption i belongs to ResizeMode(i + 1); reordering the captions alone would make settings()
    // report a mode other than the one shown.
    const QString modeCaptions[4] = {
        QStringLiteral("максимальная ширина"), QStringLiteral("максимальная высота"),
        QStringLiteral("обе размерности максимальные"), QStringLiteral("изменение размеров")};
    auto* group = new QGroupBox(QStringLiteral(" Настройка изменения размеров "));
    auto* grid = new QGridLayout(group);
    for (int i = 0; i < 4; ++i) {
        // The grid makes the buttons children of the group box, and Qt's auto-exclusive rule for
        // sibling radio buttons then keeps at most one checked.
        modes_[i] = new QRadioButton(modeCaptions[i]);
        grid->addWidget(modes_[i], i, 0);
    }
    width_->setRange(kImageSideMin, kImageSideMax);
    height_->setRange(kImageSideMin, kImageSideMax);
    grid->addWidget(new QLabel(QStringLiteral("ширина")), 0, 1);
    grid->addWidget(width_, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("высота")), 1, 1);
    grid->addWidget(height_, 1, 2);
    grid->addWidget(keepProportions_, 2, 1, 1, 2);
    grid->addWidget(widthLeads_, 3, 1, 1, 2);
    quality_->setRange(0, 100);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(resize_);
    layout->addWidget(group);
    layout->addWidget(new QLabel(QStringLiteral("качество для jpg")));
    layout->addWidget(quality_);
    layout->addWidget(mirror_);
    layout->addWidget(convertToJpg_);
    // Stays last: modes_ must be filled and the ranges set before values arrive.
    setSettings(ImageProcessingSettings{});
}

ImageProcessingSettings ImageProcessingWindow::settings() const {
    ImageProcessingSettings s;
    s.resize = resize_->isChecked();
    // With the third button checked, i is 2 and the mode becomes ResizeMode(3).
    for (int i = 0; i < 4; ++i)
        if (modes_[i]->isChecked())
            s.mode = ResizeMode(i + 1);
    s.width = width_->value();
    s.height = height_->value();
    s.keepProportions = keepProportions_->isChecked();
    s.widthLeads = widthLeads_->isChecked();
    s.jpegQuality = quality_->value();
    s.mirror = mirror_->isChecked();
    s.convertToJpg = convertToJpg_->isChecked();
    return s;
}

void ImageProcessingWindow::setSettings(const ImageProcessingSettings& s) {
    resize_->setChecked(s.resize);
    // Keeps the index inside modes_ for an out-of-range mode: 0 becomes 1 and checks button 0, 7
    // becomes 4 and checks button 3.
    modes_[std::clamp(int(s.mode), 1, 4) - 1]->setChecked(true);
    // A spin box clamps to its range, so settings() may return another size than was passed in.
    width_->setValue(s.width);
    height_->setValue(s.height);
    keepProportions_->setChecked(s.keepProportions);
    widthLeads_->setChecked(s.widthLeads);
    quality_->setValue(s.jpegQuality);
    mirror_->setChecked(s.mirror);
    convertToJpg_->setChecked(s.convertToJpg);
}

void ImageProcessingWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace gridora::web::ui
