// Started by the tests of the program's own files from a copy of it in a folder of theirs: prints, a line
// each, the executable's folder, the help folder, the help folders looked in, and why the web-windows library
// did not load (empty when it did).
#include "app/executable_folder.h"
#include "app/ui/help_pages.h"
#include "web/ui/web_windows_loader.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    // Loading the library takes the window system's OpenGL context (offscreen in the tests).
    QApplication application(argc, argv);
    QString why;
    gridora::web::ui::loadWebWindows(&why);
    QTextStream out(stdout);
    out << "folder:" << gridora::app::executableFolder() << '\n'
        << "help:" << gridora::app::ui::helpFolder() << '\n'
        << "candidates:" << gridora::app::ui::helpFolderCandidates().join(u'|') << '\n'
        << "web:" << why << '\n';
    return 0;
}
