#pragma once

#include "rules/boundary_matcher.h"
#include "rules/skip_value_list.h"

#include <QString>
#include <QStringList>

// Runs one rule line through the boundary matcher the way the driver does: the modifiers "[REV]",
// "[GREEDY_OFF]", "[ONCE]" and "[CASE]" are cut out of the line and it is split at its first "|".
namespace rules_test {

struct BoundaryRun {
    QString result;
    QString skipList;
    QString getValue;
};

inline bool cutModifier(QString& line, const char16_t* modifier) {
    const QString m = QString::fromUtf16(modifier);
    if (!line.contains(m))
        return false;
    line.remove(m);
    return true;
}

inline BoundaryRun runBoundaryLine(QString line, const QString& text, bool ignorecase) {
    const bool rev = cutModifier(line, u"[REV]");
    const bool greedyOff = cutModifier(line, u"[GREEDY_OFF]");
    const bool once = cutModifier(line, u"[ONCE]");
    const bool caseOn = cutModifier(line, u"[CASE]");
    const qsizetype bar = line.indexOf(u'|');
    const QString find = line.left(bar);
    const QString replace = bar < 0 ? QString() : line.mid(bar + 1);
    BoundaryRun run;
    const bool icase = ignorecase && !caseOn;
    run.result = rev ? gridora::rules::StringReplaceWithSkipGETRevMode(text, find, replace, icase, once,
                                                                       !greedyOff, run.skipList, run.getValue)
                     : gridora::rules::StringReplaceWithSkipGET(text, find, replace, icase, once, !greedyOff,
                                                                run.skipList, run.getValue);
    return run;
}

inline QString skipList(const QStringList& values) {
    return values.join(gridora::rules::kSkipValueSeparator);
}

} // namespace rules_test
