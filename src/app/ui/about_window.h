#pragma once

#include "app/ui/help_pages.h"

#include <QDialog>
#include <QUrl>

namespace gridora::app::ui {

// Both links of the window lead to the local help index: the program has no web site of its own to name.
QUrl programSiteUrl();
QUrl supportProjectUrl();

// " О программе": the program's name and two links, opened by `openUrl` (the main window's way to the
// desktop, MainWindow::urlOpener, which says when the page could not be shown).
class AboutWindow final : public QDialog {
    Q_OBJECT
public:
    explicit AboutWindow(QWidget* parent = nullptr, UrlOpener openUrl = {});
};

} // namespace gridora::app::ui
