#pragma once

#include "web/page_preview_settings.h"
#include "web/ui/auto_wait_window.h"
#include "web/ui/page_preview_window.h"

#include <QObject>
#include <QPointer>

namespace gridora::app::ui {
class MainWindow;
}

namespace gridora::web::ui {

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
    AutoWaitWindow* autoWaitWindow() const { return autoWait_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void registerItems();

    app::ui::MainWindow& mainWindow_;
    PagePreviewSettings settings_;
    QPointer<PagePreviewWindow> window_;
    QPointer<AutoWaitWindow> autoWait_;
};

} // namespace gridora::web::ui
