#pragma once

#include "web/ftp_upload.h"
#include "web/image_download_settings.h"
#include "web/image_recompress.h"
#include "web/ui/ftp_settings_window.h"
#include "web/ui/image_download_window.h"
#include "web/ui/image_processing_window.h"

#include <QObject>
#include <QPointer>

class QAction;

namespace gridora::app::ui {
class MainWindow;
}

namespace gridora::web::ui {

// The image download tool of the main window: its toolbar button and menu item, its settings and those
// of the FTP connection and the image processing (kept in the project files under the F17, F18 and F19
// items), and its three windows, each created when first shown.
class ImageDownloadTool final : public QObject {
    Q_OBJECT
public:
    explicit ImageDownloadTool(app::ui::MainWindow& window);
    ~ImageDownloadTool() override;

    ImageDownloadSettings settings() const;
    void setSettings(const ImageDownloadSettings& settings);
    FtpSettings ftpSettings() const;
    void setFtpSettings(const FtpSettings& settings);
    ImageProcessingSettings processingSettings() const;
    void setProcessingSettings(const ImageProcessingSettings& settings);

    void showWindow();
    void showFtpWindow();
    void showProcessingWindow();
    ImageDownloadWindow* window() const { return window_; }
    FtpSettingsWindow* ftpWindow() const { return ftpWindow_; }
    ImageProcessingWindow* processingWindow() const { return processingWindow_; }
    QAction* windowAction() const { return windowAction_; }

private:
    void registerProjectItems();

    app::ui::MainWindow& mainWindow_;
    ImageDownloadSettings settings_;
    FtpSettings ftp_;
    ImageProcessingSettings processing_;
    QPointer<ImageDownloadWindow> window_;
    QPointer<FtpSettingsWindow> ftpWindow_;
    QPointer<ImageProcessingWindow> processingWindow_;
    QAction* windowAction_ = nullptr;
};

} // namespace gridora::web::ui
