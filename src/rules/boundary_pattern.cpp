/*
 * Splits a find part at its operators, from left to right. An operator at the very start becomes
 * the leading gap, and each later one is stored with the fixed text before it. "{skip}a{get}b"
 * gives a leading Skip, then "a" followed by Get, then "b" followed by None.
 */
#include "rules/boundary_pattern.h"

namespace gridora::rules {

namespace {

constexpr QLatin1String kSkip("{skip}");
constexpr QLatin1String kGet("{get}");

struct Operator {
    qsizetype at = -1;
    qsizetype length = 0;
    GapKind kind = GapKind::None;
};

Operator nextOperator(const QString& find, qsizetype from) {
    const qsizetype skip = find.indexOf(kSkip, from);
    const qsizetype get = find.indexOf(kGet, from);
    if (skip >= 0 && (get < 0 || skip < get))
        return {skip, kSkip.size(), GapKind::Skip};
    if (get >= 0)
        return {get, kGet.size(), GapKind::Get};
    return {};
}

} // namespace

BoundaryPattern parseBoundaryPattern(const QString& find) {
    BoundaryPattern pattern;
    pattern.holdsGet = find.contains(kGet);
    qsizetype pos = 0;
    if (const Operator first = nextOperator(find, 0); first.at == 0) {
        pattern.leadingGap = first.kind;
        pos = first.length;
    }
    while (pos < find.size()) {
        const Operator op = nextOperator(find, pos);
        if (op.at < 0) {
            pattern.pieces.append({find.mid(pos), GapKind::None});
            break;
        }
        pattern.pieces.append({find.mid(pos, op.at - pos), op.kind});
        // When the find part ends with an operator, this reaches its end and the loop stops,
        // leaving the gap on the last piece.
        pos = op.at + op.length;
    }
    return pattern;
}

} // namespace gridora::rules
