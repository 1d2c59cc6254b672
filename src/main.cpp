#include "app/browser_engine_user.h"
#include "app/handed_workbooks.h"
#include "app/private_folder.h"
#include "app/process_signals.h"
#include "app/ui/main_window.h"
#include "app/ui/qt_translations.h"
#include "app/ui/start_commands.h"
#include "app/ui/tool_windows.h"
#include "app/version_check.h"
#include "program/program_tools.h"
#include "project/program_folder.h"
#include "rules/extended_replace.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
    // The version check's own process (see httpGetInChildProcess): it makes its request and ends.
    if (const int checked = gridora::app::versionCheckProcess(argc, argv); checked >= 0)
        return checked;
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
    gridora::app::ui::pressCommandsAtStart(window);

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
    // Made by a process of its own, so that the HTTP library is loaded only while a check runs.
    versionCheck->setFetch([](const QUrl& url, int timeoutMs, qsizetype maxBytes) {
        return gridora::app::httpGetInChildProcess(QStringLiteral("/proc/self/exe"), url, timeoutMs,
                                                   maxBytes);
    });
    QTimer::singleShot(3000, versionCheck, [versionCheck] { versionCheck->start(); });
    return app.exec();
}
