// pagehost: the auxiliary browser of the web-content parser. Started by the program as
//   pagehost --server NAME --token TOKEN --slot N --data FOLDER
#include "app/browser_engine_user.h"
#include "web/pagehost/page_host_session.h"

#include <QApplication>
#include <QCommandLineParser>

// Checks the command line, opens one PageHostSession and then lives in the event loop, where the
// session does its work from socket signals. The process ends with code 2 when the server, token
// or data option is not given or the session cannot connect.
int main(int argc, char** argv) {
    gridora::app::startBrowserEngineAsThisUser();
    // Qt reads this attribute while the application object is built, so it has to be set before
    // QApplication; WebEngine needs the shared contexts to draw its pages.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pagehost"));
    QCommandLineParser parser;
    const QCommandLineOption server(QStringLiteral("server"), QStringLiteral("local socket"),
                                    QStringLiteral("name"));
    const QCommandLineOption token(QStringLiteral("token"), QStringLiteral("hello token"),
                                   QStringLiteral("token"));
    const QCommandLineOption slot(QStringLiteral("slot"), QStringLiteral("pool slot"),
                                  QStringLiteral("number"));
    const QCommandLineOption data(QStringLiteral("data"), QStringLiteral("request files"),
                                  QStringLiteral("folder"));
    parser.addOptions({server, token, slot, data});
    parser.process(app);
    if (!parser.isSet(server) || !parser.isSet(token) || !parser.isSet(data))
        return 2;
    gridora::web::pagehost::PageHostSession session(parser.value(server), parser.value(token),
                                                    parser.value(data));
    if (!session.start())
        return 2;
    return app.exec();
}
