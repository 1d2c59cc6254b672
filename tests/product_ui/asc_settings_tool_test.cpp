#include "product/ui/asc_settings_tool.h"

#include "app/ui/main_window.h"
#include "product/ui/asc_settings_window.h"
#include "project/program_session.h"
#include "scripted_notifier.h"

#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>
#include <QWindow>
#include <gtest/gtest.h>

using gridora::app::ui::MainWindow;
using gridora::product::AscSettings;
using gridora::product::ui::AscSettingsTool;

TEST(AscSettingsTool, SettingsTravelThroughProjectFilesBeforeAndAfterTheWindowExists) {
    QTemporaryDir dir;
    ScriptedNotifier notifier;
    const QString project = dir.filePath(QStringLiteral("p.gproj"));
    AscSettings saved;
    saved.skuMatchType = 0;
    saved.wordsMatchType = 2;
    saved.minWordsToMatch = 5;
    saved.replaceRulesText = QStringLiteral("айфон|iphone\r\nгб|gb");
    saved.removeWordsText = QStringLiteral("новый");
    {
        MainWindow window{dir.path(), &notifier};
        AscSettingsTool tool(window);
        tool.setSettings(saved);
        ASSERT_TRUE(window.session().projectFiles().SavePROjectToAFile(project));
    }
    QFile file(project);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("<F47_RB1>1</F47_RB1>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<F47_RB4>3</F47_RB4>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<F47_SPIN1>5</F47_SPIN1>")));

    MainWindow window{dir.path(), &notifier};
    AscSettingsTool tool(window);
    EXPECT_EQ(tool.window(), nullptr); // created when first shown
    ASSERT_TRUE(window.session().projectFiles().LoadPROjectFromAFile(project));
    EXPECT_EQ(tool.settings(), saved);
    tool.showWindow();
    ASSERT_NE(tool.window(), nullptr);
    EXPECT_EQ(tool.window()->settings(), saved);

    AscSettings changed = saved;
    changed.minWordsToMatch = 2;
    tool.window()->setSettings(changed); // what the user typed is what tools read
    EXPECT_EQ(tool.settings(), changed);
}

TEST(AscSettingsTool, OpensFromTheSettingsMenu) {
    QTemporaryDir dir;
    ScriptedNotifier notifier;
    MainWindow window{dir.path(), &notifier};
    AscSettingsTool tool(window);
    QMenu* settingsMenu = nullptr;
    for (QAction* a : window.menuBar()->actions())
        if (a->text() == QStringLiteral("&Настройка"))
            settingsMenu = a->menu();
    ASSERT_NE(settingsMenu, nullptr);
    ASSERT_TRUE(settingsMenu->actions().contains(tool.menuAction()));
    EXPECT_EQ(tool.menuAction()->text(), QStringLiteral("Настройка функции ASC"));
    tool.menuAction()->trigger();
    ASSERT_NE(tool.window(), nullptr);
    EXPECT_TRUE(tool.window()->isVisible());
}

TEST(AscSettingsTool, TheWindowIsAToolWindowOfTheMainWindowAndItsHelpOpensTheLocalPage) {
    QTemporaryDir dir;
    ScriptedNotifier notifier;
    MainWindow window{dir.path(), &notifier};
    AscSettingsTool tool(window);
    QList<QUrl> opened;
    window.setUrlOpener([&](const QUrl& url) {
        opened.append(url);
        return true;
    });
    window.show();
    tool.showWindow();
    EXPECT_EQ(tool.window()->parentWidget(), &window);
    EXPECT_EQ(tool.window()->windowType(), Qt::Dialog);
    EXPECT_EQ(tool.window()->windowHandle()->transientParent(), window.windowHandle());

    auto* help = tool.window()->findChild<QPushButton*>(QStringLiteral("helpButton"));
    ASSERT_NE(help, nullptr);
    help->click();
    ASSERT_EQ(opened.size(), 1);
    ASSERT_TRUE(opened[0].isLocalFile());
    EXPECT_EQ(QFileInfo(opened[0].toLocalFile()).fileName(), QStringLiteral("asc_settings.html"));
    EXPECT_TRUE(QFileInfo(opened[0].toLocalFile()).isFile());
    EXPECT_TRUE(notifier.messages.isEmpty());
}
