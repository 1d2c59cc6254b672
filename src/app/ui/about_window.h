#pragma once

#include "app/ui/help_pages.h"

#include <QDialog>
#include <QUrl>

namespace gridora::app::ui {

inline const QUrl kProgramSiteUrl{QStringLiteral("https://gridora.example/")};
inline const QUrl kSupportProjectUrl{QStringLiteral("https://gridora.example/support")};

// " О программе": the program's name and two links, opened in the default browser (or by `openUrl`).
class AboutWindow final : public QDialog {
    Q_OBJECT
public:
    explicit AboutWindow(QWidget* parent = nullptr, UrlOpener openUrl = {});
};

} // namespace gridora::app::ui
