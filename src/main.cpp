#include "app/ui/main_window.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("GRIDORA"));
    gridora::app::ui::MainWindow window;
    window.show();
    return app.exec();
}
