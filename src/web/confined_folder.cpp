#include "web/confined_folder.h"

#include <QDir>
#include <QFileInfo>

namespace gridora::web {

namespace {

QString realPathFollowing(const QString& path, int links) {
    const QFileInfo info(path);
    if (info.exists())
        return info.canonicalFilePath();
    // A dangling link (or one whose file was renamed meanwhile) still names the place of its target.
    constexpr int kLinksFollowedMax = 40;
    if (info.isSymLink() && links < kLinksFollowedMax)
        return realPathFollowing(info.symLinkTarget(), links + 1);
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return QString();
    const QString parent = QFileInfo(path.left(slash + 1)).canonicalFilePath();
    if (parent.isEmpty())
        return QString();
    return (parent.endsWith(u'/') ? parent : parent + u'/') + path.mid(slash + 1);
}

} // namespace

QString realPathOf(const QString& path) {
    return realPathFollowing(path, 0);
}

ConfinedFolder::ConfinedFolder(const QString& folder) {
    const QString real = QFileInfo(QDir::fromNativeSeparators(folder)).canonicalFilePath();
    if (!real.isEmpty())
        real_ = real.endsWith(u'/') ? real : real + u'/';
}

bool ConfinedFolder::contains(const QString& realPath) const {
    return real_.size() > 1 && realPath.startsWith(real_);
}

bool ConfinedFolder::mayWrite(const QString& path) const {
    QString rest = QDir::fromNativeSeparators(path);
    while (rest.size() > 1 && rest.endsWith(u'/'))
        rest.chop(1);
    if (real_.isEmpty() || rest.isEmpty())
        return false;
    // Up to the deepest part that exists; a link on the way, even a dangling one, would be followed when the
    // missing folders or the file are made.
    QString missing;
    while (!QFileInfo::exists(rest)) {
        if (QFileInfo(rest).isSymLink())
            return false;
        const qsizetype slash = rest.lastIndexOf(u'/');
        if (slash < 0)
            return false;
        const QString step = rest.mid(slash + 1);
        if (step == u".." || step == u".")
            return false;
        missing.prepend(u'/' + step);
        rest.truncate(slash);
        if (rest.isEmpty())
            rest = QStringLiteral("/");
    }
    // A link that exists is written through too: the file itself must not be one.
    if (missing.isEmpty() && QFileInfo(rest).isSymLink())
        return false;
    QString real = QFileInfo(rest).canonicalFilePath();
    if (real.isEmpty())
        return false;
    while (real.endsWith(u'/'))
        real.chop(1);
    // A path that exists lies inside when it is a file of the folder, never the folder itself.
    return contains(real + missing);
}

bool ConfinedFolder::mayMakeFilesIn(const QString& folder) const {
    QString path = QDir::fromNativeSeparators(folder);
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    // The folder itself, judged by its real path (the folder the user chose may well be a link).
    const QString real = QFileInfo(path).canonicalFilePath();
    if (!real_.isEmpty() && !real.isEmpty() && (real.endsWith(u'/') ? real : real + u'/') == real_)
        return true;
    return mayWrite(path);
}

} // namespace gridora::web
