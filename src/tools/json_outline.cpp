/*
 * Turns the brackets and quoted keys of a text into a tree of nodes in one forward scan. build
 * walks the characters, opening nodes through add and closing them by stepping current_ back to
 * the parent, while passQuoted jumps over quoted texts and spots keys that introduce a bracket.
 * Nodes refer to each other by index, and their ranges are positions in the scanned text.
 */
#include "tools/json_outline.h"

#include "text/string_core.h"

namespace gridora::tools {

namespace {

// A quote ends a quoted text unless an odd number of backslashes stands right before it.
bool isEscaped(QStringView text, qsizetype pos) {
    // Pairs of backslashes cancel out: after one the quote is escaped, after two it closes the
    // text.
    qsizetype backslashes = 0;
    while (pos - backslashes > 0 && text[pos - backslashes - 1] == u'\\')
        ++backslashes;
    return backslashes % 2 == 1;
}

qsizetype nextNonBlank(QStringView text, qsizetype from) {
    while (from < text.size() && text::isBlankChar(text[from]))
        ++from;
    return from;
}

class OutlineBuilder {
public:
    explicit OutlineBuilder(QStringView text) : text_(text) {}

    // Works once per builder, since the outline is moved out and the scan state is not reset.
    JsonOutline build() {
        const qsizetype n = text_.size();
        for (qsizetype pos = 0; pos < n; ++pos) {
            const QChar c = text_[pos];
            // The closer's kind is not compared with the open node's, so "]" also closes an
            // object. At the top level a closer is ignored.
            if (c == u'}' || c == u']') {
                if (current_ >= 0)
                    current_ = outline_.nodes[current_].parent;
            } else if (c == u'{') {
                add(JsonOutlineNode::Kind::Object, {}, pos, 1);
            } else if (c == u'[') {
                add(JsonOutlineNode::Kind::Array, {}, pos, 1);
            } else if (c == u'"' || c == u'\'') {
                // The loop still adds one, so the scan goes on just after the returned position.
                pos = passQuoted(pos);
            }
        }
        return std::move(outline_);
    }

private:
    // Handles the quoted text opened at `open`; returns the position the scan continues after.
    qsizetype passQuoted(qsizetype open) {
        const QChar quote = text_[open];
        const int which = quote == u'"' ? 0 : 1;
        // Remembered per quote kind; without it every stray quote would search to the end of the
        // text again, which is quadratic on long input.
        if (noCloseAfter_[which] >= 0 && open >= noCloseAfter_[which])
            return open;
        qsizetype close = open;
        do
            close = text_.indexOf(quote, close + 1);
        while (close >= 0 && isEscaped(text_, close));
        if (close < 0) {
            // No closing partner from here on, nor from any later quote of the same kind.
            noCloseAfter_[which] = open;
            return open;
        }
        const qsizetype colon = nextNonBlank(text_, close + 1);
        if (colon >= text_.size() || text_[colon] != u':')
            return close;
        const qsizetype value = nextNonBlank(text_, colon + 1);
        if (value >= text_.size() || (text_[value] != u'{' && text_[value] != u'['))
            return close;
        const auto kind =
            text_[value] == u'{' ? JsonOutlineNode::Kind::KeyedObject : JsonOutlineNode::Kind::KeyedArray;
        // In {"a": [1]} the key's quotes are at 1 and 3, so the node gets start 2 and length 1,
        // and the scan continues after the "[" at 6. The range covers the key as written, though
        // the stored key is trimmed.
        add(kind, text::ALLSpacesClear(text_.mid(open + 1, close - open - 1)), open + 1, close - open - 1);
        return value; // the bracket belongs to the keyed node and makes none of its own
    }

    void add(JsonOutlineNode::Kind kind, QString key, qsizetype start, qsizetype length) {
        const int index = int(outline_.nodes.size());
        // This reference may point inside nodes, and appending to nodes can move its elements. The
        // row and the child index must therefore be settled before the new node is appended.
        QList<int>& siblings = current_ < 0 ? outline_.topLevel : outline_.nodes[current_].children;
        JsonOutlineNode node;
        node.kind = kind;
        node.key = std::move(key);
        node.start = start;
        node.length = length;
        node.parent = current_;
        node.row = int(siblings.size());
        siblings.append(index);
        outline_.nodes.append(std::move(node));
        current_ = index;
    }

    QStringView text_;
    JsonOutline outline_;
    int current_ = -1;
    qsizetype noCloseAfter_[2] = {-1, -1};
};

} // namespace

QString JsonOutlineNode::caption() const {
    switch (kind) {
    case Kind::Object:
        return QStringLiteral("{ ... }");
    case Kind::Array:
        return QStringLiteral("[ ... ]");
    case Kind::KeyedObject:
        return QStringLiteral("{ ") + key + QStringLiteral(" }");
    case Kind::KeyedArray:
        return QStringLiteral("[ ") + key + QStringLiteral(" ]");
    }
    return {};
}

JsonOutline buildJsonOutline(QStringView text) {
    return OutlineBuilder(text).build();
}

TextSelection outlineNodeSelection(const JsonOutlineNode& node, qsizetype textLength) {
    // Clamping start first keeps textLength - start from going negative. A node at 40 of length 10
    // becomes {40, 5} in a text of 45 characters and {30, 0} in one of 30.
    const qsizetype start = qBound<qsizetype>(0, node.start, textLength);
    return {start, qBound<qsizetype>(0, node.length, textLength - start)};
}

} // namespace gridora::tools
