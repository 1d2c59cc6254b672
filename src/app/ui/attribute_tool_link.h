#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace gridora::app::ui {

// The meeting point of the web page preview's attribute panel and the product options tool, which live in
// subsystems that do not know each other. One per main window (a child found by of()): the options tool
// sets the handlers, the preview calls them, and the options tool asks the preview to open an address.
class AttributeToolLink final : public QObject {
    Q_OBJECT
public:
    // The link of a main window, made on first use.
    static AttributeToolLink& of(QObject& mainWindow);

    // The admin page with the list of models ("Поиск модели"); empty without an options tool.
    QString modelListAddress() const { return modelListAddress_ ? modelListAddress_() : QString(); }
    // The HTML of an admin page whose option names are read ("Получить атрибуты" replaces the list,
    // "+ Добавить атрибуты" adds to it).
    void takeOptionsPage(const QString& html, bool replaceList) const {
        if (takeOptionsPage_)
            takeOptionsPage_(html, replaceList);
    }
    // "Получить опции": the options window shows before the page is copied to the clipboard.
    void showOptionsWindow() const {
        if (showOptionsWindow_)
            showOptionsWindow_();
    }
    // A right click on the preview's attribute button.
    void showSettings() const {
        if (showSettings_)
            showSettings_();
    }
    bool hasOptionsTool() const { return bool(takeOptionsPage_); }

    std::function<QString()> modelListAddress_;
    std::function<void(const QString& html, bool replaceList)> takeOptionsPage_;
    std::function<void()> showOptionsWindow_;
    std::function<void()> showSettings_;

signals:
    // The options tool asks the preview to show and load an address.
    void openAddressRequested(const QString& address);

private:
    explicit AttributeToolLink(QObject* parent) : QObject(parent) {}
};

} // namespace gridora::app::ui
