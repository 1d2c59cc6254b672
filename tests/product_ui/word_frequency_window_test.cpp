/*
 * Counts words in the selected grid cells from the grid's context menu, then picks and copies
 * results through the window's own menu. The result commands run in sequence, each working on the
 * selection the one before it left, so their order matters. A second test sends the settings
 * through a project file to a new window.
 */
#include "product/ui/word_frequency_tool.h"

#include "app/ui/grid_view.h"
#include "app/ui/sheet_page.h"
#include "product_main_window.h"
#include "project/program_session.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

using namespace gridora;
using product::WordFrequencySettings;
using product::WordSplitMode;
using product::ui::WordFrequencyTool;
using product::ui::WordFrequencyWindow;

namespace {

// Finds an action by its exact text among the menu's own entries, without looking into submenus.
// Null when there is none.
QAction* menuAction(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

} // namespace

// The four selected cells hold "стол" and "черный" twice and "белый", "стул" and "шкаф" once,
// which makes five entries. "Диван" lies in row 3, outside the selection; counting it would add a
// sixth.
TEST(WordFrequencyWindow, TheGridMenuCountsTheSelectedCells) {
    ProductMainWindow main;
    main.load(
        {{u"Стол черный"_qs, u"Стол белый"_qs}, {u"Стул черный"_qs, u"Шкаф"_qs}, {u"Диван"_qs, u"Диван"_qs}});
    WordFrequencyTool tool(main.window);
    app::ui::GridView* view = main.window.activePage()->view();
    // With the actions policy Qt builds the context menu from the view's own actions, so the
    // command must be among them.
    ASSERT_TRUE(view->actions().contains(tool.gridMenuAction()));
    EXPECT_EQ(view->contextMenuPolicy(), Qt::ActionsContextMenu);
    view->selectGridRange({1, 1, 2, 2});
    tool.gridMenuAction()->trigger();
    WordFrequencyWindow* w = tool.window();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    ASSERT_EQ(w->entries().size(), 5);
    EXPECT_EQ(w->entries()[0], (product::WordCount{u"стол"_qs, 2}));
    EXPECT_EQ(w->entries()[1], (product::WordCount{u"черный"_qs, 2}));
    EXPECT_EQ(w->resultList()->count(), 5);
    EXPECT_FALSE(w->stopButton()->isEnabled());

    QAction* colours = menuAction(w->resultMenu(), u"Выделить цвета"_qs);
    ASSERT_NE(colours, nullptr);
    // Selects the colour words "черный" and "белый", which the next command copies with their
    // counts.
    colours->trigger();
    menuAction(w->resultMenu(), u"Копировать выделенное в буфер (с частотностью)"_qs)->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"черный - 2\r\nбелый - 1"_qs);
    menuAction(w->resultMenu(), u"Выделить все, кроме цветов и скопировать в буфер"_qs)->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"стол\r\nстул\r\nшкаф"_qs);
    // The previous command left the three words that are not colours selected, so inverting brings
    // back the two colours.
    menuAction(w->resultMenu(), u"Инверсия выделения"_qs)->trigger();
    menuAction(w->resultMenu(), u"Копировать выделенное в буфер с добавлением вертикальной черты"_qs)
        ->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"черный|\r\nбелый|"_qs);

    w->helpButton()->click();
    EXPECT_EQ(main.openedHelpPage(), u"word_frequency.html"_qs);

    // a grid created later gets the command too
    main.ws().createBlankSheet();
    EXPECT_TRUE(main.window.activePage()->view()->actions().contains(tool.gridMenuAction()));
}

TEST(WordFrequencyWindow, SettingsTravelThroughProjectFiles) {
    QTemporaryDir dir;
    ScriptedNotifier notifier;
    const QString project = dir.filePath(u"p.gproj"_qs);
    WordFrequencySettings saved;
    saved.mode = WordSplitMode::Separated;
    saved.onlyRussian = true;
    saved.separator = u";{br}"_qs;
    {
        // Gone before the second window is built, so the settings can reach that one only through
        // files.
        app::ui::MainWindow window{dir.path(), &notifier};
        WordFrequencyTool tool(window);
        tool.setSettings(saved);
        ASSERT_TRUE(window.session().projectFiles().SavePROjectToAFile(project));
    }
    QFile file(project);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains(u"<F43_RB1>4</F43_RB1>"_qs));

    app::ui::MainWindow window{dir.path(), &notifier};
    // Built before the project is loaded, as the tool is what takes the values in.
    WordFrequencyTool tool(window);
    ASSERT_TRUE(window.session().projectFiles().LoadPROjectFromAFile(project));
    EXPECT_EQ(tool.settings(), saved);
    tool.showWindow();
    EXPECT_EQ(tool.window()->settings(), saved);
}
