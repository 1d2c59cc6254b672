#include "app/content_folder.h"

#include <QDir>

namespace gridora::app {

QString ContentFolder() {
#ifdef Q_OS_WIN
    return QStringLiteral("C:\\Content\\");
#else
    return QDir::homePath() + QStringLiteral("/Content/");
#endif
}

QString ContentPath(const QString& relative) {
    return ContentFolder() + QDir::toNativeSeparators(relative);
}

} // namespace gridora::app
