/*
 * Ties the parser window to the main window: a launcher opens it, and its settings travel as text
 * inside the project file. The window is built on the first showWindow() call. Until then
 * settings_ holds the values, so a project can be loaded or saved without it; afterwards
 * settings() reads the window itself.
 */
#include "web/ui/web_content_parser_tool.h"

#include "app/ui/help_pages.h"
#include "app/ui/main_window.h"
#include "app/ui/tool_launchers.h"
#include "app/ui/tool_windows.h"
#include "project/program_session.h"
#include "project/setting_item.h"
#include "web/ui/web_content_parser_window.h"
#include "web/web_content_run.h"

#include <QCoreApplication>
#include <QDir>

namespace gridora::web::ui {

WebContentParserTool::WebContentParserTool(app::ui::MainWindow& window)
    : QObject(&window), mainWindow_(window) {
    // Opened from the main window's launcher "Парсер WEB контента (в разработке)".
    window.launchers().connectTool(app::ui::ToolWindow::WebContentParser, [this] { showWindow(); });
    window.session().projectItems().add(project::SettingItem::embedded(
        QStringLiteral("WEBDATAEXTRACTORP"), [this] { return CreateProjectDataStr(settings()); },
        [this](const QString& text) {
            // Parsing starts from the current settings, so whatever the text leaves untouched
            // keeps its value.
            WebContentParserSettings s = settings();
            LoadProjectDataStr(text, s);
            setSettings(s);
            return true;
        }));
    // At exit the loaders are stopped and joined, and the browsers quit, before the table goes.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
        if (window_)
            window_->run().abort();
    });
}

WebContentParserTool::~WebContentParserTool() = default;

WebContentParserSettings WebContentParserTool::settings() const {
    return window_ ? window_->settings() : settings_;
}

void WebContentParserTool::setSettings(const WebContentParserSettings& settings) {
    // The stored copy is updated even when a window exists, as settings() falls back to it once
    // window_ is null.
    settings_ = settings;
    if (window_)
        window_->setSettings(settings);
}

void WebContentParserTool::showWindow() {
    // Later calls skip this block and keep what the user has typed; settings loaded before the
    // first show are handed over here.
    if (!window_) {
        window_ = new WebContentParserWindow(mainWindow_, &mainWindow_);
        mainWindow_.adoptToolWindow(*window_);
        window_->run().pageHostOptions.dataFolder =
            QDir(mainWindow_.session().programFolder()).filePath(QStringLiteral("PageHostData"));
        window_->setSettings(settings_);
        connect(window_, &WebContentParserWindow::helpRequested, this,
                [this] { mainWindow_.openHelpPage(app::ui::help::kWebContentParser); });
    }
    app::ui::showToolWindow(*window_);
}

} // namespace gridora::web::ui
