#include "rules/boundaried_part.h"

namespace gridora::rules {

namespace {

struct Block {
    qsizetype open = -1;  // index of Beginning
    qsizetype close = -1; // index of Ending
};

// Only the first Beginning counts: an Ending found after a later one would also follow the first.
Block findBlock(const QString& Str, const QString& Beginning, const QString& Ending) {
    if (Beginning.isEmpty() || Ending.isEmpty())
        return {};
    const qsizetype open = Str.indexOf(Beginning);
    if (open < 0)
        return {};
    const qsizetype close = Str.indexOf(Ending, open + Beginning.size());
    if (close < 0)
        return {};
    return {open, close};
}

} // namespace

QString GETBoundariedPartOfTheString(const QString& Str, const QString& Beginning, const QString& Ending) {
    const Block b = findBlock(Str, Beginning, Ending);
    if (b.open < 0)
        return {};
    const qsizetype inner = b.open + Beginning.size();
    return Str.mid(inner, b.close - inner);
}

QString CutBoundariedPartOfTheString(const QString& Str, const QString& Beginning, const QString& Ending) {
    const Block b = findBlock(Str, Beginning, Ending);
    if (b.open < 0)
        return Str;
    QString out = Str;
    out.remove(b.open, b.close + Ending.size() - b.open);
    return out;
}

} // namespace gridora::rules
