#pragma once

#include "tools/text_search.h"

#include <QList>
#include <QString>

namespace gridora::tools {

// One node of the outline of the JSON found in a text: an object or array, or a key whose value is one.
struct JsonOutlineNode {
    enum class Kind { Object, Array, KeyedObject, KeyedArray };
    Kind kind = Kind::Object;
    QString key;         // keyed nodes: the key, trimmed
    qsizetype start = 0; // the node's range in the text: the opening bracket, or the key between its quotes
    qsizetype length = 0;
    int parent = -1; // index of the parent node, -1 at the top level
    int row = 0;     // position among the parent's children (or among the top-level nodes)
    QList<int> children;

    // "{ ... }", "[ ... ]", "{ key }", "[ key ]".
    QString caption() const;
};

// The nodes in the order they were found, which is depth-first order, so a node's index is its absolute
// index in the tree.
struct JsonOutline {
    QList<JsonOutlineNode> nodes;
    QList<int> topLevel;

    const QList<int>& childrenOf(int node) const { return node < 0 ? topLevel : nodes[node].children; }
};

// Scans any text for JSON structure without validating it, so JSON inside a page source works too: every
// "{" and "[" opens a node, every "}" and "]" closes the current one (extra closers leave later nodes at the
// top level), and a quoted key followed by ":" and an object or array opens a keyed node in place of that
// bracket's own node. Quoted texts (double quotes or apostrophes, with backslash escapes) are passed over,
// so brackets inside them count for nothing; a quote without a closing partner is an ordinary character.
JsonOutline buildJsonOutline(QStringView text);

// The node's range as a selection in a text of `textLength` characters: a text edited after the outline was
// built may be shorter, and the range is then cut to it.
TextSelection outlineNodeSelection(const JsonOutlineNode& node, qsizetype textLength);

} // namespace gridora::tools
