#pragma once

#include <QLocalSocket>
#include <QObject>
#include <QString>

class QWebEnginePage;
class QWebEngineProfile;

namespace gridora::web::pagehost {

// One auxiliary browser: connects to the program's local socket, says hello with its token, and then
// serves "load <slot>" requests one at a time: reads the slot's request file, loads its page with the
// request's user agent and cookies, runs the request's script (with "[CDDATA:1]" filled in), writes the
// page's HTML over the file (empty when the page did not load) and says "done <slot>". "quit" or a lost
// connection ends it.
class PageHostSession final : public QObject {
    Q_OBJECT
public:
    PageHostSession(QString serverName, QString token, QString dataFolder, QObject* parent = nullptr);
    ~PageHostSession() override;
    // Connects and says hello; false when the program cannot be reached.
    bool start();

private:
    void readLines();
    void load(int slot);
    void afterLoad(bool ok);
    void finish(const QString& html);

    QString serverName_;
    QString token_;
    QString dataFolder_;
    QLocalSocket socket_;
    QWebEngineProfile* profile_ = nullptr;
    QWebEnginePage* page_ = nullptr;
    int slot_ = -1; // the slot whose request is out, -1 when idle
    QString script_;
    quint64 request_ = 0; // counts requests, so that a late callback of an earlier one is ignored
};

} // namespace gridora::web::pagehost
