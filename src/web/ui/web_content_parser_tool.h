#pragma once

#include "web/ui/web_content_parser_window.h"
#include "web/web_content_parser.h"

#include <QObject>
#include <QPointer>

namespace gridora::app::ui {
class MainWindow;
}

namespace gridora::web::ui {

// The web-content parser of the main window: its launcher, its settings (the project file's
// WEBDATAEXTRACTORP item, the module project text) and its window, created when first shown.
class WebContentParserTool final : public QObject {
    Q_OBJECT
public:
    explicit WebContentParserTool(app::ui::MainWindow& window);
    ~WebContentParserTool() override;

    WebContentParserSettings settings() const;
    void setSettings(const WebContentParserSettings& settings);

    void showWindow();
    WebContentParserWindow* window() const { return window_; }

private:
    app::ui::MainWindow& mainWindow_;
    WebContentParserSettings settings_;
    QPointer<WebContentParserWindow> window_;
};

} // namespace gridora::web::ui
