/*
 * Builds the modal window from a large program name and two link labels. The labels do not open
 * anything themselves: a click emits linkActivated, which the constructor passes to the given
 * opener.
 */
#include "app/ui/about_window.h"

#include <QLabel>
#include <QVBoxLayout>

namespace gridora::app::ui {

namespace {

QLabel* link(const QString& text, const QUrl& url, const char* name, QWidget* parent) {
    // Both values go into one arg call, so a percent escape in the encoded URL is not taken for a
    // place marker. The text goes in as HTML, unescaped.
    auto* label = new QLabel(
        QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toString(QUrl::FullyEncoded), text), parent);
    label->setObjectName(QLatin1StringView(name));
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

} // namespace

QUrl programSiteUrl() {
    return helpPageUrl(help::kIndex);
}

QUrl supportProjectUrl() {
    return helpPageUrl(help::kIndex);
}

AboutWindow::AboutWindow(QWidget* parent, UrlOpener openUrl) : QDialog(parent, Qt::Tool) {
    setWindowTitle(QStringLiteral(" О программе"));
    setModal(true);

    auto* name = new QLabel(QStringLiteral("GRIDORA"), this);
    name->setObjectName(QStringLiteral("programName"));
    QFont big = name->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    name->setFont(big);
    name->setAlignment(Qt::AlignCenter);
    auto* site = link(QStringLiteral("Посетить WEB сайт программы"), programSiteUrl(), "siteLink", this);
    auto* support = link(QStringLiteral("Поддержать проект"), supportProjectUrl(), "supportLink", this);
    // The handler keeps its own copy of the opener, since the parameter ends with the constructor.
    // With an empty opener a click does nothing.
    for (QLabel* l : {site, support})
        connect(l, &QLabel::linkActivated, this, [openUrl](const QString& url) {
            if (openUrl)
                openUrl(QUrl(url));
        });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(name);
    layout->addWidget(site, 0, Qt::AlignCenter);
    layout->addWidget(support, 0, Qt::AlignCenter);
}

} // namespace gridora::app::ui
