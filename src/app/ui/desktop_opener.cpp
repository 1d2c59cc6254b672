#include "app/ui/desktop_opener.h"

#include "app/desktop_hand_over.h"
#include "app/private_folder.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMainWindow>
#include <QPointer>
#include <QProcess>
#include <QStatusBar>
#include <QTimer>

namespace gridora::app::ui {

namespace {

const QString kOpeningPrefix = QStringLiteral("Открывается в программе системы: ");

QString shownName(const QUrl& url) {
    return url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : url.toString();
}

} // namespace

DesktopOpener::DesktopOpener(QMainWindow& window) : QObject(&window), window_(window) {}

DesktopOpener::~DesktopOpener() {
    if (cursorSet_)
        QApplication::restoreOverrideCursor();
}

QString DesktopOpener::forwardingPage(const QUrl& url) {
    QString section = url.fragment();
    for (QChar& c : section)
        if (!c.isLetterOrNumber() && c != u'_' && c != u'-')
            c = u'_';
    const QString name = QFileInfo(url.toLocalFile()).completeBaseName() + QStringLiteral("--") + section +
                         QStringLiteral(".html");
    const QString target = url.toString(QUrl::FullyEncoded).toHtmlEscaped();
    const QByteArray page = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                                           "<meta http-equiv=\"refresh\" content=\"0; url=%1\">"
                                           "<title>Справка</title></head><body>"
                                           "<p><a href=\"%1\">Открыть раздел справки</a></p></body></html>\n")
                                .arg(target)
                                .toUtf8();
    return writeUserPrivateFile(QStringLiteral("help"), name, page);
}

QString DesktopOpener::openerArgument(const QUrl& url) {
    if (url.isLocalFile() && !url.hasFragment())
        return url.toLocalFile();
    if (url.isLocalFile()) {
        // xdg-open keeps a section only where the desktop's own opener takes the address (GNOME, KDE,
        // XFCE); without one it cuts "#…" off and the page opens at its top. A small page that forwards
        // to the section opens at it everywhere.
        const QString forward = forwardingPage(url);
        if (!forward.isEmpty())
            return forward;
    }
    return url.toString(QUrl::FullyEncoded);
}

bool DesktopOpener::open(const QUrl& url, std::function<void(const QString& why)> failed) {
    const QString k = key(url);
    if (pending_.contains(k))
        return true; // pressed again while it opens
#if defined(Q_OS_LINUX)
    // xdg-open may stay until the program it started ends: it is waited for without blocking, and the
    // process object goes when it ends. It is no child of this object: a child process is waited for in
    // the destructor of its parent, and its end would then call back into a window half destroyed. The
    // answer is dropped once this object has gone.
    auto* process = new QProcess;
    pending_.insert(k, process);
    const QPointer<DesktopOpener> self(this);
    connect(this, &QObject::destroyed, process, [process] {
        process->disconnect();
        process->deleteLater();
    });
    process->setProgram(QStringLiteral("xdg-open"));
    process->setArguments({openerArgument(url)});
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    connect(process, &QProcess::errorOccurred, process,
            [self, k, process, failed](QProcess::ProcessError error) {
                if (error != QProcess::FailedToStart)
                    return;
                process->deleteLater();
                if (!self)
                    return;
                self->finish(k);
                failed(QStringLiteral("программа xdg-open не запускается (%1)").arg(process->errorString()));
            });
    QElapsedTimer started;
    started.start();
    const int watchedMs = openingShownMs_;
    connect(process, &QProcess::finished, process,
            [self, k, url, process, failed, started, watchedMs](int exitCode, QProcess::ExitStatus status) {
                process->deleteLater();
                if (!self)
                    return;
                if (self->pending_.value(k) == process)
                    self->finish(k);
                if (started.elapsed() >= watchedMs)
                    return; // the page was shown; the browser it waited for has ended
                if (status != QProcess::NormalExit)
                    failed(QStringLiteral("программа xdg-open завершилась аварийно"));
                else if (exitCode != 0)
                    failed(desktopOpenerFailure(exitCode, url));
            });
    QTimer::singleShot(openingShownMs_, this, [this, k, process] {
        if (pending_.value(k) == process)
            finish(k);
    });
    showOpening();
    process->start();
    return pending_.contains(k) || process->state() != QProcess::NotRunning;
#else
    if (!QDesktopServices::openUrl(url)) {
        failed(QStringLiteral("система не открыла его"));
        return false;
    }
    return true;
#endif
}

void DesktopOpener::showOpening() {
    QStringList names;
    for (auto it = pending_.cbegin(); it != pending_.cend(); ++it)
        names.append(shownName(QUrl(it.key())));
    window_.statusBar()->showMessage(kOpeningPrefix + names.join(QStringLiteral(", ")) + QStringLiteral("…"),
                                     openingShownMs_);
    if (!cursorSet_) {
        cursorSet_ = true;
        QApplication::setOverrideCursor(Qt::BusyCursor);
    }
}

void DesktopOpener::finish(const QString& key) {
    pending_.remove(key);
    if (!pending_.isEmpty()) {
        showOpening();
        return;
    }
    if (window_.statusBar()->currentMessage().startsWith(kOpeningPrefix))
        window_.statusBar()->clearMessage();
    if (cursorSet_) {
        cursorSet_ = false;
        QApplication::restoreOverrideCursor();
    }
}

} // namespace gridora::app::ui
