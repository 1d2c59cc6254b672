#include "web/ui/image_download_tool.h"

#include "app/cell_links.h"
#include "app/ui/help_pages.h"
#include "app/ui/main_window.h"
#include "app/ui/menus.h"
#include "app/ui/tool_windows.h"
#include "project/program_session.h"
#include "web/image_download_run.h"
#include "web/ui/ftp_settings_window.h"
#include "web/ui/image_download_window.h"
#include "web/ui/image_processing_window.h"

#include "app/ui/tool_launchers.h"
#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QStyle>
#include <QToolBar>

namespace gridora::web::ui {

using project::SettingItem;

ImageDownloadTool::ImageDownloadTool(app::ui::MainWindow& window) : QObject(&window), mainWindow_(window) {
    // Opened from the main window's launcher "Скачать картинки на диск (с возможностью загрузки на FTP)".
    app::ui::ToolLaunchers& launchers = window.launchers();
    launchers.connectTool(app::ui::ToolWindow::ImageDownload, [this] { showWindow(); });
    windowAction_ = launchers.launcher(QStringLiteral("ToolButton18"));
    windowAction_->setIcon(window.style()->standardIcon(QStyle::SP_ArrowDown));
    registerProjectItems();
    // The references this window writes are found by the cell opening, the galleries and the renaming as
    // its own next run finds them: after the reference prefix in the save folder, from the row's folder.
    window.localReferences().setToolFolder(
        QStringLiteral("image download"), [this](const app::Grid* table, int row) {
            const ImageDownloadRunSettings s = makeImageDownloadRunSettings(settings(), {}, {});
            return downloadReferenceFolder(s, table ? rowFolderOf(*table, row, s) : QString());
        });
    // At exit the workers are stopped and joined before anything they use goes away.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
        if (window_)
            window_->run().abort();
    });
}

ImageDownloadTool::~ImageDownloadTool() = default;

ImageDownloadSettings ImageDownloadTool::settings() const {
    return window_ ? window_->settings() : settings_;
}
void ImageDownloadTool::setSettings(const ImageDownloadSettings& settings) {
    settings_ = settings;
    if (window_)
        window_->setSettings(settings);
}
FtpSettings ImageDownloadTool::ftpSettings() const {
    return ftpWindow_ ? ftpWindow_->settings() : ftp_;
}
void ImageDownloadTool::setFtpSettings(const FtpSettings& settings) {
    ftp_ = settings;
    if (ftpWindow_)
        ftpWindow_->setSettings(settings);
}
ImageProcessingSettings ImageDownloadTool::processingSettings() const {
    return processingWindow_ ? processingWindow_->settings() : processing_;
}
void ImageDownloadTool::setProcessingSettings(const ImageProcessingSettings& settings) {
    processing_ = settings;
    if (processingWindow_)
        processingWindow_->setSettings(settings);
}

void ImageDownloadTool::showWindow() {
    if (!window_) {
        window_ = new ImageDownloadWindow(
            mainWindow_, [this] { return ftpSettings(); }, [this] { return processingSettings(); },
            &mainWindow_);
        // Owned and kept above the main window like every tool window, so that its stop button stays in
        // sight during a run.
        mainWindow_.adoptToolWindow(*window_);
        window_->setSettings(settings_);
        connect(window_, &ImageDownloadWindow::ftpSettingsRequested, this, &ImageDownloadTool::showFtpWindow);
        connect(window_, &ImageDownloadWindow::processingSettingsRequested, this,
                &ImageDownloadTool::showProcessingWindow);
        connect(window_, &ImageDownloadWindow::helpRequested, this,
                [this] { mainWindow_.openHelpPage(app::ui::help::kImageDownload); });
    }
    app::ui::showToolWindow(*window_);
}

void ImageDownloadTool::showFtpWindow() {
    if (!ftpWindow_) {
        ftpWindow_ = new FtpSettingsWindow(mainWindow_.notifier(), &mainWindow_);
        mainWindow_.adoptToolWindow(*ftpWindow_);
        ftpWindow_->setSettings(ftp_);
    }
    app::ui::showToolWindow(*ftpWindow_);
}

void ImageDownloadTool::showProcessingWindow() {
    if (!processingWindow_) {
        processingWindow_ = new ImageProcessingWindow(&mainWindow_);
        mainWindow_.adoptToolWindow(*processingWindow_);
        processingWindow_->setSettings(processing_);
    }
    app::ui::showToolWindow(*processingWindow_);
}

void ImageDownloadTool::registerProjectItems() {
    auto& items = mainWindow_.session().projectItems();
    // Each item reads the current settings, changes one field and writes them back.
    auto download = [this](auto field) {
        return [this, field](auto value) {
            ImageDownloadSettings s = settings();
            s.*field = value;
            setSettings(s);
        };
    };
    auto ftp = [this](auto field) {
        return [this, field](auto value) {
            FtpSettings s = ftpSettings();
            s.*field = value;
            setFtpSettings(s);
        };
    };
    auto processing = [this](auto field) {
        return [this, field](auto value) {
            ImageProcessingSettings s = processingSettings();
            s.*field = value;
            setProcessingSettings(s);
        };
    };
    auto intItem = [&](const char* tag, int ImageDownloadSettings::*field, int min, int max) {
        items.add(SettingItem::integer(
            QString::fromLatin1(tag), [this, field] { return settings().*field; },
            [set = download(field)](int v) { set(v); }, min, max));
    };
    auto textItem = [&](const char* tag, QString ImageDownloadSettings::*field) {
        items.add(SettingItem::text(
            QString::fromLatin1(tag), [this, field] { return settings().*field; },
            [set = download(field)](const QString& v) { set(v); }));
    };
    auto flagItem = [&](const char* tag, bool ImageDownloadSettings::*field) {
        items.add(SettingItem::flag(
            QString::fromLatin1(tag), [this, field] { return settings().*field; },
            [set = download(field)](bool v) { set(v); }));
    };
    intItem("F17_SPIN37", &ImageDownloadSettings::urlColumn, 0, kImageDownloadColumnMax);
    intItem("F17_SPIN38", &ImageDownloadSettings::startRow, 1, kImageDownloadColumnMax);
    intItem("F17_SPIN39", &ImageDownloadSettings::namesColumn, 0, kImageDownloadColumnMax);
    intItem("F17_SPIN41", &ImageDownloadSettings::maximalNameLength, kImageDownloadNameLengthMin,
            kImageDownloadNameLengthMax);
    intItem("F17_SPIN50", &ImageDownloadSettings::imagesPerFolder, 0, kImageDownloadColumnMax);
    intItem("F17_SPIN44", &ImageDownloadSettings::threadCount, kImageDownloadThreadsMin,
            kImageDownloadThreadsMax);
    intItem("F17_SPIN49", &ImageDownloadSettings::foldersColumn, 0, kImageDownloadColumnMax);
    textItem("F17_EDIT26", &ImageDownloadSettings::separator);
    textItem("F17_EDIT27", &ImageDownloadSettings::saveFolder);
    textItem("F17_EDIT49", &ImageDownloadSettings::urlPrefix);
    textItem("F17_EDIT28", &ImageDownloadSettings::referencePrefix);
    textItem("F17_EDIT35", &ImageDownloadSettings::spaceReplacement);
    textItem("F17_EDIT53", &ImageDownloadSettings::cacheFile);
    flagItem("F17_CHCK21", &ImageDownloadSettings::recompress);
    flagItem("F17_CHCK36", &ImageDownloadSettings::uploadToFtp);
    flagItem("F17_CHCK38", &ImageDownloadSettings::saveCache);
    flagItem("F17_CHCK14", &ImageDownloadSettings::transliterate);
    flagItem("F17_TB40", &ImageDownloadSettings::numberedRenaming);

    items.add(SettingItem::flag(
        QStringLiteral("F18_CHCK37"), [this] { return ftpSettings().passiveMode; },
        [set = ftp(&FtpSettings::passiveMode)](bool v) { set(v); }));
    const std::pair<const char*, QString FtpSettings::*> ftpTexts[] = {
        {"F18_EDIT44", &FtpSettings::userName},
        {"F18_EDIT46", &FtpSettings::password},
        {"F18_EDIT50", &FtpSettings::server},
        {"F18_EDIT51", &FtpSettings::folder},
    };
    for (const auto& [tag, field] : ftpTexts)
        items.add(SettingItem::text(
            QString::fromLatin1(tag), [this, field] { return ftpSettings().*field; },
            [set = ftp(field)](const QString& v) { set(v); }));

    const std::pair<const char*, bool ImageProcessingSettings::*> processingFlags[] = {
        {"F19_CHCK23", &ImageProcessingSettings::resize},
        {"F19_CHCK24", &ImageProcessingSettings::keepProportions},
        {"F19_CHCK25", &ImageProcessingSettings::widthLeads},
        {"F19_CHCK26", &ImageProcessingSettings::mirror},
        {"F19_CHCK27", &ImageProcessingSettings::convertToJpg},
    };
    for (const auto& [tag, field] : processingFlags)
        items.add(SettingItem::flag(
            QString::fromLatin1(tag), [this, field] { return processingSettings().*field; },
            [set = processing(field)](bool v) { set(v); }));
    items.add(SettingItem::choice(
        QStringLiteral("F19_RB27"), 4, [this] { return int(processingSettings().mode); },
        [set = processing(&ImageProcessingSettings::mode)](int v) { set(ResizeMode(v)); }));
    const std::tuple<const char*, int ImageProcessingSettings::*, int, int> processingNumbers[] = {
        {"F19_SPIN58", &ImageProcessingSettings::width, kImageSideMin, kImageSideMax},
        {"F19_SPIN59", &ImageProcessingSettings::height, kImageSideMin, kImageSideMax},
        {"F19_TRACKBAR1", &ImageProcessingSettings::jpegQuality, 0, 100},
    };
    for (const auto& [tag, field, min, max] : processingNumbers)
        items.add(SettingItem::integer(
            QString::fromLatin1(tag), [this, field] { return processingSettings().*field; },
            [set = processing(field)](int v) { set(v); }, min, max));
}

} // namespace gridora::web::ui
