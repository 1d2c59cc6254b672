#pragma once

#include "app/http_get.h"
#include "app/notifier.h"

#include <QObject>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

// The check for a newer version of the program: shortly after start and then every 15 minutes the
// maker's server is asked for the newest version number; the download page is offered once per run.
namespace gridora::app {

constexpr int t_PROgramVersion = 3008;
constexpr int kVersionCheckIntervalMs = 15 * 60 * 1000;
constexpr int kVersionCheckTimeoutMs = 20000;
// The maker's server; GRIDORA_UPDATE_URL replaces it (a test server, a mirror).
inline const QString kDefaultUpdateBase = QStringLiteral("https://gridora.app/");

// The machine's number sent with the check: a stable 32-bit number derived from the machine's id, in
// decimal (the same on every run of the same machine).
QString getVSN();
// base + "GRIDORA/ver7.php?chk=" + vsn + "&ver=" + version.
QUrl versionCheckUrl(const QString& base, const QString& vsn, int version);
// The download page offered with a newer version.
QUrl downloadPageUrl(const QString& base);
// "Вышла новая версия (N)! Хотите ли вы обновить программу?"
QString newVersionQuestion(int version);

// How a check asks the server: one GET, as httpGet does it.
using VersionFetch = std::function<HttpGetResult(const QUrl& url, int timeoutMs, qsizetype maxBytes)>;

// The GET made by a process of its own: `program` (the program itself; "/proc/self/exe" names it even
// when its file was replaced meanwhile) started with the arguments versionCheckProcess() answers. The
// HTTP library and the TLS libraries it needs are loaded in that process alone while it runs, and go with
// it: the program's own resident memory stays as it was at start. Ends after `timeoutMs` and a few seconds
// for the process's own start and end, whatever the server does.
HttpGetResult httpGetInChildProcess(const QString& program, const QUrl& url, int timeoutMs,
                                    qsizetype maxBytes);
// In the process httpGetInChildProcess starts: makes the GET and writes the answer's body to the standard
// output, and returns the exit code (0: answered with a 2xx status). -1 when the arguments are not such a
// call (the program starts as usual).
int versionCheckProcess(int argc, char** argv);

// Runs the checks: each on a worker thread of its own (the request never blocks the window), the answer
// handled back on the thread that owns this object. A check is skipped while the previous one is still
// waiting for its answer; every request ends after kVersionCheckTimeoutMs. The offer is made once per
// run: after it, whatever the answer, later checks say nothing.
class VersionChecker final : public QObject {
    Q_OBJECT
public:
    using UrlOpener = std::function<bool(const QUrl&)>;
    // `programFolder` is opened in the file browser after the download page, so the user can replace
    // the program.
    VersionChecker(const QString& base, Notifier& notifier, UrlOpener opener, const QString& programFolder,
                   QObject* parent = nullptr);
    ~VersionChecker() override; // waits for a running request (bounded by its time-out)

    // First check at once, then one every `intervalMs`.
    void start(int intervalMs = kVersionCheckIntervalMs);
    // Starts one check unless one is pending; false when it was skipped.
    bool checkNow();
    bool pending() const { return pending_; }
    bool offered() const { return t_NewVersionNotified; }
    void setTimeoutMs(int ms) { timeoutMs_ = ms; }
    // How the checks ask the server (httpGet in this process unless set).
    void setFetch(VersionFetch fetch) { fetch_ = std::move(fetch); }

    // What one answer text means: the newest version when the answer is newer and nothing was offered.
    void handleAnswer(const QString& answer);

signals:
    // One check ended (answered or failed).
    void checkFinished();

private:
    QString base_;
    Notifier& notifier_;
    UrlOpener opener_;
    QString programFolder_;
    QTimer timer_;
    std::thread worker_;
    bool pending_ = false;
    bool t_NewVersionNotified = false;
    int timeoutMs_ = kVersionCheckTimeoutMs;
    VersionFetch fetch_ = [](const QUrl& url, int timeoutMs, qsizetype maxBytes) {
        return httpGet(url, timeoutMs, maxBytes);
    };
    std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
};

} // namespace gridora::app
