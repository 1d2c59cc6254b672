/*
 * Connects the word count to the grid menu, the counting commands and the project items. Settings
 * rest in settings_ until the window exists; from then on its controls are what settings() reads,
 * and setSettings() writes to both. Both menu commands end in countSelectedCells(), which shows
 * the window and then has it count.
 */
#include "product/ui/word_frequency_tool.h"

#include "app/ui/counting_commands.h"
#include "app/ui/help_pages.h"
#include "app/ui/main_window.h"
#include "app/ui/tool_launchers.h"
#include "app/ui/tool_windows.h"
#include "project/program_session.h"

#include <QAction>
#include <QCoreApplication>

namespace gridora::product::ui {

using project::SettingItem;

WordFrequencyTool::WordFrequencyTool(app::ui::MainWindow& window) : QObject(&window), mainWindow_(window) {
    gridMenuAction_ = new QAction(QStringLiteral("Посчитать частотность слов в выделенных ячейках"), this);
    connect(gridMenuAction_, &QAction::triggered, this, &WordFrequencyTool::countSelectedCells);
    window.addGridMenuAction(gridMenuAction_);
    // The same count from the menu of the toolbar button "Функции подсчета".
    window.countingCommands().connectWordFrequency([this] { countSelectedCells(); });
    registerProjectItems();
}

WordFrequencySettings WordFrequencyTool::settings() const {
    // While the window lives its controls hold the current values, as edits made there do not
    // touch settings_.
    return window_ ? window_->settings() : settings_;
}

void WordFrequencyTool::setSettings(const WordFrequencySettings& settings) {
    settings_ = settings;
    if (window_)
        window_->setSettings(settings);
}

void WordFrequencyTool::showWindow() {
    if (!window_) {
        window_ = new WordFrequencyWindow(mainWindow_);
        mainWindow_.adoptToolWindow(*window_);
        // Values set before the window existed, for example through a project item, reach its
        // controls here.
        window_->setSettings(settings_);
        connect(window_, &WordFrequencyWindow::helpRequested, this,
                [this] { mainWindow_.openHelpPage(app::ui::help::kWordFrequency); });
    }
    app::ui::showToolWindow(*window_);
}

void WordFrequencyTool::countSelectedCells() {
    // Taken before showWindow(), which makes the window visible and would hide the difference.
    const bool wasHidden = !window_ || !window_->isVisible();
    showWindow();
    if (wasHidden)
        QCoreApplication::processEvents(); // let the window paint before the count
    window_->UPDateWordsData();
}

void WordFrequencyTool::registerProjectItems() {
    auto& items = mainWindow_.session().projectItems();
    // Reads the whole settings, changes one field and writes them back, so that setting one item
    // keeps the others. The setters below capture it by copy because this local ends with the
    // function.
    auto update = [this](auto change) {
        WordFrequencySettings s = settings();
        change(s);
        setSettings(s);
    };
    items.add(SettingItem::choice(
        QStringLiteral("F43_RB1"), 4, [this] { return int(settings().mode); },
        [update](int v) { update([&](WordFrequencySettings& s) { s.mode = WordSplitMode(v); }); }));
    // Stored as 2 for only Russian words and 1 for all words, the same numbers the window uses as
    // ids of its filter buttons.
    items.add(SettingItem::choice(
        QStringLiteral("F43_RB3"), 2, [this] { return settings().onlyRussian ? 2 : 1; },
        [update](int v) { update([&](WordFrequencySettings& s) { s.onlyRussian = v == 2; }); }));
    items.add(SettingItem::text(
        QStringLiteral("F43_EDIT1"), [this] { return settings().separator; },
        [update](const QString& v) { update([&](WordFrequencySettings& s) { s.separator = v; }); }));
}

} // namespace gridora::product::ui
