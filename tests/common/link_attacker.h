#pragma once

// A second local user who may write the shared folder the program saves into. Until stopped, its thread
// keeps putting links into `outside` (a folder of the victim's own) where the program is about to write:
// every empty file of the watched folders (a name reserved for a download) is swapped for a link and back,
// every listed name that nothing bears gets a link and loses it again, and every listed sub-folder is
// swapped for a link to `outside` and back. Swaps are atomic exchanges, so a name is never missing meanwhile,
// and what the program put at a name while the link stood there is put back at the name. Whatever ever
// appears in `outside` is recorded.

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#if defined(Q_OS_LINUX)
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

class LinkAttacker {
public:
    struct Targets {
        QStringList watchedFolders; // their empty files are swapped for links
        QStringList names;          // full paths: a link is put there while nothing bears the name
        QStringList swappedFolders; // full paths of folders swapped for a link to `outside`
    };

    // True where the attack can be made (atomic exchanges of names).
    static bool available() {
#if defined(Q_OS_LINUX)
        return true;
#else
        return false;
#endif
    }

    LinkAttacker(Targets targets, const QString& outside) : targets_(std::move(targets)), outside_(outside) {
        thread_ = std::thread([this] { run(); });
        // The program starts once the attack has made its first round, so a run that ends quickly on a busy
        // machine still meets it.
        while (!firstRoundMade_)
            std::this_thread::yield();
    }
    ~LinkAttacker() {
        stop();
    }
    LinkAttacker(const LinkAttacker&) = delete;
    LinkAttacker& operator=(const LinkAttacker&) = delete;

    // Ends the attack; every swapped name is back in place.
    void stop() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    // Every name ever seen in `outside`.
    QStringList seenOutside() const {
        QMutexLocker lock(&mutex_);
        QStringList names(seen_.begin(), seen_.end());
        names.sort();
        return names;
    }
    // How many links were put in place.
    int links() const {
        return links_;
    }

private:
#if defined(Q_OS_LINUX)
    static QByteArray encoded(const QString& path) {
        return QFile::encodeName(path);
    }

    // Puts a link to `target` at `path`, which bears a file or folder: exchanged atomically with a link
    // made beside it. Remembered to be swapped back.
    void swapForLink(const QByteArray& path, const QByteArray& target, std::vector<QByteArray>& swapped) {
        const QByteArray aside = path + ".atk";
        if (::symlink(target.constData(), aside.constData()) != 0)
            return;
        if (::renameat2(AT_FDCWD, aside.constData(), AT_FDCWD, path.constData(), RENAME_EXCHANGE) != 0) {
            ::unlink(aside.constData());
            return;
        }
        ++links_;
        swapped.push_back(path);
    }

    // Puts back what a swap took away, and keeps what the program put at the name meanwhile.
    static void swapBack(const QByteArray& path) {
        const QByteArray aside = path + ".atk";
        if (::renameat2(AT_FDCWD, aside.constData(), AT_FDCWD, path.constData(), RENAME_EXCHANGE) != 0) {
            // The program removed the link: the original goes back unless something new bears the name.
            if (::renameat2(AT_FDCWD, aside.constData(), AT_FDCWD, path.constData(), RENAME_NOREPLACE) != 0)
                ::unlink(aside.constData());
            return;
        }
        struct stat st;
        if (::lstat(aside.constData(), &st) != 0)
            return;
        if (S_ISLNK(st.st_mode))
            ::unlink(aside.constData());
        else // the program's file replaced the link: it takes the name again
            ::rename(aside.constData(), path.constData());
    }

    void cycle() {
        const QByteArray outside = encoded(outside_);
        std::vector<QByteArray> swapped;
        std::vector<QByteArray> planted;
        for (const QString& folder : targets_.swappedFolders)
            swapForLink(encoded(folder), outside, swapped);
        for (const QString& folder : targets_.watchedFolders) {
            const QByteArray dirPath = encoded(folder);
            DIR* dir = ::opendir(dirPath.constData());
            if (!dir)
                continue;
            std::vector<QByteArray> empty;
            while (const dirent* entry = ::readdir(dir)) {
                const QByteArray name(entry->d_name);
                if (name.startsWith('.') || name.endsWith(".atk"))
                    continue;
                const QByteArray path = dirPath + '/' + name;
                struct stat st;
                if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0)
                    empty.push_back(path);
            }
            ::closedir(dir);
            for (const QByteArray& path : empty)
                swapForLink(path, outside + '/' + path.mid(path.lastIndexOf('/') + 1), swapped);
        }
        for (const QString& name : targets_.names) {
            const QByteArray path = encoded(name);
            if (::symlink((outside + '/' + path.mid(path.lastIndexOf('/') + 1)).constData(),
                          path.constData()) == 0) {
                ++links_;
                planted.push_back(path);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(30));
        for (const QByteArray& path : planted) {
            struct stat st;
            if (::lstat(path.constData(), &st) == 0 && S_ISLNK(st.st_mode))
                ::unlink(path.constData());
        }
        for (auto it = swapped.rbegin(); it != swapped.rend(); ++it)
            swapBack(*it);
    }

    void noteOutside() {
        const QStringList names =
            QDir(outside_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        if (names.isEmpty())
            return;
        QMutexLocker lock(&mutex_);
        for (const QString& name : names)
            seen_.insert(name);
    }

    void run() {
        while (!stop_) {
            cycle();
            noteOutside();
            firstRoundMade_ = true;
            std::this_thread::sleep_for(std::chrono::microseconds(30));
        }
        noteOutside();
        firstRoundMade_ = true;
    }
#else
    void run() {
        firstRoundMade_ = true;
    }
#endif

    Targets targets_;
    QString outside_;
    std::atomic_bool stop_{false};
    std::atomic_bool firstRoundMade_{false};
    std::atomic_int links_{0};
    mutable QMutex mutex_;
    QSet<QString> seen_;
    std::thread thread_;
};
