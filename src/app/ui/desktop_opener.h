#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

class QMainWindow;
class QProcess;

namespace gridora::app::ui {

// Runs the system's opener (xdg-open on Linux) for an address and watches how it ends: QDesktopServices
// says true as soon as xdg-open has started, whatever became of it, so a missing browser or spreadsheet
// program would go unsaid. While an address is being opened the window's status bar says so and the mouse
// pointer shows the program is busy; the same address asked for again meanwhile starts nothing more.
//
// Without a desktop of its own xdg-open stays until the browser it started ends, maybe hours later, and
// ends with its code: only an end within kOpeningShownMs is the opener's failure to show the address; a
// later one is the program's that showed it, and goes unsaid.
//
// Only the hand-over itself is here: what may be handed over is decided (app::desktopHandOverOf) by
// MainWindow::openInDesktop, the way every window goes to the desktop, which alone may start it.
class DesktopOpener final : public QObject {
    Q_OBJECT
public:
    explicit DesktopOpener(QMainWindow& window);
    ~DesktopOpener() override;

    // An address is being opened (its opener has neither ended nor been given kOpeningShownMs yet).
    bool opening() const { return !pending_.isEmpty(); }
    bool opening(const QUrl& url) const { return pending_.contains(key(url)); }

    // The argument the opener gets for an address: a local file without a section as its path, a page at a
    // section as the path of a forwarding page (below), a web address as written.
    static QString openerArgument(const QUrl& url);
    // Writes a small page that forwards the browser to `url`, a local page at a section, into the user's
    // own folder (app::writeUserPrivateFile), and gives its path (empty when it cannot be written; the
    // address is then handed over as is).
    static QString forwardingPage(const QUrl& url);
    // How long the status bar and the pointer say an address is being opened at most, and how long an end
    // of the opener with an error is its failure.
    static constexpr int kOpeningShownMs = 10000;
    // A test shortens it.
    void setOpeningShownMs(int ms) { openingShownMs_ = ms; }

private:
    friend class MainWindow;
    // Starts the system's opener for `url`; `failed` gets the reason in Russian when it fails at once or
    // within the opening time (not once this object is gone). False when it failed at once; true when it
    // was handed on or is being opened already.
    bool open(const QUrl& url, std::function<void(const QString& why)> failed);

    static QString key(const QUrl& url) { return url.toString(QUrl::FullyEncoded); }
    void finish(const QString& key);
    void showOpening();

    QMainWindow& window_;
    QHash<QString, QProcess*> pending_;
    bool cursorSet_ = false;
    int openingShownMs_ = kOpeningShownMs;
};

} // namespace gridora::app::ui
