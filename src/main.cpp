#include "app/process_signals.h"
#include "app/ui/main_window.h"
#include "app/ui/qt_translations.h"
#include "app/version_check.h"
#include "program/program_tools.h"
#include "project/program_folder.h"
#include "rules/extended_replace.h"
#include "web/ui/generated_pages.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

int main(int argc, char** argv) {
    // A file size limit makes a write fail and be reported like a full disk, not end the program.
    gridora::app::ignoreFileSizeSignal();
    // The web page preview's browser needs these before the application object exists.
    gridora::web::ui::registerGeneratedPageScheme();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("GRIDORA"));
    gridora::app::ui::installQtTranslations(app); // standard buttons and dialogs in Russian
    // Every relative path of the program resolves against its own folder.
    const QString programFolder = gridora::project::programFolderPath();
    QDir::setCurrent(programFolder);

    gridora::rules::initRuleEngine();
    gridora::app::ui::MainWindow window(programFolder);
    gridora::program::installProgramTools(window);
    window.setStartupArguments(QApplication::arguments().mid(1));
    window.show();

    // The version check: shortly after start, then every 15 minutes; the server is the maker's unless
    // GRIDORA_UPDATE_URL names another.
    const QString updateBase = qEnvironmentVariableIsSet("GRIDORA_UPDATE_URL")
                                   ? qEnvironmentVariable("GRIDORA_UPDATE_URL")
                                   : gridora::app::kDefaultUpdateBase;
    auto* versionCheck = new gridora::app::VersionChecker(updateBase, window.notifier(), window.urlOpener(),
                                                          programFolder, &window);
    QTimer::singleShot(3000, versionCheck, [versionCheck] { versionCheck->start(); });
    return app.exec();
}
