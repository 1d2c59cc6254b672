#pragma once

#include "app/form_poster.h"
#include "product/local_property_sets.h"
#include "product/ui/property_validation_window.h"

#include <QObject>
#include <QPointer>

namespace gridora::app::ui {
class MainWindow;
}

namespace gridora::product::ui {

// The settings of property validation that the project files keep.
struct PropertyValidationSettings {
    int column = 7;                                     // "F60_SPIN1"
    int activeTab = PropertyValidationWindow::LocalTab; // "F60_ACTIVETAB"
    QString scriptUrl;                                  // "F60_EDIT2"
    friend bool operator==(const PropertyValidationSettings&, const PropertyValidationSettings&) = default;
};

// Property validation of the main window: the launcher "Валидация свойств товаров", the local sets and
// the settings in the project files ("F60_SPIN1", "F60_ACTIVETAB", "F60_ACTIVESET", "F60_SYNEDIT1",
// "F60_EDIT2"), and its window created when first shown.
class PropertyValidationTool final : public QObject {
    Q_OBJECT
public:
    PropertyValidationTool(app::ui::MainWindow& window, app::FormPoster poster);

    PropertyValidationSettings settings() const;
    void setSettings(const PropertyValidationSettings& settings);
    LocalPropertySets& localSets() { return sets_; }
    // The sets string as the project files keep it (the editor's text stored into its set first).
    QString localSetsString();
    // Reads the two items of the local sets from a whole settings text (see the .cpp).
    bool readLocalSets(const QString& settingsText);

    void showWindow();
    PropertyValidationWindow* window() const { return window_; }

private:
    void registerProjectItems();
    void showSet(int index);

    app::ui::MainWindow& mainWindow_;
    app::FormPoster poster_;
    PropertyValidationSettings settings_;
    LocalPropertySets sets_;
    QPointer<PropertyValidationWindow> window_;
};

} // namespace gridora::product::ui
