#pragma once

// A second local user who may write the folder the program reads pictures from. Until stopped, its thread
// keeps putting a FIFO at the watched names: whenever a regular file bears one, the file and a new FIFO
// swap names atomically, so that whoever opens the name by path meanwhile opens the FIFO and, reading it,
// waits for a writer for ever. After `holdUs` microseconds the FIFO goes aside and the file is put back
// (`putBack`) or kept aside. Every FIFO it made stays on disk (aside), so that `release()` can open each for
// writing and let a reader stuck on one go on: a watchdog, which a test feeds with its progress, does so when
// the test made no progress for `stallMs`, and counts a hang, so that a test of a hang fails instead of
// hanging itself.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#if defined(Q_OS_LINUX)
#include <QFile>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

class FifoSwapper {
public:
    struct Options {
        QStringList names;   // full paths of the names watched
        QString aside;       // a folder for what was taken from the names (on the same file system)
        int holdUs = 50000;  // how long a FIFO bears a name, in microseconds
        bool putBack = true; // the file gets its name back after the FIFO; else it stays aside
        int stallMs = 20000; // no progress for this long is a hang
    };

    static bool available() {
#if defined(Q_OS_LINUX)
        return true;
#else
        return false;
#endif
    }

    explicit FifoSwapper(Options options) : options_(std::move(options)) {
        thread_ = std::thread([this] { run(); });
        watchdog_ = std::thread([this] { watch(); });
    }
    ~FifoSwapper() {
        stop();
    }
    FifoSwapper(const FifoSwapper&) = delete;
    FifoSwapper& operator=(const FifoSwapper&) = delete;

    // The test went on (one read or pick more): the watchdog starts counting again.
    void progress() {
        ++progress_;
    }
    // Ends the attack: every file is back at its name (with putBack), every reader stuck on a FIFO let go.
    void stop() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        if (watchdog_.joinable())
            watchdog_.join();
        release();
    }
    int swaps() const {
        return swaps_;
    }
    // How often the test made no progress for stallMs and readers stuck on a FIFO were let go.
    int hangs() const {
        return hangs_;
    }

    // Opens every FIFO made for writing and closes it: a reader waiting in its open goes on, reading nothing.
    void release() {
#if defined(Q_OS_LINUX)
        std::lock_guard lock(mutex_);
        for (const QByteArray& fifo : fifos_) {
            const int fd = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
        }
        for (const QString& name : options_.names) {
            const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
        }
#endif
    }

private:
#if defined(Q_OS_LINUX)
    void swapOnce(const QString& name) {
        const QByteArray path = QFile::encodeName(name);
        struct stat st;
        if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode))
            return;
        const QByteArray fifo = QFile::encodeName(options_.aside) + "/fifo-" + QByteArray::number(made_++);
        if (::mkfifo(fifo.constData(), 0600) != 0)
            return;
        {
            std::lock_guard lock(mutex_);
            fifos_.push_back(fifo);
        }
        if (::renameat2(AT_FDCWD, fifo.constData(), AT_FDCWD, path.constData(), RENAME_EXCHANGE) != 0)
            return;
        ++swaps_;
        // The name bears the FIFO, `fifo` the file.
        std::this_thread::sleep_for(std::chrono::microseconds(options_.holdUs));
        if (options_.putBack) {
            ::renameat2(AT_FDCWD, fifo.constData(), AT_FDCWD, path.constData(), RENAME_EXCHANGE);
            return;
        }
        // The file stays aside under a name of its own; the FIFO goes aside too, and the name is free.
        const QByteArray file = fifo + ".file";
        ::rename(fifo.constData(), file.constData());
        ::rename(path.constData(), fifo.constData());
    }

    void run() {
        while (!stop_) {
            for (const QString& name : options_.names)
                swapOnce(name);
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    }

    void watch() {
        int seen = progress_;
        auto since = std::chrono::steady_clock::now();
        while (!stop_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (progress_ != seen) {
                seen = progress_;
                since = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - since >=
                       std::chrono::milliseconds(options_.stallMs)) {
                ++hangs_;
                release();
                since = std::chrono::steady_clock::now();
            }
        }
    }
#else
    void run() {}
    void watch() {}
#endif

    Options options_;
    std::atomic_bool stop_{false};
    std::atomic_int progress_{0};
    std::atomic_int swaps_{0};
    std::atomic_int hangs_{0};
    int made_ = 0;
    std::mutex mutex_;
    std::vector<QByteArray> fifos_;
    std::thread thread_;
    std::thread watchdog_;
};
