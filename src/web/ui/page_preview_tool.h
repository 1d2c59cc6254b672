#pragma once

#include "web/image_galleries.h"
#include "web/page_preview_settings.h"
#include "web/ui/auto_wait_window.h"
#include "web/ui/image_gallery_windows.h"
#include "web/ui/page_preview_window.h"

#include <QObject>
#include <QPointer>
#include <memory>

namespace gridora::app::ui {
class MainWindow;
}

namespace gridora::web::ui {

class CharacteristicsTool;

// The web page preview of the main window: opened from its launcher "Webpage Preview", it follows the
// active tab's current cell and takes the main window's F2 while shown, and keeps its settings in the
// project file (F30_ items) and the options file (window size, local prefix). Its window and the
// auto-wait window are created when first shown.
class PagePreviewTool final : public QObject {
    Q_OBJECT
public:
    explicit PagePreviewTool(app::ui::MainWindow& window);
    ~PagePreviewTool() override;

    PagePreviewSettings settings() const;
    void setSettings(const PagePreviewSettings& settings);

    void showWindow();
    void showAutoWaitWindow();
    PagePreviewWindow* window() const { return window_; }
    ImageGalleries* galleries() const { return galleries_; }
    // "IV" with the left button: the images of the selected cells; with the right one, its settings.
    void showSelectedImageCells();
    void showImageTableSettings();
    void showPickColumnSettings();
    ImageGallerySettingWindow* imageTableSettingsWindow() const { return tableSettings_; }
    ImageGallerySettingWindow* pickColumnWindow() const { return pickColumn_; }
    AutoWaitWindow* autoWaitWindow() const { return autoWait_; }
    // The properties assistant and the characteristics autofill that work with the preview.
    CharacteristicsTool& characteristics() { return *characteristics_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void registerItems();
    void installGalleries();

    app::ui::MainWindow& mainWindow_;
    PagePreviewSettings settings_;
    QPointer<PagePreviewWindow> window_;
    QPointer<AutoWaitWindow> autoWait_;
    CharacteristicsTool* characteristics_; // owned by the main window
    ImageGalleries* galleries_ = nullptr;
    ImageGallerySettingWindow* tableSettings_ = nullptr;
    ImageGallerySettingWindow* pickColumn_ = nullptr;
};

} // namespace gridora::web::ui
