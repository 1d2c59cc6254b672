#include "app/browser_engine_user.h"
#include "app/private_folder.h"
#include "app/process_signals.h"
#include "app/ui/main_window.h"
#include "app/ui/qt_translations.h"
#include "app/ui/tool_windows.h"
#include "app/version_check.h"
#include "app/workspace.h"
#include "app/xlsx_exchange.h"
#include "program/program_tools.h"
#include "project/program_folder.h"
#include "rules/extended_replace.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QKeySequence>
#include <QTimer>
#include <cstdio>

namespace {

// GRIDORA_PRESS_AT_START (for the tests that drive the real program): the main window's commands named
// there, comma-separated, carried out in turn once the window shows and whenever no table is loading, each
// by the name of its item ("ToolButton31"), its text or its key ("F1") and followed by a line on the
// standard output naming the windows then shown (a message box with its text); "<n>ms" waits that long.
QAction* commandNamed(gridora::app::ui::MainWindow& window, const QString& name) {
    if (auto* byName = window.findChild<QAction*>(name))
        return byName;
    const QKeySequence key = QKeySequence::fromString(name, QKeySequence::PortableText);
    for (QAction* action : window.findChildren<QAction*>())
        if (action->isEnabled() &&
            (action->text() == name || (!key.isEmpty() && action->shortcuts().contains(key))))
            return action;
    return nullptr;
}

void pressInTurn(gridora::app::ui::MainWindow& window, QStringList commands) {
    if (commands.isEmpty())
        return;
    if (window.workspace().anyBusy()) {
        QTimer::singleShot(50, &window, [&window, commands] { pressInTurn(window, commands); });
        return;
    }
    const QString name = commands.takeFirst();
    bool wait = false;
    const int waitMs = name.endsWith(QLatin1String("ms")) ? name.chopped(2).toInt(&wait) : 0;
    if (wait) {
        QTimer::singleShot(waitMs, &window, [&window, commands] { pressInTurn(window, commands); });
        return;
    }
    // Queued, as the report after it: a command that asks a question is reported while the question waits.
    if (QAction* command = commandNamed(window, name))
        QTimer::singleShot(0, command, &QAction::trigger);
    QTimer::singleShot(0, &window, [&window, name, commands] {
        QStringList shown;
        for (const QWidget* w : QApplication::topLevelWidgets()) {
            if (w == &window || !w->isVisible())
                continue;
            const QString text = w->property("text").toString(); // a message box's
            shown.append(text.isEmpty() ? w->windowTitle() : w->windowTitle() + QStringLiteral(": ") + text);
        }
        std::fprintf(stdout, "gridora: pressed %s; windows shown: %s\n", name.toUtf8().constData(),
                     shown.join(QStringLiteral(" | ")).toUtf8().constData());
        std::fflush(stdout);
        pressInTurn(window, commands);
    });
}

} // namespace

int main(int argc, char** argv) {
    // A file size limit makes a write fail and be reported like a full disk, not end the program.
    gridora::app::ignoreFileSizeSignal();
    // Before anything of Qt: the browser windows come later, but the engine reads its switches once.
    gridora::app::startBrowserEngineAsThisUser();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("GRIDORA"));
    gridora::app::ui::installQtTranslations(app); // standard buttons and dialogs in Russian
    // What earlier runs left behind: the temporary folders of runs that were killed, and workbooks handed
    // to the spreadsheet program long ago.
    gridora::app::removeLeftRunFolders();
    gridora::app::removeOldHandedWorkbooks(QDateTime::currentDateTime());
    // Every relative path of the program resolves against its own folder.
    const QString programFolder = gridora::project::programFolderPath();
    QDir::setCurrent(programFolder);

    gridora::rules::initRuleEngine();
    gridora::app::ui::MainWindow window(programFolder);
    gridora::program::installProgramTools(window);
    window.setStartupArguments(QApplication::arguments().mid(1));
    window.show();
    // GRIDORA_REPORT_SHOWN: one line on the standard output once the main window shows (the event loop has
    // run), for the start-up benchmark and test.
    if (qEnvironmentVariableIsSet("GRIDORA_REPORT_SHOWN"))
        QTimer::singleShot(0, &window, [] {
            std::fputs("gridora: window shown\n", stdout);
            std::fflush(stdout);
        });
    if (qEnvironmentVariableIsSet("GRIDORA_PRESS_AT_START"))
        QTimer::singleShot(0, &window, [&window] {
            pressInTurn(window,
                        qEnvironmentVariable("GRIDORA_PRESS_AT_START").split(u',', Qt::SkipEmptyParts));
        });

    // The version check: shortly after start, then every 15 minutes; the server is the maker's unless
    // GRIDORA_UPDATE_URL names another.
    const QString updateBase = qEnvironmentVariableIsSet("GRIDORA_UPDATE_URL")
                                   ? qEnvironmentVariable("GRIDORA_UPDATE_URL")
                                   : gridora::app::kDefaultUpdateBase;
    // Its messages come after a wait on the network: they belong to the main window, not to whichever tool
    // window the user works in then. (Declared after the window: the checker goes with the window, and
    // says nothing as it does.)
    gridora::app::ui::AskingNotifier versionNotifier(window, window.notifier());
    auto* versionCheck = new gridora::app::VersionChecker(updateBase, versionNotifier, window.urlOpener(),
                                                          programFolder, &window);
    QTimer::singleShot(3000, versionCheck, [versionCheck] { versionCheck->start(); });
    return app.exec();
}
