#pragma once

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

// The user's runtime and cache folders ($XDG_RUNTIME_DIR, $XDG_CACHE_HOME) in temporary folders of the
// test's own while it lives, so that what the program writes for itself (app::userPrivateFolder) stays
// there; `victim` holds files another user might aim at.
class OwnUserFolders {
public:
    OwnUserFolders() : savedRuntime_(qgetenv("XDG_RUNTIME_DIR")), savedCache_(qgetenv("XDG_CACHE_HOME")) {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    }
    ~OwnUserFolders() {
        restore("XDG_RUNTIME_DIR", savedRuntime_);
        restore("XDG_CACHE_HOME", savedCache_);
    }
    OwnUserFolders(const OwnUserFolders&) = delete;
    OwnUserFolders& operator=(const OwnUserFolders&) = delete;

    QTemporaryDir runtime;
    QTemporaryDir cache;
    QTemporaryDir victim;

private:
    static void restore(const char* name, const QByteArray& value) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    QByteArray savedRuntime_;
    QByteArray savedCache_;
};
