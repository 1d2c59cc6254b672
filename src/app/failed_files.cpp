#include "app/failed_files.h"

#include <QDir>

#include <algorithm>
#include <numeric>
#include <vector>

namespace gridora::app {

void FailedFiles::add(const QString& path, const QString& reason) {
    paths_.append(path);
    const QString why = reason.isEmpty() ? QStringLiteral("причина неизвестна") : reason;
    const qsizetype at = reasons_.indexOf(why);
    if (at >= 0) {
        ++reasonCount_[at];
    } else {
        reasons_.append(why);
        reasonCount_.append(1);
    }
}

QString FailedFiles::summary(const QString& heading, qsizetype total) const {
    QString text = heading + QStringLiteral(": ") + QString::number(paths_.size());
    if (total > 0)
        text += QStringLiteral(" из ") + QString::number(total);
    text += u'.';
    if (!reasons_.isEmpty()) {
        std::vector<int> order(size_t(reasons_.size()));
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [this](int a, int b) { return reasonCount_[a] > reasonCount_[b]; });
        QStringList named;
        for (size_t i = 0; i < order.size() && i < size_t(kNamedReasons); ++i)
            named.append(reasons_[order[i]]);
        text += (reasons_.size() == 1 ? QStringLiteral("\r\nПричина: ") : QStringLiteral("\r\nПричины: ")) +
                named.join(QStringLiteral("; ")) +
                (reasons_.size() > kNamedReasons ? QStringLiteral("; …") : QString()) + u'.';
    }
    for (qsizetype i = 0; i < paths_.size() && i < kNamedPaths; ++i)
        text += QStringLiteral("\r\n") + QDir::toNativeSeparators(paths_[i]);
    if (paths_.size() > kNamedPaths)
        text += QStringLiteral("\r\n… и ещё ") + QString::number(paths_.size() - kNamedPaths);
    return text;
}

} // namespace gridora::app
