/*
 * Turns a typed list into distinct numbers in text order, leaving the splitting into entries and
 * ranges to MakeDiapasonEntries().
 */
#include "tools/rule_set_list.h"

#include "app/grid_primitives.h"
#include "text/string_core.h"

#include <QSet>
#include <algorithm>

namespace gridora::tools {

QList<int> expandRuleSetList(const QString& listText, int bound) {
    if (listText.isEmpty())
        return {};
    QStringList entries =
        app::MakeDiapasonEntries(listText, QStringLiteral(","), QStringLiteral("-"), 0, bound, true)
            .split(u',', Qt::SkipEmptyParts);
    // Of two spellings of one number, the one sorted first sets its place, since the loop below
    // skips the later one.
    std::sort(entries.begin(), entries.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    QList<int> values;
    QSet<int> seen;
    for (const QString& entry : std::as_const(entries)) {
        bool ok = false;
        const int v = text::ClearStringTails(entry).toInt(&ok);
        if (!ok || seen.contains(v))
            continue;
        seen.insert(v);
        values.append(v);
    }
    // Duplicates are already merged, so a zero written twice is one entry here and still means the
    // whole table.
    if (values.size() > 1)
        values.removeAll(0);
    return values;
}

} // namespace gridora::tools
