#pragma once

#include "app/ui/elided_label.h"
#include "app/ui/tool_windows.h"
#include "web/image_download_settings.h"

#include <QUrl>
#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;
class QWidget;

namespace gridora::app::ui {
class MainWindow;
}

namespace gridora::web {
class ImageDownloadRun;
struct FtpSettings;
struct ImageProcessingSettings;
} // namespace gridora::web

namespace gridora::web::ui {

// " Скачивание картинок": downloads the images named in one column of the active tab into a folder,
// optionally re-encodes and uploads them, and replaces the addresses by references to the saved files.
// The FTP and image processing settings come from the tool, which owns their windows.
class ImageDownloadWindow final : public QWidget {
    Q_OBJECT
public:
    ImageDownloadWindow(app::ui::MainWindow& mainWindow, std::function<FtpSettings()> ftpSettings,
                        std::function<ImageProcessingSettings()> processingSettings,
                        QWidget* parent = nullptr);
    ~ImageDownloadWindow() override;

    ImageDownloadSettings settings() const;
    void setSettings(const ImageDownloadSettings& settings);

    // "скачать картинки": starts a run over the active tab; false when it did not start.
    bool startRun();
    ImageDownloadRun& run() { return *run_; }

    QPushButton* startButton() const { return start_; }
    QPushButton* stopButton() const { return stop_; }
    QLabel* statusLabel() const { return status_; }
    QLabel* ftpStatusLabel() const { return ftpStatus_; }
    QLabel* failuresLink() const { return failuresLink_; }
    QToolButton* folderPanelButton() const { return panelButton_; }
    QWidget* folderPanel() const { return panel_; }

    // Opens files and folders with the desktop's programs; tests replace it.
    std::function<bool(const QUrl&)> openUrl;

    // The folder icon: the folder dialog, or with Ctrl the folder in the file explorer.
    void chooseSaveFolder(bool ctrlHeld);
    void clearCacheFile();
    void openCacheFile();
    void copyFailures();

signals:
    void helpRequested();
    void processingSettingsRequested();
    void ftpSettingsRequested();

private:
    void showStatus();
    void runFinished();

    app::ui::MainWindow& mainWindow_;
    std::function<FtpSettings()> ftpSettings_;
    std::function<ImageProcessingSettings()> processingSettings_;
    // The run's messages (its closing summary comes after a wait) belong to this window.
    app::ui::AskingNotifier runNotifier_;
    ImageDownloadRun* run_;
    int runSlot_ = -1;
    ImageDownloadSettings hidden_; // what the window has no control for (the cache switch is one)

    QSpinBox* urlColumn_;
    QSpinBox* startRow_;
    QSpinBox* namesColumn_;
    QLineEdit* separator_;
    QLineEdit* saveFolder_;
    QLineEdit* referencePrefix_;
    QLineEdit* urlPrefix_;
    QSpinBox* nameLength_;
    QSpinBox* threads_;
    QToolButton* numbered_;
    QSpinBox* perFolder_;
    QToolButton* panelButton_;
    QWidget* panel_;
    QSpinBox* foldersColumn_;
    QLineEdit* spaceReplacement_;
    QCheckBox* transliterate_;
    QCheckBox* recompress_;
    QCheckBox* upload_;
    QCheckBox* useCache_;
    QCheckBox* saveCache_;
    QCheckBox* dropFailed_;
    QLineEdit* cacheFile_;
    QPushButton* start_;
    QPushButton* stop_;
    app::ui::ElidedLabel* status_;
    app::ui::ElidedLabel* ftpStatus_;
    QLabel* failuresLink_;
};

} // namespace gridora::web::ui
