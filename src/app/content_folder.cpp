/*
 * Builds default working paths by appending a relative part to a per-platform base folder that
 * already ends in a separator.
 */
#include "app/content_folder.h"

#include <QDir>

namespace gridora::app {

QString contentFolder() {
#ifdef Q_OS_WIN
    return QStringLiteral("C:\\Content\\");
#else
    return QDir::homePath() + QStringLiteral("/Content/");
#endif
}

QString contentPath(const QString& relative) {
    return contentFolder() + QDir::toNativeSeparators(relative);
}

} // namespace gridora::app
