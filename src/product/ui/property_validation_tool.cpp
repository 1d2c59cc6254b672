/*
 * Keeps the property validation settings and the local sets independently of the window, so that
 * project files can be read and written before it is first shown. Construction connects the
 * launcher and registers the project items. A value read from a project passes through setSettings
 * or readLocalSets, which update what is stored here and, once there is a window, its widgets.
 * When the settings are asked for, the widgets of an existing window take precedence over the
 * stored copy.
 */
#include "product/ui/property_validation_tool.h"

#include "app/ui/help_pages.h"
#include "app/ui/main_window.h"
#include "app/ui/tool_launchers.h"
#include "app/ui/tool_windows.h"
#include "project/program_session.h"
#include "project/tagged_settings.h"

namespace gridora::product::ui {

using project::SettingItem;

PropertyValidationTool::PropertyValidationTool(app::ui::MainWindow& window, app::FormPoster poster)
    : QObject(&window), mainWindow_(window), poster_(std::move(poster)) {
    window.launchers().connectTool(app::ui::ToolWindow::PropertyValidation, [this] { showWindow(); });
    registerProjectItems();
}

PropertyValidationSettings PropertyValidationTool::settings() const {
    if (!window_)
        return settings_;
    return {window_->column(), window_->activeTab(), window_->scriptUrl()};
}

void PropertyValidationTool::setSettings(const PropertyValidationSettings& settings) {
    settings_ = settings;
    if (window_) {
        window_->setColumn(settings.column);
        window_->setScriptUrl(settings.scriptUrl);
        // The address is set before the tab: in a visible window a switch to the database tab may
        // load the cloud dictionary at once, and that load takes its address from the field.
        window_->setActiveTab(settings.activeTab);
    }
}

void PropertyValidationTool::showWindow() {
    if (!window_) {
        window_ = new PropertyValidationWindow(mainWindow_, sets_, poster_);
        mainWindow_.adoptToolWindow(*window_);
        // window_ is already set here, so this call passes the stored values on to the new
        // widgets. The sets need no such step, as the window's constructor shows the current one.
        setSettings(settings_);
        connect(window_, &PropertyValidationWindow::helpRequested, this,
                [this] { mainWindow_.openHelpPage(app::ui::help::kPropertyValidation); });
    }
    app::ui::showToolWindow(*window_);
}

QString PropertyValidationTool::localSetsString() {
    if (window_)
        window_->storeEditorText();
    return SaveLocalSetArrayToStr(sets_.sets());
}

void PropertyValidationTool::showSet(int index) {
    if (window_)
        window_->showSet(index);
    else
        sets_.ApplyLocalSetsArrayToGUI(index);
}

// With "F60_ACTIVESET" the settings hold the sets string in "F60_SYNEDIT1" and the index of the set to
// show; without it they are of the earlier kind that held one dictionary, which becomes set 0's text.
bool PropertyValidationTool::readLocalSets(const QString& settingsText) {
    const std::optional<QString> activeSet =
        project::findTaggedValue(settingsText, QStringLiteral("F60_ACTIVESET"));
    const std::optional<QString> stored =
        project::findTaggedValue(settingsText, QStringLiteral("F60_SYNEDIT1"));
    if (activeSet) {
        if (stored)
            sets_.loadFromString(*stored);
        bool ok = false;
        const int index = activeSet->trimmed().toInt(&ok);
        // An index that is not a number shows set 0. The call comes after the sets are replaced so
        // that the editor holds the new text; otherwise storeEditorText would later write the old
        // text into a new set.
        showSet(ok ? index : 0);
    } else if (stored) {
        sets_.replaceSets({});
        sets_.SetValueToLocalSetArray(0, *stored);
        showSet(0);
    }
    return true;
}

void PropertyValidationTool::registerProjectItems() {
    auto& items = mainWindow_.session().projectItems();
    // Each item carries one field, so the other two are read first and written back unchanged: a
    // new column of 12 keeps the present tab and address. The setters copy this lambda because
    // they are called after the function has returned.
    auto update = [this](auto change) {
        PropertyValidationSettings s = settings();
        change(s);
        setSettings(s);
    };
    items.add(SettingItem::integer(
        QStringLiteral("F60_SPIN1"), [this] { return settings().column; },
        [update](int v) { update([&](PropertyValidationSettings& s) { s.column = v; }); }, 1, 777777777));
    items.add(SettingItem::choice(
        QStringLiteral("F60_ACTIVETAB"), 2, [this] { return settings().activeTab; },
        [update](int v) { update([&](PropertyValidationSettings& s) { s.activeTab = v; }); }));
    items.add(SettingItem::text(
        QStringLiteral("F60_EDIT2"), [this] { return settings().scriptUrl; },
        [update](const QString& v) { update([&](PropertyValidationSettings& s) { s.scriptUrl = v; }); }));
    // Both items of the sets are read together, by the second one.
    items.add(SettingItem::wholeText(
        QStringLiteral("F60_ACTIVESET"),
        [this] { return std::optional<QString>(QString::number(sets_.currentIndex())); },
        [](const QString&) { return true; }, true));
    items.add(SettingItem::wholeText(
        QStringLiteral("F60_SYNEDIT1"), [this] { return std::optional<QString>(localSetsString()); },
        [this](const QString& text) { return readLocalSets(text); }, true));
}

} // namespace gridora::product::ui
