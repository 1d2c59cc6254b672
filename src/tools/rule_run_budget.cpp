/*
 * Sizes the growth budget of a rule run from the memory the system reports as available, falling
 * back to the fixed limit when no figure can be had.
 */
#include "tools/rule_run_budget.h"

#include <QFile>

#include <algorithm>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace gridora::tools {

namespace {

// Bytes of memory the system could give now without swapping; 0 when it does not say.
qint64 freeMemoryBytes() {
#ifdef Q_OS_WIN
    MEMORYSTATUSEX status;
    // The call fails unless the structure's size is set first.
    status.dwLength = sizeof(status);
    return GlobalMemoryStatusEx(&status) ? qint64(status.ullAvailPhys) : 0;
#else
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (!meminfo.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> lines = meminfo.readAll().split('\n');
    for (const QByteArray& line : lines) {
        if (!line.startsWith("MemAvailable:"))
            continue;
        const QList<QByteArray> parts = line.simplified().split(' ');
        bool ok = false;
        const qint64 kb = parts.size() >= 2 ? parts[1].toLongLong(&ok) : 0;
        return ok ? kb * 1024 : 0;
    }
    return 0;
#endif
}

} // namespace

qint64 defaultRuleRunGrowthBudget() {
    const qint64 free = freeMemoryBytes();
    if (free <= 0)
        return kRuleRunGrowthLimit;
    // A quarter of the bytes, then halved into two-byte characters: 1 GiB free gives 134217728,
    // and from 2 GiB up the fixed limit wins.
    return std::min(kRuleRunGrowthLimit, free / 4 / 2);
}

} // namespace gridora::tools
