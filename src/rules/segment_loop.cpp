#include "rules/segment_loop.h"

#include "rules/growth_limit.h"

namespace gridora::rules {

// The segments are found in the text as it was before the rule: the finders only look forward from
// the start position, and the text after each replaced segment is the same in both, so the result is
// that of searching the rewritten text from right after each inserted result.
bool replaceSegments(QString& text, const SegmentFinder& find, const SegmentMatcher& match) {
    QString out;
    qsizetype from = 0, copied = 0, lastEmpty = -1;
    bool any = false;
    while (from <= text.size()) {
        qsizetype pos = -1, length = 0;
        if (!find(text, from, pos, length) || pos < from || length < 0 || pos + length > text.size())
            break;
        // A finder that hands back the same empty segment again would never let the loop end.
        if (length == 0 && pos == lastEmpty)
            break;
        if (length == 0)
            lastEmpty = pos;
        QString segment = text.mid(pos, length);
        if (!match(segment))
            return false;
        any = true;
        out += QStringView(text).mid(copied, pos - copied);
        out += segment;
        checkRuleGrowth(out.size(), text.size());
        copied = pos + length;
        from = pos + length;
    }
    if (any) {
        out += QStringView(text).mid(copied);
        text = std::move(out);
    }
    return true;
}

} // namespace gridora::rules
