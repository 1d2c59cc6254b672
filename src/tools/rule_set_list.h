#pragma once

#include <QList>
#include <QString>

namespace gridora::tools {

// The columns (or rows) a rule set's list names, in the order a run visits them: "a-b" ranges
// expanded, entries above `bound` dropped and ranges cut to it, negative entries dropped, each number
// once however it was written ("3,03"), in the sorting order of their texts ("10" before "2"). The
// single entry 0 stands for the whole table and comes back as {0}; beside other entries 0 (the
// numbering) is dropped. Empty when nothing valid is listed.
QList<int> expandRuleSetList(const QString& listText, int bound);

inline bool isWholeTableList(const QList<int>& list) {
    return list.size() == 1 && list.first() == 0;
}

} // namespace gridora::tools
