/*
 * Connects the launchers of four tools to their windows and stores part of the restructuring
 * settings in the project. Every window goes through adopt(), which creates it on first use, hands
 * it to the main window and shows it. The restructuring settings have two homes:
 * restructuringSettings_ while there is no window, and the window's own fields once it exists.
 * Reading and writing them through restructuringSettings() and setRestructuringSettings() hides
 * that difference from the project items.
 */
#include "tools/ui/table_rewrite_tools.h"

#include "app/ui/help_pages.h"
#include "app/ui/main_window.h"
#include "app/ui/tool_launchers.h"
#include "app/ui/tool_windows.h"
#include "project/program_session.h"
#include "project/setting_item.h"
#include "project/settings_registry.h"

namespace gridora::tools::ui {

TableRewriteTools::TableRewriteTools(app::ui::MainWindow& window, app::FormPoster poster)
    : QObject(&window), mainWindow_(window), poster_(std::move(poster)) {
    app::ui::ToolLaunchers& launchers = window.launchers();
    launchers.connectTool(app::ui::ToolWindow::PriceRecalculation, [this] { showPriceRecalculation(); });
    launchers.connectPriceRecalculationColumn([this](int column, int startRow) {
        // The window is created or raised first, then only the column and start row are replaced,
        // so the other settings in it survive.
        PriceRecalculationWindow* w = adopt(priceWindow_, app::ui::help::kPriceRecalculation);
        PriceRecalculationSettings s = w->settings();
        s.column = column;
        s.startRow = startRow;
        w->setSettings(s);
    });
    launchers.connectTool(app::ui::ToolWindow::IdGeneration, [this] { showIdGeneration(); });
    launchers.connectTool(app::ui::ToolWindow::TableRestructuring, [this] { showRestructuring(); });
    launchers.connectTool(app::ui::ToolWindow::PhpApiProcessing, [this] { showApiProcessing(); });
    registerProjectItems();
}

// The window wins while it exists because the user's edits are not copied back to
// restructuringSettings_; the member may then be older than what the fields show.
RestructuringSettings TableRewriteTools::restructuringSettings() const {
    return restructuringWindow_
               ? restructuringWindow_->settings(TableRestructuringWindow::Method::HeaderNamesToPairs)
               : restructuringSettings_;
}

// The member is written even when a window is open, so that a window created later starts from the
// last values set here.
void TableRewriteTools::setRestructuringSettings(const RestructuringSettings& settings) {
    restructuringSettings_ = settings;
    if (restructuringWindow_)
        restructuringWindow_->setSettings(TableRestructuringWindow::Method::HeaderNamesToPairs, settings);
}

void TableRewriteTools::registerProjectItems() {
    auto& items = mainWindow_.session().projectItems();
    // Each project item carries a single field, so a write reads the whole struct, changes that
    // field and puts it back. If start column 5 is loaded and then a name header, the second write
    // still holds the 5. The setters below copy this helper, as they are called after this
    // function has returned.
    auto update = [this](auto change) {
        RestructuringSettings s = restructuringSettings();
        change(s);
        setRestructuringSettings(s);
    };
    // The limits are those of the window's spin box, so a value within them is shown there
    // unchanged.
    items.add(project::SettingItem::integer(
        QStringLiteral("F22_SPIN36"), [this] { return restructuringSettings().startColumn; },
        [update](int v) { update([&](RestructuringSettings& s) { s.startColumn = v; }); }, 1,
        kRestructuringColumnMax));
    items.add(project::SettingItem::text(
        QStringLiteral("F22_EDIT1"), [this] { return restructuringSettings().nameHeader; },
        [update](const QString& v) { update([&](RestructuringSettings& s) { s.nameHeader = v; }); }));
    items.add(project::SettingItem::text(
        QStringLiteral("F22_EDIT2"), [this] { return restructuringSettings().valueHeader; },
        [update](const QString& v) { update([&](RestructuringSettings& s) { s.valueHeader = v; }); }));
}

// The QPointer turns null when its window is destroyed, so the next call builds a new one. The
// extra arguments matter only on creation; for a window that exists they are ignored and it is
// just shown again.
template <class Window, class... Args>
Window* TableRewriteTools::adopt(QPointer<Window>& window, const QString& helpId, Args&&... args) {
    if (!window) {
        window = new Window(mainWindow_, std::forward<Args>(args)...);
        mainWindow_.adoptToolWindow(*window);
        // Connected only on creation, as a connection made at each showing would open the help
        // page several times per click. The id is captured by value because the reference
        // parameter ends with the call.
        connect(window, &Window::helpRequested, this, [this, helpId] { mainWindow_.openHelpPage(helpId); });
    }
    app::ui::showToolWindow(*window);
    return window;
}

void TableRewriteTools::showPriceRecalculation() {
    adopt(priceWindow_, app::ui::help::kPriceRecalculation);
}

void TableRewriteTools::showIdGeneration() {
    adopt(idWindow_, app::ui::help::kIdGeneration);
}

void TableRewriteTools::showRestructuring() {
    // Has to be noted before adopt(), which fills the pointer. Only a new window takes the stored
    // settings; giving them to an existing one would overwrite what the user typed there.
    const bool created = !restructuringWindow_;
    adopt(restructuringWindow_, app::ui::help::kTableRestructuring);
    if (created)
        restructuringWindow_->setSettings(TableRestructuringWindow::Method::HeaderNamesToPairs,
                                          restructuringSettings_);
}

void TableRewriteTools::showApiProcessing() {
    // Passed as an lvalue, so adopt() does not move from the member and it is still there if the
    // window has to be created again.
    adopt(apiWindow_, app::ui::help::kApiProcessing, poster_);
}

} // namespace gridora::tools::ui
