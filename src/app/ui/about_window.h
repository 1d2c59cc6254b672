#pragma once

#include <QDialog>
#include <QUrl>
#include <functional>

namespace gridora::app::ui {

inline const QUrl kProgramSiteUrl{QStringLiteral("https://gridora.example/")};
inline const QUrl kSupportProjectUrl{QStringLiteral("https://gridora.example/support")};

// " О программе": the program's name and two links, opened in the default browser (or by `openUrl`).
class AboutWindow final : public QDialog {
    Q_OBJECT
public:
    using UrlOpener = std::function<void(const QUrl&)>;
    explicit AboutWindow(QWidget* parent = nullptr, UrlOpener openUrl = {});
};

} // namespace gridora::app::ui
