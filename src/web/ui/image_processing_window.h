/*
 * Declares an editor for ImageProcessingSettings that keeps no copy of the struct: its controls
 * hold the values, written by setSettings() and read back by settings().
 */
#pragma once

#include "web/image_recompress.h"

#include <QWidget>

class QCheckBox;
class QRadioButton;
class QSlider;
class QSpinBox;

namespace gridora::web::ui {

// " Настройка функции обработки изображений": how downloaded images are re-encoded.
class ImageProcessingWindow final : public QWidget {
    Q_OBJECT
public:
    explicit ImageProcessingWindow(QWidget* parent = nullptr);

    ImageProcessingSettings settings() const;
    void setSettings(const ImageProcessingSettings& settings);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QCheckBox* resize_;
    // Index i stands for ResizeMode(i + 1), so the order must follow the enum.
    QRadioButton* modes_[4];
    QSpinBox* width_;
    QSpinBox* height_;
    QCheckBox* keepProportions_;
    QCheckBox* widthLeads_;
    QSlider* quality_;
    QCheckBox* mirror_;
    QCheckBox* convertToJpg_;
};

} // namespace gridora::web::ui
