#include "app/ui/file_commands_ui.h"
#include "workspace_fixture.h"

#include "app/grid_primitives.h"
#include "app/ui/main_window.h"
#include "app/workspace.h"
#include "project/program_session.h"
#include "scripted_notifier.h"

#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace gridora::app;
using gridora::app::ui::MainWindow;

namespace {

const QString kExample = QStringLiteral(GRIDORA_SOURCE_DIR "/examples/products.csv");

struct Window {
    QTemporaryDir dir;
    ScriptedNotifier notifier;
    MainWindow window{dir.path(), &notifier};
    Workspace& ws() { return window.workspace(); }
    const Sheet& active() { return *ws().activeSheet(); }
    QString copyOfExample() {
        const QString path = dir.filePath(QStringLiteral("products.csv"));
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(kExample, path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }
};

} // namespace

TEST(FileCommands, OpenShowsTheTableUnderItsPathAndSaveWritesItBack) {
    Window w;
    const QString path = w.copyOfExample();
    w.window.fileCommands().chooseFilesToOpen = [&] { return QStringList{path}; };
    w.window.fileCommands().openAction()->trigger();

    EXPECT_EQ(w.active().path(), path);
    EXPECT_FALSE(w.active().modified());
    EXPECT_EQ(w.window.tabs()->tabText(w.window.tabs()->currentIndex()), path);
    EXPECT_EQ(GETLastRow(w.active().grid()), 26); // header + 25 products
    EXPECT_EQ(w.active().grid().cellAtColRow(3, 1), QStringLiteral("Название"));

    editCells(w.ws(), w.ws().activeIndex(),
              [](Grid& g) { g.setCellAtColRow(3, 2, QStringLiteral("Новое")); });
    ASSERT_TRUE(w.active().modified());
    w.window.fileCommands().saveAction()->trigger();
    EXPECT_FALSE(w.active().modified());

    const int again = w.ws().createBlankSheet();
    w.window.fileCommands().openFiles(w.window.fileCommands().options().load);
    EXPECT_EQ(w.ws().sheet(again).grid().cellAtColRow(3, 2), QStringLiteral("Новое"));
    EXPECT_TRUE(w.notifier.messages.isEmpty());
}

TEST(FileCommands, SavingANewTabAsksForANameAndACancelKeepsItModified) {
    Window w;
    w.ws().createBlankSheet();
    editCells(w.ws(), w.ws().activeIndex(), [](Grid& g) { g.setCellAtColRow(1, 1, QStringLiteral("x")); });
    QString proposed = QStringLiteral("unset");
    w.window.fileCommands().chooseFileToSave = [&](const QString& name) {
        proposed = name;
        return QString();
    };
    EXPECT_FALSE(w.window.fileCommands().saveActive());
    EXPECT_TRUE(proposed.isEmpty());
    EXPECT_TRUE(w.active().modified());

    const QString target = w.dir.filePath(QStringLiteral("new.csv"));
    w.window.fileCommands().chooseFileToSave = [&](const QString&) { return target; };
    EXPECT_TRUE(w.window.fileCommands().saveActive());
    EXPECT_EQ(w.active().path(), target);
    EXPECT_TRUE(QFile::exists(target));
}

TEST(FileCommands, CsvOptionsTravelThroughProjectFiles) {
    Window w;
    const QString project = w.dir.filePath(QStringLiteral("p.gproj"));
    CsvOptions& o = w.window.fileCommands().options();
    o.load.separator = QStringLiteral(",");
    o.save.encoding = 2;
    o.save.writeBOM = false;
    ASSERT_TRUE(w.window.session().projectFiles().SavePROjectToAFile(project));

    Window other;
    ASSERT_TRUE(other.window.session().projectFiles().LoadPROjectFromAFile(project));
    const CsvOptions& back = other.window.fileCommands().options();
    EXPECT_EQ(back.load.separator, QStringLiteral(","));
    EXPECT_EQ(back.save.encoding, 2);
    EXPECT_FALSE(back.save.writeBOM);
}

TEST(FileCommands, StartUpOpensTheFileGivenOnTheCommandLine) {
    Window w;
    const QString path = w.copyOfExample();
    w.window.setStartupArguments({path});
    w.window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.ws().activeSheet() && !w.active().path().isEmpty(); }, 5000));
    EXPECT_EQ(w.active().path(), path);
    EXPECT_EQ(GETLastRow(w.active().grid()), 26);
}
