#include "app/executable_folder.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_LINUX
#include <climits>
#include <unistd.h>
#endif

namespace gridora::app {

QString executablePath() {
#ifdef Q_OS_LINUX
    // Read as bytes: Qt decodes the link's target too, and gives up (an empty path) when it is not UTF-8.
    char target[PATH_MAX];
    const ssize_t size = ::readlink("/proc/self/exe", target, sizeof target);
    if (size > 0 && size < ssize_t(sizeof target)) {
        QByteArray bytes(target, qsizetype(size));
        // An executable replaced while it runs (a rebuild) is named with this mark after its path.
        const QByteArray replaced = " (deleted)";
        if (bytes.endsWith(replaced) && ::access(bytes.constData(), F_OK) != 0)
            bytes.chop(replaced.size());
        const QString path = QFile::decodeName(bytes);
        return QFile::encodeName(path) == bytes ? path : QString();
    }
#endif
    return QCoreApplication::applicationFilePath();
}

QString executableFolder() {
    const QString path = executablePath();
    return path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
}

} // namespace gridora::app
