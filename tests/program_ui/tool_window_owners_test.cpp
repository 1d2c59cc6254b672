// Every tool window of the program is owned by the main window (or by the tool window it opens from)
// and kept above its owner: opened through every launcher of the whole program.
#include "program_fixture.h"

#include "app/ui/tool_launchers.h"
#include "tools/ui/automator_window.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

using gridora::app::ui::ToolLaunchers;

namespace {

// True when the window belongs to `owner`: a child of it or of one of its windows, and a window the window
// manager keeps above its parent (a dialog with a transient parent), not a free top-level window.
bool ownedAndAbove(QWidget* window, QWidget* owner, QString& why) {
    bool owned = false;
    for (QWidget* p = window->parentWidget(); p; p = p->parentWidget())
        owned = owned || p == owner;
    if (!owned) {
        why = QStringLiteral("no owner");
        return false;
    }
    if (window->windowType() != Qt::Dialog) {
        why = QStringLiteral("window type %1").arg(int(window->windowType()));
        return false;
    }
    if (!window->windowHandle() ||
        window->windowHandle()->transientParent() != window->parentWidget()->window()->windowHandle()) {
        why = QStringLiteral("no transient parent");
        return false;
    }
    return true;
}

} // namespace

TEST(ToolWindowOwners, EveryToolWindowOpenedFromItsLauncherIsOwnedAndKeptAbove) {
    QTemporaryDir dir;
    WholeProgram program(dir.path());
    program.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&program.window));
    // A tool that asks through a modal dialog (a file chooser) is answered with Cancel.
    QTimer cancelModal;
    QObject::connect(&cancelModal, &QTimer::timeout, [] {
        if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            modal->reject();
    });
    cancelModal.start(50);

    for (const gridora::app::ui::LauncherEntry& entry : ToolLaunchers::launcherEntries()) {
        QAction* launcher = program.window.launchers().launcher(entry.name);
        ASSERT_NE(launcher, nullptr) << entry.name.toStdString();
        if (launcher->isEnabled())
            launcher->trigger();
        QCoreApplication::processEvents();
    }
    // The automator's action builder opens from the automator.
    auto* automator = program.window.findChild<gridora::tools::ui::AutomatorWindow*>();
    ASSERT_NE(automator, nullptr);
    emit automator->builderRequested();
    QCoreApplication::processEvents();
    auto* builder = program.window.findChild<gridora::tools::ui::AutomatorBuilderWindow*>();
    ASSERT_NE(builder, nullptr);
    EXPECT_EQ(builder->parentWidget(), automator) << "the builder stays above the automator it opens from";

    int checked = 0;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window == &program.window || !window->isVisible() || window->windowType() == Qt::Popup ||
            window->windowType() == Qt::ToolTip)
            continue;
        QString why;
        EXPECT_TRUE(ownedAndAbove(window, &program.window, why))
            << window->metaObject()->className() << " \"" << window->windowTitle().toStdString()
            << "\": " << why.toStdString();
        ++checked;
    }
    EXPECT_GE(checked, 20);
}
