#include "app/ui/main_window.h"
#include "product/ui/asc_settings_tool.h"
#include "project/program_folder.h"
#include "tools/ui/search_replace_tool.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("GRIDORA"));
    // Every relative path of the program resolves against its own folder.
    const QString programFolder = gridora::project::ProgramFolder();
    QDir::setCurrent(programFolder);

    gridora::app::ui::MainWindow window(programFolder);
    new gridora::product::ui::AscSettingsTool(window); // owned by the window
    new gridora::tools::ui::SearchReplaceTool(window); // owned by the window
    window.setStartupArguments(QApplication::arguments().mid(1));
    window.show();
    return app.exec();
}
