#pragma once

#include "app/ui/elided_label.h"
#include "web/image_picker.h"

#include <QRect>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QToolButton;
class QWidget;

namespace gridora::app::ui {
class MainWindow;
}

namespace gridora::web::ui {

class PictureBox;
class BrowserView;

// "AnImagePreView": the picture the picker saved last, fitted into the window; a click enlarges the window
// to the whole screen or gives it back its size.
class ImagePreviewWindow final : public QWidget {
    Q_OBJECT
public:
    explicit ImagePreviewWindow(QWidget* parent = nullptr);
    // Shows the picture saved as `path`: grey when it is none.
    void showPicture(const QImage& image, const QString& path);
    QString statusText() const;
    PictureBox& pictureBox() { return *picture_; }
    bool enlarged() const { return enlarged_; }
    void toggleEnlarged();

signals:
    void pickRequested();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PictureBox* picture_;
    app::ui::ElidedLabel* status_;
    bool placed_ = false;
    bool enlarged_ = false;
    QRect normalBounds_;
};

// "ZevudEdezove": the image search of the current cell; F1 takes the image under the mouse into the row,
// F2 moves to the next row, F3 shows the image viewer.
class ImagePickerWindow final : public QWidget {
    Q_OBJECT
public:
    // The web-windows library must be loaded (ensureWebWindows).
    ImagePickerWindow(app::ui::MainWindow& mainWindow, const QString& storageFolder,
                      QWidget* parent = nullptr);

    ImagePicker& picker() { return *picker_; }
    BrowserView& browser() { return *browser_; }
    ImagePreviewWindow& preview() { return *preview_; }
    ImagePickerSettings settings() const;
    void setSettings(const ImagePickerSettings& settings);

    QString statusText() const;
    QString downloadText() const;
    QWidget* filterPanel() const { return filterPanel_; }
    void chooseFolder();

signals:
    void helpRequested();
    void viewerRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void applySettings();
    int currentGridColumn() const;

    app::ui::MainWindow& mainWindow_;
    BrowserView* browser_;
    ImagePicker* picker_;
    ImagePreviewWindow* preview_;
    QRadioButton* google_;
    QRadioButton* yandex_;
    QSpinBox* searchColumn_;
    QSpinBox* targetColumn_;
    QSpinBox* namesColumn_;
    QLineEdit* folder_;
    QToolButton* nextRow_;
    QToolButton* append_;
    QToolButton* save_;
    QWidget* filterPanel_;
    QCheckBox* filtersOn_;
    QSpinBox* minWidth_;
    QSpinBox* minHeight_;
    app::ui::ElidedLabel* status_;
    app::ui::ElidedLabel* download_;
    bool placed_ = false;
    bool updating_ = false;
};

// Installs the image picker on the main window: its launcher, F1, the cell it follows and its options;
// the window is created when first shown.
class ImagePickerTool final : public QObject {
    Q_OBJECT
public:
    explicit ImagePickerTool(app::ui::MainWindow& window);
    void showWindow();
    ImagePickerWindow* window() const { return window_; }
    ImagePickerSettings settings() const;
    void setSettings(const ImagePickerSettings& settings);

private:
    app::ui::MainWindow& mainWindow_;
    ImagePickerWindow* window_ = nullptr;
    ImagePickerSettings settings_;
};

} // namespace gridora::web::ui
