#pragma once

#include <QString>

namespace gridora::rules {

// The element count of one piece of text for the operations "getcounted", "getuncounted",
// "cutcounted" and "cutuncounted": the text up to (excluding) the count-th separator, or the text after
// it. An empty separator is never found. Any other operation returns the piece.
QString PROceedElementsInner(const QString& Str, const QString& Separator, int Count,
                             const QString& Operation);

// "[ELEMENTS]begin(*)end(*)separator(*)count(*)mode(*)operation": applies the operation to the whole
// text, or to the content of the first (mode "multi": every) section between begin and end. The get
// operations return their results joined by the separator; the cut operations the rewritten text.
QString PROceedElements(const QString& Str, const QString& Params);

} // namespace gridora::rules
